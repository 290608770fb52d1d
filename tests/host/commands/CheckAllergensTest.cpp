// smmain check on an ingredients list: every allergen it names must be emphasised.

#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {

TEST(CheckAllergens, WarnsOnAnIngredientsListThatLeavesAnAllergenPlain) {
    TempDir dir;
    const auto check = [&](const nlohmann::ordered_json& label) {
        std::ofstream(dir.path() / "label.json") << label.dump(2);
        return SmmainProcess(dir.path(), {"check", "label.json"},
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
            .run();
    };
    auto label = nlohmann::ordered_json::parse(
        fileText(std::filesystem::path(BW_SOURCE_DIR) / "examples" / "granola-back-eu.json"));
    // The example emphasises through the property: nothing to say.
    SmmainResult r = check(label);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("allergens:"), std::string::npos) << r.out;

    for (auto& c : label["controls"])
        if (c["name"] == "Ingredients") {
            c["properties"].erase("EmphasiseAllergens");
            c["properties"]["text"] = "Ingredients: rolled ^OATS^ (62%), honey, ALMONDS (6%), "
                                      "coconut, butter.";
        }
    r = check(label);
    EXPECT_EQ(r.exitCode, 0) << r.err; // a warning: the label prints
    EXPECT_NE(r.out.find("WARN  \"Ingredients\": allergens: the ingredients name ALMONDS, butter "
                         "without emphasis"),
              std::string::npos)
        << r.out;
}

} // namespace bw::test

// A run changes nothing in its label file but the counter texts (a control's Text with its
// tokens, and the text or code it shows): the layout, the fonts as the author set them (not as
// fitted) and every key stay byte for byte, and a text that is a template stays one.

#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace bw::test {
namespace {

const std::filesystem::path examples = std::filesystem::path(BW_SOURCE_DIR) / "examples";

// The text with every string literal emptied: what must not change at all.
std::string withoutStrings(const std::string& text) {
    static const std::regex string(R"("(?:[^"\\]|\\.)*")");
    return std::regex_replace(text, string, "\"\"");
}

// Paths of the strings that differ between two documents of the same shape.
void changedStrings(const nlohmann::json& a, const nlohmann::json& b, const std::string& path,
                    std::vector<std::string>& changed) {
    if (a.is_object()) {
        for (const auto& [key, value] : a.items())
            changedStrings(value, b.at(key), path + "." + key, changed);
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            changedStrings(a[i], b.at(i), path + "[" + std::to_string(i) + "]", changed);
    } else if (a != b) {
        changed.push_back(path);
    }
}

TEST(PrintKeepsLabelFileTest, EveryExampleChangesOnlyItsCounterTexts) {
    TempDir dir;
    std::filesystem::copy(examples, dir.path() / "examples",
                          std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::filesystem::path file = dir.path() / "examples" / name;
        const std::string before = fileText(file);
        std::vector<std::string> args{"print", "examples/" + name, "-n",     "3",
                                      "-o",    "out.pdf",          "--quiet"};
        // A label filled from product data prints with the data beside it, of the same name.
        if (const std::filesystem::path data =
                std::filesystem::path(file).replace_extension(".csv");
            std::filesystem::exists(data))
            args.insert(args.end(), {"--data", "examples/" + data.filename().string()});
        const SmmainResult r =
            SmmainProcess(dir.path(), args,
                          {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
                .run();
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string after = fileText(file);
        EXPECT_EQ(withoutStrings(after), withoutStrings(before));
        std::vector<std::string> changed;
        changedStrings(nlohmann::json::parse(before), nlohmann::json::parse(after), "$", changed);
        for (const std::string& path : changed)
            EXPECT_TRUE(
                std::regex_search(path, std::regex(R"(\.(set\.Text|properties\.(text|code))$)")))
                << path << " changed";
        const bool counts = before.find("[+") != std::string::npos;
        EXPECT_EQ(!changed.empty(), counts) << "a counter moves, nothing else does";
    }
}

TEST(PrintKeepsLabelFileTest, TemplatesAndFontSizesStayAsWritten) {
    TempDir dir;
    auto label = nlohmann::ordered_json::parse(fileText(examples / "food-label.json"));
    // A text that fits only smaller than it is set, beside a counter and a merge field.
    label["controls"][3]["properties"]["Font"]["Size"] = 40;
    label["controls"][3]["set"]["Text"] = "Lot [+]0041 ${column} {date}";
    const std::string before = label.dump(4) + "\n";
    std::ofstream(dir.path() / "label.json") << before;
    const SmmainResult r =
        SmmainProcess(dir.path(), {"print", "label.json", "-n", "2", "-o", "out.pdf", "--quiet"},
                      {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
            .run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto after = nlohmann::ordered_json::parse(fileText(dir.path() / "label.json"));
    EXPECT_EQ(after["controls"][3]["set"]["Text"], "Lot [+]0042 ${column} {date}");
    EXPECT_EQ(after["controls"][3]["properties"]["Font"]["Size"], 40);
    EXPECT_FALSE(after["controls"][3]["properties"].contains("TextHeight"));
    std::string expected = before;
    const std::string from = "Lot [+]0041 ${column} {date}";
    expected.replace(expected.find(from), from.size(), "Lot [+]0042 ${column} {date}");
    const std::string lot = after["controls"][3]["properties"]["text"];
    const std::string was = label["controls"][3]["properties"]["text"];
    expected.replace(expected.find("\"" + was + "\""), was.size() + 2, "\"" + lot + "\"");
    EXPECT_EQ(fileText(dir.path() / "label.json"), expected);
}

} // namespace
} // namespace bw::test

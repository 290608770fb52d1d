// smmain check on the text of a label: every element's smallest x-height against 1.2 mm
// (0.9 mm on a small pack), and a 2016 Nutrition Facts panel too small for the rule's type.

#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::filesystem::path examples = std::filesystem::path(BW_SOURCE_DIR) / "examples";

class CheckLegibilityTest : public ::testing::Test {
protected:
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
            .run();
    }
    SmmainResult check(const nlohmann::json& label) {
        std::ofstream(dir.path() / "label.json") << label.dump(2);
        return smmain({"check", (dir.path() / "label.json").string()});
    }
    static nlohmann::json example(const char* name) {
        return nlohmann::json::parse(fileText(examples / name));
    }
    TempDir dir;
};

TEST_F(CheckLegibilityTest, EveryTextsXHeightAgainstTheLimitOfItsPack) {
    nlohmann::json back = example("granola-back-eu.json");
    SmmainResult r = check(back);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The address is set at 7 pt: an x-height of 1.17 mm in Liberation Sans.
    EXPECT_THAT(r.out, HasSubstr("WARN  \"Address\": text legibility: 1 of 1 texts below 1.2 mm, "
                                 "the smallest x-height 1.17 mm"));
    EXPECT_THAT(r.out, HasSubstr("OK    \"Nutrition\": text legibility: smallest x-height"));
    EXPECT_THAT(r.out, HasSubstr("0 FAIL, 1 WARN, 9 OK"));
    EXPECT_EQ(smmain({"check", (dir.path() / "label.json").string(), "--strict"}).exitCode, 8);

    // On a pack whose largest surface is under 80 cm² 0.9 mm is enough.
    back["pack"] = {{"largestSurface", 75}};
    r = check(back);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("OK    \"Address\": text legibility: smallest x-height 1.17 mm"));
    EXPECT_THAT(r.out, HasSubstr("at least 0.9 mm"));
    back["pack"] = {{"largestSurface", 0}};
    r = check(back);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr("$.pack.largestSurface"));
}

TEST_F(CheckLegibilityTest, ANutritionFactsPanelTooSmallForTheRuleFailsAndDoesNotPrint) {
    nlohmann::json us = example("us-granola-2016.json");
    SmmainResult r = check(us);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, Not(HasSubstr("FAIL  ")));

    us["controls"][1]["properties"]["PHeight"] = 4800;
    r = check(us);
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_THAT(r.out, HasSubstr("FAIL  \"NutritionFacts\": print: Nutrition Facts panel too "
                                 "small: Calories type 14.6 pt"));
    EXPECT_THAT(r.out, HasSubstr("the 2016 rule asks at least 8.0 pt"));
    EXPECT_THAT(r.out, HasSubstr("mm high meets them"));
    r = smmain({"print", (dir.path() / "label.json").string(), "-o", "out.pdf"});
    EXPECT_EQ(r.exitCode, 8) << r.err;
    EXPECT_THAT(r.err, HasSubstr("Nutrition Facts panel too small"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.pdf"));
}

} // namespace
} // namespace bw::test

// Dates the label computes from its production date: the same date in the printed text and in
// the GS1 data, the token kept in the file, the date rolling at midnight during a paced run,
// and smmain check refusing a date text the GS1 data contradicts.

#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

using json = nlohmann::ordered_json;

const std::filesystem::path examples = std::filesystem::path(BW_SOURCE_DIR) / "examples";

class SmmainDates : public ::testing::Test {
protected:
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                              "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    }
    std::string pdfText(const std::string& pdf) {
        const std::string txt = (dir.path() / "text.txt").string();
        const std::string command = "pdftotext '" + (dir.path() / pdf).string() + "' '" + txt + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return fileText(txt);
    }
    // The example with its controls changed by `edit`, written as label.json.
    void writeLabel(const std::string& example, const std::function<void(json&)>& edit) {
        json label = json::parse(fileText(examples / example));
        edit(label);
        std::ofstream(dir.path() / "label.json") << label.dump(2);
    }
    static json& control(json& label, std::string_view name) {
        for (json& c : label["controls"])
            if (c["name"] == name) return c;
        throw std::runtime_error("no control " + std::string(name));
    }

    TempDir dir;
};

} // namespace

TEST_F(SmmainDates, TheExamplesBestBeforeFollowsTheProductionDateAndStaysAToken) {
    std::filesystem::copy_file(examples / "food-label-2d.json", dir.path() / "label.json");
    const SmmainResult nov =
        smmain({"print", "label.json", "-o", "nov.pdf", "--quiet", "--date", "2025-11-15"});
    ASSERT_EQ(nov.exitCode, 0) << nov.err;
    EXPECT_NE(pdfText("nov.pdf").find("Best before end 09/2026"), std::string::npos);
    const SmmainResult mar =
        smmain({"print", "label.json", "-o", "mar.pdf", "--quiet", "--date", "2026-03-31"});
    ASSERT_EQ(mar.exitCode, 0) << mar.err;
    EXPECT_NE(pdfText("mar.pdf").find("Best before end 01/2027"), std::string::npos);
    // The counters moved in the file, the date tokens stayed for the next run.
    const std::string after = fileText(dir.path() / "label.json");
    EXPECT_NE(after.find("Lot [+]0043"), std::string::npos);
    EXPECT_NE(after.find("\"text\": \"[bestbefore:+10m]\""), std::string::npos);
    EXPECT_NE(after.find("(10)[+]0043 (15)[bestbefore:+10m]"), std::string::npos);

    // The GS1 data carries the same date: the check finds them agreeing.
    const SmmainResult check = smmain({"check", "label.json", "--date", "2026-03-31"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.out.find("date:"), std::string::npos) << check.out;

    const SmmainResult bad = smmain({"print", "label.json", "--date", "2026-02-30"});
    EXPECT_EQ(bad.exitCode, 2) << bad.err;
    EXPECT_NE(bad.err.find("YYYY-MM-DD"), std::string::npos) << bad.err;
}

TEST_F(SmmainDates, CheckFailsAHandWrittenDateTheGs1DataContradicts) {
    writeLabel("food-label-2d.json", [](json& label) {
        control(label, "BestBefore")["properties"]["text"] = "Best before end: 08/2026";
        control(label, "DigitalLink")["set"]["Text"] = "(01)05012345678900(10)[+]0041 (15)260900";
    });
    const SmmainResult check = smmain({"check", "label.json"});
    EXPECT_EQ(check.exitCode, 8) << check.out;
    EXPECT_NE(check.out.find("FAIL  \"BestBefore\": date: the text says 08/2026 but (15) carries "
                             "260900"),
              std::string::npos)
        << check.out;
    const SmmainResult print = smmain({"print", "label.json", "-o", "x.pdf", "--quiet"});
    EXPECT_EQ(print.exitCode, 8) << print.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.pdf"));

    // A date the check cannot read is a warning; an AI carried twice with two values fails.
    writeLabel("food-label-2d.json", [](json& label) {
        control(label, "BestBefore")["properties"]["text"] = "Best before: Sept 2026";
        // As a Data Matrix element string: a Digital Link URI refuses it already.
        control(label, "DigitalLink")["properties"]["Carrier"] = 0;
        control(label, "DigitalLink")["set"]["Text"] = "(01)05012345678900(17)270331(17)270401";
    });
    const SmmainResult twice = smmain({"check", "label.json"});
    EXPECT_EQ(twice.exitCode, 8) << twice.out;
    EXPECT_NE(twice.out.find("FAIL  label: GS1 data: (17) is carried twice"), std::string::npos)
        << twice.out;
    writeLabel("food-label-2d.json", [](json& label) {
        control(label, "BestBefore")["properties"]["text"] = "Best before: Sept 2026";
    });
    const SmmainResult unread = smmain({"check", "label.json"});
    EXPECT_NE(unread.out.find("WARN  \"BestBefore\": date: the text \"Best before: Sept 2026\""),
              std::string::npos)
        << unread.out;
}

// A paced run whose line clock passes midnight between two packs: the second label counts
// from the new day.
TEST_F(SmmainDates, APacedRunCrossingMidnightRollsTheDate) {
    writeLabel("food-label.json", [](json& label) {
        control(label, "BestBefore")["properties"]["text"] = "Packed [date:+0d:DD/MM/YYYY]";
    });
    std::ofstream(dir.path() / "packs.txt") << "0 CLOCK 2026-12-31T23:59:58\n"
                                               "1000 CTS 1\n1400 CTS 0\n"
                                               "3000 CTS 1\n3400 CTS 0\n";
    const SmmainResult r =
        smmain({"print", "label.json", "--trigger-sim", "packs.txt", "-n", "2", "-o", "paced.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = pdfText("paced.pdf");
    EXPECT_NE(text.find("Packed 31/12/2026"), std::string::npos) << text;
    EXPECT_NE(text.find("Packed 01/01/2027"), std::string::npos) << text;
}

} // namespace bw::test

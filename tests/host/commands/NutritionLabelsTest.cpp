// The nutrition examples as a user prints them: every value in its row of the printed PDF, the
// panels inside their labels, and the label files that must not print as they stand.

#include "host/SmmainProcess.h"
#include "host/labelfile/LabelFile.h"
#include "support/FileText.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bw::test {
namespace {

// Examples are read from the source tree; printedLines copies one into the temporary directory
// first, because a print writes its counters back into the label file it printed.
const std::filesystem::path examples = std::filesystem::path(BW_SOURCE_DIR) / "examples";

class NutritionLabelsTest : public ::testing::Test {
protected:
    // Runs smmain in the test's temporary directory and waits for it to exit, with the registry
    // pointed inside that directory so all runs of one test share one registry of their own.
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
            .run();
    }
    // Prints a copy of the example and gives the first page's text, laid out as printed.
    std::vector<std::string> printedLines(const std::string& example) {
        const auto label = dir.path() / example;
        // copy_file throws if the target already exists, so printedLines can take each example
        // name once per test; every test gets a fresh fixture directory.
        std::filesystem::copy_file(examples / example, label);
        const SmmainResult r = smmain({"print", label.string(), "-n", "1", "-o", "out.pdf"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // A correct example must print without any warning; a warning goes to stderr even when the
        // exit code is zero.
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        const auto txt = dir.path() / "out.txt";
        // -layout keeps each printed row on one text line with its columns in page order, which
        // expectRow relies on; -f 1 -l 1 limits the text to the first page.
        const std::string command = "pdftotext -layout -f 1 -l 1 '" +
                                    (dir.path() / "out.pdf").string() + "' '" + txt.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<std::string> lines;
        std::istringstream in(fileText(txt));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The printed line that holds `first` holds every one of `row` after it, in order.
    static void expectRow(const std::vector<std::string>& lines, std::vector<std::string> row) {
        // Only the first line that holds the row's first cell is checked; a later line with the
        // same word is never looked at.
        for (const std::string& line : lines) {
            std::size_t at = line.find(row.front());
            if (at == std::string::npos) continue;
            // The first cell is found again at its own position, then each later cell is searched
            // from the end of the one before, so cells must appear left to right; for {"FAT",
            // "17.8g", "8.0g"} the line "FAT 17.8g 8.0g" passes and "FAT 8.0g 17.8g" fails at
            // 8.0g.
            for (const std::string& cell : row) {
                at = line.find(cell, at);
                // ASSERT_NE returns from expectRow alone, so a failed row ends that row's check
                // and the test goes on with the next row.
                ASSERT_NE(at, std::string::npos)
                    << cell << " not after " << row.front() << " in: " << line;
                at += cell.size();
            }
            return;
        }
        // Reached only when no line holds the first cell at all.
        ADD_FAILURE() << row.front() << " is not printed";
    }

    TempDir dir;
};

TEST_F(NutritionLabelsTest, TheBackOfThePackPrintsEveryValueInItsRow) {
    const std::vector<std::string> lines = printedLines("granola-back.json");
    // The per-serving header takes two lines in its narrow cell.
    expectRow(lines, {"Per 45g"});
    expectRow(lines, {"Typical Values", "Per 100g", "serving"});
    expectRow(lines, {"ENERGY", "450kcal", "203kcal"});
    // The kilojoule figures print on their own line below ENERGY, with no name in front of them.
    expectRow(lines, {"1890kj", "851kj"});
    expectRow(lines, {"PROTEIN", "10.2g", "4.6g"});
    expectRow(lines, {"CARBOHYDRATE", "61.3g", "27.6g"});
    expectRow(lines, {"(of which sugars)", "(21.5g)", "(9.7g)"});
    expectRow(lines, {"FAT", "17.8g", "8.0g"});
    expectRow(lines, {"(of which saturates)", "(3.1g)", "(1.4g)"});
    expectRow(lines, {"FIBRE", "6.9g", "3.1g"});
    expectRow(lines, {"SODIUM", "0.1g", "0.0g"});
    // A one-cell row only checks that the text appears somewhere on the first page.
    expectRow(lines, {"Nutritional Information"});
    expectRow(lines, {"OATS"});
}

TEST_F(NutritionLabelsTest, TheUsPanelPrintsEveryValueInItsRow) {
    const std::vector<std::string> lines = printedLines("us-granola.json");
    expectRow(lines, {"Nutrition Facts"});
    expectRow(lines, {"Serving Size: 2/3 cup (55g)"});
    expectRow(lines, {"Serving Per Container: About 8"});
    expectRow(lines, {"Calories", "230", "Calories from Fat 70"});
    expectRow(lines, {"Total Fat", "8g", "12%"});
    expectRow(lines, {"Saturated Fat", "1g", "5%"});
    expectRow(lines, {"Trans Fat", "0g"});
    expectRow(lines, {"Cholesterol", "0mg", "0%"});
    expectRow(lines, {"Sodium", "20mg", "1%"});
    expectRow(lines, {"Total Carbohydrates", "37g", "12%"});
    expectRow(lines, {"Dietary Fiber", "4g", "16%"});
    expectRow(lines, {"Sugars", "12g"});
    expectRow(lines, {"Protein", "5g"});
    expectRow(lines, {"Vitamin A 0%", "Vitamin C 0%"});
    expectRow(lines, {"Calcium 2%", "Iron 10%"});
}

// The same raw values per 100 g, computed into the EU table and the 2016 US panel.
TEST_F(NutritionLabelsTest, TheEuTablePrintsTheRegulationsRowsWithRoundedValues) {
    const std::vector<std::string> lines = printedLines("granola-back-eu.json");
    expectRow(lines, {"Typical values", "Per 100g", "%RI*"});
    expectRow(lines, {"Energy", "1872 kJ", "843 kJ", "10%"});
    expectRow(lines, {"446 kcal", "201 kcal"});
    // The expected figures follow one pattern: 10 g and over print whole (16 g), under 10 g with
    // one decimal (7.3 g), under 1 g with two (0.25 g).
    expectRow(lines, {"Fat", "16 g", "7.3 g", "10%"});
    expectRow(lines, {"of which saturates", "3.1 g", "1.4 g", "7%"});
    expectRow(lines, {"Carbohydrate", "62 g", "28 g", "11%"});
    expectRow(lines, {"of which sugars", "18 g", "8.3 g", "9%"});
    expectRow(lines, {"Fibre", "7.6 g", "3.4 g"});
    expectRow(lines, {"Protein", "9.8 g", "4.4 g", "9%"});
    expectRow(lines, {"Salt", "0.25 g", "0.11 g", "2%"});
    expectRow(lines, {"Reference intake of an average adult (8400 kJ/2000 kcal)"});
    // A row name counts only when it starts within a line's first 12 characters, so the same word
    // further along the line is ignored; the result must list each row once, in this order.
    std::vector<std::string> order;
    for (const std::string& line : lines)
        for (const char* row : {"Energy", "Fat", "of which saturates", "Carbohydrate",
                                "of which sugars", "Fibre", "Protein", "Salt"})
            if (line.find(row) != std::string::npos && line.find(row) < 12) order.push_back(row);
    EXPECT_EQ(order,
              (std::vector<std::string>{"Energy", "Fat", "of which saturates", "Carbohydrate",
                                        "of which sugars", "Fibre", "Protein", "Salt"}));
}

TEST_F(NutritionLabelsTest, The2016UsPanelPrintsEveryValueInItsRow) {
    const std::vector<std::string> lines = printedLines("us-granola-2016.json");
    expectRow(lines, {"Nutrition Facts"});
    expectRow(lines, {"about 8 servings per container"});
    expectRow(lines, {"Serving size", "2/3 cup (55g)"});
    expectRow(lines, {"Calories"}); // on the amount's baseline, which sits higher in its cell
    expectRow(lines, {"250"});
    expectRow(lines, {"Total Fat", "9g", "12%"});
    expectRow(lines, {"Saturated Fat", "1.5g", "8%"});
    expectRow(lines, {"Trans Fat", "0g"});
    expectRow(lines, {"Sodium", "55mg", "2%"});
    expectRow(lines, {"Total Carbohydrate", "38g", "14%"});
    expectRow(lines, {"Dietary Fiber", "4g", "14%"});
    expectRow(lines, {"Total Sugars", "10g"});
    expectRow(lines, {"Includes 7g Added Sugars", "14%"});
    expectRow(lines, {"Protein", "5g"});
    expectRow(lines, {"Vitamin D", "0mcg", "0%"});
    expectRow(lines, {"Calcium", "30mg", "2%"});
    expectRow(lines, {"Iron", "2mg", "10%"});
    expectRow(lines, {"Potassium", "210mg", "4%"});
    // The 2016 panel drops the Calories from Fat line and Vitamin A, which the older US panel
    // prints; neither may appear on any line.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Calories from Fat"), std::string::npos) << line;
        EXPECT_EQ(line.find("Vitamin A"), std::string::npos) << line;
    }
}

TEST_F(NutritionLabelsTest, PanelsWithoutDataWarnAndBadCallsAreRefused) {
    // back is parsed once and copied for every variant, so each run starts from the unchanged
    // example.
    nlohmann::json back = nlohmann::json::parse(fileText(examples / "granola-back.json"));
    const auto write = [&](const nlohmann::json& j) {
        std::ofstream(dir.path() / "label.json") << j.dump(2);
        return smmain({"print", (dir.path() / "label.json").string(), "-n", "1", "-o", "out.pdf"});
    };
    nlohmann::json noData = back;
    // Without its calls the panel still prints its sample values, so the exit code stays zero and
    // only a warning names the file, the JSON path and the panel.
    noData["controls"][3].erase("calls");
    SmmainResult r = write(noData);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning: " + (dir.path() / "label.json").string() +
                         ": $.controls[3]: NutriBox \"Nutrition\" has no SetNutrients, "
                         "Add100Data or AddPackData calls, so it prints its sample values"),
              std::string::npos)
        << r.err;

    struct Case {
        nlohmann::json call;
        std::string expected;
    };
    // Each bad call is appended after the panel's existing calls, so the paths read calls[19]
    // because the example's panel has 19 calls; a change to that count changes these messages.
    const Case cases[] = {
        {{{"method", "AddFatData"}, {"args", {"12"}}},
         "$.controls[3].calls[19].method: NutriBox has no method \"AddFatData\""},
        {{{"method", "Add100Data"}, {"args", {"12", true, 3}}},
         "$.controls[3].calls[19]: Add100Data failed: Add100Data takes 2 arguments, got 3"},
    };
    // The no-data run above left out.pdf behind; removing it lets the loop show that a refused
    // call writes no output.
    std::filesystem::remove(dir.path() / "out.pdf");
    for (const Case& c : cases) {
        nlohmann::json bad = back;
        bad["controls"][3]["calls"].push_back(c.call);
        r = write(bad);
        // Exit code 3 covers both an unknown method and a wrong argument count, found before
        // anything prints.
        EXPECT_EQ(r.exitCode, 3) << c.expected;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.pdf"));
    }

    nlohmann::json us = nlohmann::json::parse(fileText(examples / "us-granola.json"));
    // SetData takes one string of 23 values joined by "^"; three values are refused with the same
    // exit code 3.
    us["controls"][1]["calls"][0]["args"][0] = "230^70^8g";
    std::ofstream(dir.path() / "us.json") << us.dump(2);
    r = smmain({"print", (dir.path() / "us.json").string(), "-n", "1", "-o", "us.pdf"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("$.controls[1].calls[0]: SetData failed: SetData needs 23 values "
                         "separated by \"^\", got 3"),
              std::string::npos)
        << r.err;
}

// What prints lawfully but looks wrong is a WARN of smmain check; a panel without values that
// would print nothing is a FAIL, and print refuses it.
TEST_F(NutritionLabelsTest, CheckWarnsAboutEnergyAndPortionHeaderAndFailsAPanelWithoutValues) {
    nlohmann::json eu = nlohmann::json::parse(fileText(examples / "granola-back-eu.json"));
    std::size_t panel = 0;
    while (eu["controls"][panel]["class"] != "NutriBox") ++panel;
    const auto check = [&](const nlohmann::json& j) {
        std::ofstream(dir.path() / "eu.json") << j.dump(2);
        return smmain({"check", (dir.path() / "eu.json").string()});
    };
    SmmainResult r = check(eu);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The unchanged example has no energy or portion finding, so the warnings below come from the
    // edits alone.
    EXPECT_EQ(r.out.find("energy:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("portion:"), std::string::npos) << r.out;

    nlohmann::json wrong = eu;
    std::string values = wrong["controls"][panel]["calls"][0]["args"][0];
    // The first argument is a JSON object held as a string; inserting at position 1, just after
    // its opening brace, adds energy_kj as its first key.
    values.insert(1, "\"energy_kj\": 1000, ");
    wrong["controls"][panel]["calls"][0]["args"][0] = values;
    wrong["controls"][panel]["set"]["Col3Name"] = "Per 30g serving";
    r = check(wrong);
    // The 1872 kJ is the energy the check expects; 1000 lies (1872 - 1000) / 1872 = 46.6 %,
    // rounded to 47 %, from it.
    EXPECT_NE(r.out.find("WARN  \"Nutrition\": energy: energy_kj 1000 lies 47 % from the 1872 kJ"),
              std::string::npos)
        << r.out;
    // The header now names 30 g while the panel's values stay for a 45 g portion, which check
    // reports as a mismatch.
    EXPECT_NE(r.out.find("WARN  \"Nutrition\": portion: the per-portion header \"Per 30g "
                         "serving\" names 30, but the values are for a portion of 45"),
              std::string::npos)
        << r.out;

    nlohmann::json none = eu;
    // With no calls the panel has no values at all: check fails it with a nonzero exit, and print
    // refuses it without writing the PDF.
    none["controls"][panel].erase("calls");
    r = check(none);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("FAIL  \"Nutrition\": print: the panel has no values"), std::string::npos)
        << r.out;
    std::ofstream(dir.path() / "none.json") << none.dump(2);
    r = smmain({"print", (dir.path() / "none.json").string(), "-n", "1", "-o", "none.pdf"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.pdf"));
}

// A counter save writes every control back as its element saves it: the panels keep what
// they were loaded with.
TEST_F(NutritionLabelsTest, ACounterSaveKeepsThePanelsProperties) {
    // Loads the label files in this process, without smmain, with the temporary directory as the
    // host's data directory.
    RecordingHost host;
    host.setDataDirectory(dir.withSeparator());
    for (const char* example : {"granola-back.json", "us-granola.json"}) {
        host::LabelFile loaded(examples / example, host);
        // captureAll then text gives the text a counter save would write; that text is loaded
        // again under the example's name.
        loaded.captureAll();
        host::LabelFile saved(loaded.text(), example, host);
        const auto before = nlohmann::json::parse(fileText(examples / example))["controls"];
        const auto after = nlohmann::json::parse(saved.text())["controls"];
        // Controls are compared by index, which assumes the save keeps their order; only NutriBox
        // and USNF panels are checked.
        for (std::size_t i = 0; i < loaded.controlCount(); ++i) {
            if (loaded.className(i) != "NutriBox" && loaded.className(i) != "USNF") continue;
            // Values equal to their defaults are left out; every other one stays as it was.
            for (const auto& [key, value] : after[i]["properties"].items())
                if (before[i]["properties"].contains(key)) {
                    EXPECT_EQ(before[i]["properties"][key], value)
                        << example << " " << loaded.name(i) << "." << key;
                }
            // PHeight must survive even when the save leaves it out: a missing key reads as 0,
            // which fails unless the example's PHeight is 0.
            EXPECT_EQ(after[i]["properties"].value("PHeight", 0),
                      before[i]["properties"]["PHeight"]);
            // Beyond the file text, the properties the element itself writes after loading the
            // saved text must equal those of the element loaded from the example.
            PropertyBag a, b;
            loaded.element(i).WriteProperties(a);
            saved.element(i).WriteProperties(b);
            EXPECT_EQ(a.toJson(), b.toJson()) << example << " " << loaded.name(i);
        }
    }
}

} // namespace
} // namespace bw::test

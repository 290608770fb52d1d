// Printing on a stock named in the page: the labels land on the same slots, pixel for pixel,
// as on the same layout typed by hand; check reports what contradicts the stock; smmain stocks
// finds stocks and draws one.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

using Json = nlohmann::ordered_json;
// Matches the 100 dpi of both printers in printers.json, so one pixel of a page is one printer
// dot.
constexpr int dpi = 100;

int px(double mm) {
    return static_cast<int>(mm / 25.4 * dpi + 0.5);
}

// Each test gets a fresh temporary folder holding its own printer list, label files and printed
// pages, so nothing carries over between tests.
class SmmainStocks : public ::testing::Test {
protected:
    SmmainStocks() {
        // Two PNG printers at 100 dpi with no offset: the sheet printer knows paper 9 as 210 × 297
        // mm, and the roll printer knows no papers. Each printer's port names the page files,
        // which print() below expects as `<port>-N.png`.
        std::ofstream(dir.path() / "printers.json") << R"({ "printers": [
                 { "name": "Sheet PNG", "port": "sheet.png", "format": "png",
                   "dpi": [100, 100], "offset": [0, 0], "papers": { "9": [210, 297] } },
                 { "name": "Roll PNG", "port": "roll.png", "format": "png",
                   "dpi": [100, 100], "offset": [0, 0], "papers": {} } ] })";
    }
    // Points the registry and the printer list into the temporary folder, so a run neither reads
    // nor writes settings outside it.
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                              "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    }
    // A label with a framed word at its top-left corner on `page`.
    void writeLabel(const std::string& name, const Json& page) {
        // Both labels of a test are built here and differ only in `page`, so any difference
        // between their pages comes from the layout alone.
        const Json label = {{"format", "bwctrls-label"},
                            {"version", 1},
                            {"page", page},
                            {"controls",
                             {{{"name", "Word"},
                               {"class", "AutoText"},
                               {"tag", "P"},
                               {"properties",
                                {{"PLeft", 60},
                                 {"PTop", 60},
                                 {"PWidth", 1200},
                                 {"PHeight", 500},
                                 {"text", "Oats"},
                                 {"Font", {{"Name", "Arial"}, {"Size", 12}, {"Bold", true}}},
                                 {"BorderStyle", 1}}}}}}};
        std::ofstream(dir.path() / name) << label.dump(2);
    }
    // Prints `quantity` labels of `file` and renames the pages `prefix`-N.png.
    void print(const std::string& file, const std::string& port, int quantity,
               const std::string& prefix) {
        // No --printer is given, so the run uses the printer that the label's page names.
        const SmmainResult r = smmain({"print", file, "-n", std::to_string(quantity)});
        // A failed ASSERT here returns only from this helper; the calling test goes on to read
        // whatever pages exist.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Renames pages from 1 upwards until the first missing number, so the second print to the
        // same port cannot overwrite the first run's pages.
        for (int n = 1;
             std::filesystem::exists(dir.path() / (port + "-" + std::to_string(n) + ".png")); ++n)
            std::filesystem::rename(dir.path() / (port + "-" + std::to_string(n) + ".png"),
                                    dir.path() / (prefix + "-" + std::to_string(n) + ".png"));
    }
    // Returns false rather than reading out of range when either picture did not load or the sizes
    // differ; equal means every pixel has the same luminance.
    static bool samePixels(const PngPicture& a, const PngPicture& b) {
        if (!a.ok() || !b.ok() || a.width() != b.width() || a.height() != b.height()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.luminance(x, y) != b.luminance(x, y)) return false;
        return true;
    }

    TempDir dir;
};

TEST_F(SmmainStocks, ANamedSheetStockPrintsOnTheSlotsOfTheSameLayoutTypedByHand) {
    // The typed layout is 3 × 8 slots of 70 × 37.125 mm. That is 3 × 70 = 210 mm across and 8 ×
    // 37.125 = 297 mm down, which fills the A4 paper exactly.
    writeLabel("named.json", {{"printer", "Sheet PNG"}, {"stock", "A4 3x8"}});
    writeLabel("typed.json", {{"printer", "Sheet PNG"},
                              {"across", 3},
                              {"down", 8},
                              {"firstTop", 0},
                              {"firstLeft", 0},
                              {"hPitch", 70},
                              {"vPitch", 37.125},
                              {"unit", 6},
                              {"paper", 1},
                              {"labelWidth", 70},
                              {"labelHeight", 37.125}});
    // Five labels fill the first row of three and the first two slots of the second row.
    print("named.json", "sheet", 5, "named");
    print("typed.json", "sheet", 5, "typed");
    const PngPicture named(dir.path() / "named-1.png");
    const PngPicture typed(dir.path() / "typed-1.png");
    ASSERT_TRUE(named.ok());
    EXPECT_TRUE(samePixels(named, typed));
    // The fifth label is the middle one of the second row; the sixth slot is empty.
    EXPECT_TRUE(named.inkIn(px(70), px(37.125), px(80), px(50)));
    // The sixth slot starts at 140 mm across and 37.125 mm down, which is pixels 551 to 591 across
    // and 146 to 197 down.
    EXPECT_FALSE(named.inkIn(px(140), px(37.125), px(150), px(50)));
}

TEST_F(SmmainStocks, ATwoAcrossRollPrintsOnAPageAsWideAsTheRoll) {
    // The typed equivalent uses a 53 × 28 mm pitch, so there are 3 mm gaps. The roll is 103 mm
    // wide: two 50 mm labels plus one gap.
    writeLabel("named.json", {{"printer", "Roll PNG"}, {"stock", "50x25 mm roll 2 across"}});
    writeLabel("typed.json", {{"printer", "Roll PNG"},
                              {"across", 2},
                              {"down", 1},
                              {"firstTop", 0},
                              {"firstLeft", 0},
                              {"hPitch", 53},
                              {"vPitch", 28},
                              {"unit", 6},
                              {"paper", 3},
                              {"paperWidth", 103},
                              {"labelWidth", 50},
                              {"labelHeight", 25}});
    // Four labels at two across make two rows, and each row is a page of its own, hence the two
    // pages checked below.
    print("named.json", "roll", 4, "named");
    print("typed.json", "roll", 4, "typed");
    for (const char* page : {"-1.png", "-2.png"}) {
        SCOPED_TRACE(page);
        const PngPicture named(dir.path() / (std::string("named") + page));
        const PngPicture typed(dir.path() / (std::string("typed") + page));
        ASSERT_TRUE(named.ok());
        EXPECT_TRUE(samePixels(named, typed));
        // The roll's width, not one pitch; one row of the roll a page.
        EXPECT_NEAR(named.width(), px(103), 1);
        // The page is one pitch high: 28 mm is 110 pixels, and 103 mm is 406. Rounding of the page
        // size allows one pixel either way.
        EXPECT_NEAR(named.height(), px(28), 1);
        // Ink from 53 mm across proves that the second column is printed on the same page.
        EXPECT_TRUE(named.inkIn(px(53), 0, px(63), px(10)));
    }
}

TEST_F(SmmainStocks, CheckReportsFiguresThatContradictTheStock) {
    // A narrower label in the stock's slots: on the paper, but not the stock's figure. (A wider
    // pitch would put the third column off the paper, which the slots check refuses.)
    writeLabel("label.json", {{"printer", "Sheet PNG"}, {"stock", "a4 24 up"}, {"labelWidth", 69}});
    // The lowercase name "a4 24 up" resolves to the stock "A4 3x8", as the warning's text shows. A
    // figure that differs from the stock is only a warning, so exit code 0 is expected.
    const SmmainResult r = smmain({"check", "label.json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("WARN  page: stock: $.page.labelWidth is 69 mm where stock \"A4 3x8\" "
                         "has 70 mm"),
              std::string::npos)
        << r.out;
    // --strict turns that warning into a failure with exit code 8.
    EXPECT_EQ(smmain({"check", "--strict", "label.json"}).exitCode, 8);

    writeLabel("label.json", {{"printer", "Sheet PNG"}, {"stock", "A4 3x9"}});
    // An unknown stock name refuses the print with exit code 3, before any page is written.
    const SmmainResult unknown = smmain({"print", "label.json"});
    EXPECT_EQ(unknown.exitCode, 3);
    EXPECT_NE(unknown.err.find("$.page.stock: no stock is named \"A4 3x9\"; the closest are "),
              std::string::npos)
        << unknown.err;
    // The refused run leaves no sheet-1.png in the folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "sheet-1.png"));
}

TEST_F(SmmainStocks, StocksAreFoundByTextPaperAndSizeAndDrawnInOutline) {
    const SmmainResult roll = smmain({"stocks", "--paper", "roll", "--size", "50x25"});
    ASSERT_EQ(roll.exitCode, 0) << roll.err;
    // The first word of the listing is the stock's name, and exactly one newline means exactly one
    // roll stock of 50 × 25 mm matched.
    EXPECT_EQ(roll.out.substr(0, roll.out.find(' ')), "50x25");
    EXPECT_NE(roll.out.find("2 x 1 on a roll 103 mm wide, pitch 53 x 28"), std::string::npos)
        << roll.out;
    EXPECT_EQ(std::count(roll.out.begin(), roll.out.end(), '\n'), 1);
    // The text search ignores case, and the size may be given in inches; the listing separates the
    // name from the rest by two spaces.
    const SmmainResult inches = smmain({"stocks", "LETTER", "--size", "2.8333x1.1in"});
    EXPECT_EQ(inches.out.substr(0, inches.out.find("  ")), "Letter 3x10") << inches.out;
    // A size that is not a number is a usage error, exit code 2.
    EXPECT_EQ(smmain({"stocks", "--size", "fifty"}).exitCode, 2);

    const SmmainResult show = smmain({"stocks", "--show", "A4 2x5 margin 10 gap 5", "-o", "s.png"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    const PngPicture sheet(dir.path() / "s.png");
    ASSERT_TRUE(sheet.ok());
    const int margin = 4; // the picture's white border, pixels (50 dpi)
    // The sheet is drawn at 50 dpi inside a 4-pixel border, so 210 mm maps to 4 + 413 = 417 and
    // the full width is 421.
    const auto at = [&](double mm) { return margin + static_cast<int>(mm / 25.4 * 50 + 0.5); };
    EXPECT_EQ(sheet.width(), at(210) + margin);
    // The first label's left edge at 10 mm, the gap of 5 mm between the columns empty.
    EXPECT_TRUE(sheet.inkIn(at(10), at(30), at(10) + 1, at(30) + 1));
    // Two columns on 210 mm with 10 mm margins and a 5 mm gap are (210 − 20 − 5) / 2 = 92.5 mm
    // wide each. The gap therefore runs from 102.5 to 107.5 mm, and the probe stays 1 mm inside
    // it.
    EXPECT_FALSE(sheet.inkIn(at(103.5), at(30), at(106.5), at(40)));
    // Showing an unknown stock is a usage error, exit code 2, unlike print's 3.
    EXPECT_EQ(smmain({"stocks", "--show", "A4 3x9", "-o", "x.png"}).exitCode, 2);
}

} // namespace
} // namespace bw::test

// The stock catalogue: its figures against the rules that made them, names and aliases, the
// nearest names of a wrong one, and a label file's page filled from a stock.

#include "host/labelfile/StockCatalogue.h"

#include "host/labelfile/LabelFile.h"
#include "host/labelfile/LabelFileError.h"
#include "support/FileText.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::host {
namespace {

const std::filesystem::path sourceDir = BW_SOURCE_DIR;

struct Expected {
    const char* name;
    const char* paper;
    int across, down;
    double labelWidth, labelHeight, hPitch, vPitch, firstLeft, firstTop, paperWidth;
};

TEST(StockCatalogue, FiguresFollowTheirRules) {
    // Worked out by hand from each entry's rule: a filled A4 sheet (210 x 297 / 3 x 8), a filled
    // Letter sheet in inches (8.5 x 11 / 3 x 10), a sheet with stated margins and gaps, and a
    // roll two across (2 x 50 + a 3 mm column gap wide, 3 mm between rows).
    const Expected cases[] = {
        {"A4 3x8", "A4", 3, 8, 70, 37.125, 70, 37.125, 0, 0, 210},
        {"Letter 3x10", "Letter", 3, 10, 8.5 / 3, 1.1, 8.5 / 3, 1.1, 0, 0, 8.5},
        {"A4 2x5 margin 10 gap 5", "A4", 2, 5, 92.5, 51.4, 97.5, 56.4, 10, 10, 210},
        {"50x25 mm roll 2 across", "roll", 2, 1, 50, 25, 53, 28, 0, 0, 103},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.name);
        const Stock* s = StockCatalogue::builtIn().find(e.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->paper, e.paper);
        EXPECT_EQ(s->across, e.across);
        EXPECT_EQ(s->down, e.down);
        EXPECT_NEAR(s->labelWidth, e.labelWidth, 1e-6);
        EXPECT_NEAR(s->labelHeight, e.labelHeight, 1e-6);
        EXPECT_NEAR(s->hPitch, e.hPitch, 1e-6);
        EXPECT_NEAR(s->vPitch, e.vPitch, 1e-6);
        EXPECT_NEAR(s->firstLeft, e.firstLeft, 1e-6);
        EXPECT_NEAR(s->firstTop, e.firstTop, 1e-6);
        EXPECT_NEAR(s->paperWidth, e.paperWidth, 1e-6);
        // The last label ends inside the paper.
        EXPECT_LE(s->firstLeft + (s->across - 1) * s->hPitch + s->labelWidth, s->paperWidth + 1e-6);
    }
    EXPECT_EQ(StockCatalogue::builtIn().find("Letter 3x10")->unit, 5);
}

TEST(StockCatalogue, CommittedCatalogueIsWhatTheScriptMakesOfTheRules) {
    const test::TempDir dir;
    const std::filesystem::path made = dir.path() / "stocks.json";
    const std::string command = "python3 '" + (sourceDir / "scripts" / "gen-stocks").string() +
                                "' '" + (sourceDir / "resources/stocks/stocks.txt").string() +
                                "' '" + made.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::fileText(made), test::fileText(sourceDir / "resources/stocks/stocks.json"))
        << "run scripts/gen-stocks after changing resources/stocks/stocks.txt";
}

TEST(StockCatalogue, NamesAndAliasesIgnoreLetterCaseAndWrongNamesGetTheNearest) {
    const StockCatalogue& c = StockCatalogue::builtIn();
    EXPECT_EQ(c.find("a4 3X8"), c.find("A4 3x8"));
    EXPECT_EQ(c.find("A4 24 UP"), c.find("A4 3x8"));
    EXPECT_EQ(c.find("4x6")->name, "4x6 in roll");
    EXPECT_EQ(c.find("A4 3x9"), nullptr);
    const std::vector<std::string> near = c.closest("A4 3x9");
    EXPECT_NE(std::find(near.begin(), near.end(), "A4 3x8"), near.end());
    EXPECT_EQ(c.closest("57x33").front(), "57x32 mm roll");
    EXPECT_EQ(c.closest("letter").size(), 3u);
    // Every name and alias names one stock only.
    for (const Stock& s : c.stocks()) {
        EXPECT_EQ(c.find(s.name), &s);
        for (const std::string& a : s.aliases) EXPECT_EQ(c.find(a), &s) << a;
    }
}

TEST(StockCatalogue, ACatalogueWithABrokenEntryIsRefused) {
    EXPECT_THROW(StockCatalogue::parse(R"({"format": "other", "version": 1, "stocks": []})"),
                 std::runtime_error);
    EXPECT_THROW(StockCatalogue::parse(R"({"format": "bwctrls-stocks", "version": 1,
        "stocks": [{"name": "x", "aliases": [], "kind": "fill", "unit": "ft"}]})"),
                 std::runtime_error);
}

class StockPage : public ::testing::Test {
protected:
    StockPage() { host.setDataDirectory(dir.withSeparator()); }
    LabelFile load(const nlohmann::ordered_json& page) {
        const nlohmann::ordered_json file = {{"format", "bwctrls-label"},
                                             {"version", 1},
                                             {"page", page},
                                             {"controls", nlohmann::ordered_json::array()}};
        return LabelFile(file.dump(), "label.json", host);
    }
    std::string refusal(const nlohmann::ordered_json& page) {
        try {
            load(page);
        } catch (const LabelFileError& e) {
            return e.what();
        }
        return "loaded";
    }

    test::TempDir dir;
    test::RecordingHost host;
};

TEST_F(StockPage, AStockFillsThePageAndGivenFieldsWin) {
    const LabelFile named = load({{"stock", "a4 24 up"}});
    const LabelPage& p = named.page();
    EXPECT_EQ(p.stock, "A4 3x8");
    EXPECT_EQ(p.across, 3);
    EXPECT_EQ(p.down, 8);
    EXPECT_EQ(p.unit, 6);
    EXPECT_EQ(p.paper, 1);
    EXPECT_FLOAT_EQ(p.labelHeight, 37.125f);
    EXPECT_FLOAT_EQ(p.vPitch, 37.125f);
    EXPECT_FALSE(p.paperWidth);
    EXPECT_TRUE(named.stockOverrides().empty());

    // Given fields win; only those that contradict the stock are noted. 17 is A4 too.
    const LabelFile changed = load(
        {{"stock", "A4 3x8"}, {"hPitch", 70.004}, {"down", 7}, {"paper", 17}, {"firstTop", 2}});
    EXPECT_EQ(changed.page().down, 7);
    EXPECT_FLOAT_EQ(changed.page().firstTop, 2.0f);
    ASSERT_EQ(changed.stockOverrides().size(), 2u);
    EXPECT_EQ(changed.stockOverrides()[0], "$.page.down is 7 where stock \"A4 3x8\" has 8");
    EXPECT_EQ(changed.stockOverrides()[1],
              "$.page.firstTop is 2 mm where stock \"A4 3x8\" has 0 mm");
}

TEST_F(StockPage, FiguresComeInThePagesUnitAndOddPapersAreCustomSizes) {
    // Letter's figures are in inches; a page in millimetres gets them converted.
    const LabelFile letter = load({{"stock", "Letter 3x10"}, {"unit", 6}});
    EXPECT_EQ(letter.page().paper, 5);
    EXPECT_NEAR(letter.page().labelWidth, 8.5 / 3 * 25.4, 1e-3);
    EXPECT_NEAR(letter.page().vPitch, 27.94, 1e-3);
    EXPECT_TRUE(letter.stockOverrides().empty());

    const LabelFile a5 = load({{"stock", "A5 2x4"}});
    EXPECT_EQ(a5.page().paper, 3);
    EXPECT_FLOAT_EQ(*a5.page().paperWidth, 148.0f);
    EXPECT_FLOAT_EQ(*a5.page().paperHeight, 210.0f);

    const LabelFile roll = load({{"stock", "2 across 50x25"}});
    EXPECT_EQ(roll.page().paper, 3);
    EXPECT_FLOAT_EQ(*roll.page().paperWidth, 103.0f);
    EXPECT_FLOAT_EQ(*roll.page().paperHeight, 28.0f);

    // A continuous roll takes the length from the page, without a gap unless it says.
    const LabelFile continuous = load({{"stock", "62 mm continuous"}, {"labelHeight", 40}});
    EXPECT_FLOAT_EQ(continuous.page().vPitch, 40.0f);
    EXPECT_FLOAT_EQ(*continuous.page().paperWidth, 62.0f);
    EXPECT_FALSE(continuous.page().paperHeight);
    EXPECT_TRUE(continuous.stockOverrides().empty());
}

TEST_F(StockPage, UnknownStocksAndMisplacedPaperSizesAreRefused) {
    const std::string unknown = refusal({{"stock", "A4 3x9"}});
    EXPECT_NE(unknown.find("$.page.stock: no stock is named \"A4 3x9\"; the closest are "),
              std::string::npos)
        << unknown;
    EXPECT_NE(refusal({{"stock", "62 mm continuous"}})
                  .find("$.page: stock \"62 mm continuous\" is continuous"),
              std::string::npos);
    EXPECT_NE(refusal({{"stock", "A4 3x8"}, {"paperWidth", 200}})
                  .find("$.page.paperWidth: a paper size is given only with paper 3"),
              std::string::npos);
    // Without a stock the layout's fields are all required, as before.
    EXPECT_NE(refusal({{"across", 1}}).find("$.page"), std::string::npos);
}

} // namespace
} // namespace bw::host

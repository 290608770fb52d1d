#include "nutrition/panels/NutriBox.h"

#include "framework/component/ChangeRecorder.h"
#include "framework/gdi/TraceLog.h"
#include "support/RecordingEventSink.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/TwipContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

using namespace bw;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Lines = std::vector<std::string>;

struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

struct Drawn {
    std::string text;
    double x, y;
    std::string font;
};

class NutriBoxTest : public ::testing::Test {
protected:
    NutriBoxTest() {
        host.setDataDirectory(data.withSeparator());
        panel.setSite({&changes, &events, nullptr});
        panel.setPLeft(500);
        panel.setPTop(700);
        panel.setPWidth(4000);
        panel.setPHeight(3000);
    }
    std::vector<Drawn> print() {
        const auto page = test::TwipContext::trace();
        panel.LPrint(page);
        // Where each text lands on the page: the children shift the origin to their places.
        std::vector<Drawn> out;
        double ox = 0, oy = 0;
        for (const TraceCall& c : gdi::GetTrace(page)->calls()) {
            if (c.op == "OffsetWindowOrgEx") {
                ox += c.args[0];
                oy += c.args[1];
            }
            if (c.op != "TextOut") continue;
            const auto bar = c.text.rfind('|');
            out.push_back(
                {c.text.substr(0, bar), c.args[0] - ox, c.args[1] - oy, c.text.substr(bar + 1)});
        }
        rectangles = gdi::GetTrace(page)->named("Rectangle").size();
        return out;
    }
    // Data entry as the host does it: the caller's strings take the formatted texts.
    Lines enter(bool (NutriBox::*add)(std::string&, std::optional<bool>), Lines values) {
        for (std::string& v : values) (panel.*add)(v, true);
        return values;
    }

    test::TempDir data;
    test::RecordingHost host;
    ChangeRecorder changes;
    test::RecordingEventSink events;
    NutriBox panel{host};
    std::size_t rectangles = 0;
};

} // namespace

TEST_F(NutriBoxTest, ANewPanelShowsItsTextsAndSampleValues) {
    EXPECT_THAT(panel.heading().lines(), ElementsAre("Nutritional Information"));
    EXPECT_THAT(panel.Col1().lines(),
                ElementsAre("ENERGY", "", "PROTEIN", "CARBOHYDRATE", "(of which sugars)", "FAT",
                            "(of which saturates)", "FIBRE", "SODIUM"));
    EXPECT_EQ(panel.Col1Name().Text(), "Typical Values");
    EXPECT_EQ(panel.Col2Name().Text(), "Per 100g");
    EXPECT_EQ(panel.Col3Name().Text(), "Per Pack");
    const Lines samples{"11kcal", "22kj",    "33.3g", "44.4g",    "(55.5g)",
                        "66.6g",  "(77.7g)", "88.8g", "111099.9g"};
    EXPECT_THAT(panel.Col2().lines(), ElementsAreArray(samples));
    EXPECT_THAT(panel.Col3().lines(), ElementsAreArray(samples));
    EXPECT_FALSE(print().empty()); // the samples count as data

    panel.setLayout(Layouts::ShortList);
    EXPECT_THAT(panel.Col1().lines(), ElementsAre("ENERGY", "", "PROTEIN", "CARBOHYDRATE", "FAT"));
    EXPECT_THAT(panel.Col2().lines(), ElementsAre("11kcal", "22kj", "33.3g", "44.4g", "111055.5g"));
}

TEST_F(NutriBoxTest, DataEntryFormatsEachValueByItsRow) {
    panel.ClearLines();
    EXPECT_THAT(enter(&NutriBox::Add100Data, {"243.4", "1017", "3.25", "x", "2.04"}),
                ElementsAre("243kcal", "1017kj", "3.3g", "0.0g", "(2.0g)"));
    EXPECT_THAT(panel.Col2().lines(), ElementsAre("243kcal", "1017kj", "3.3g", "0.0g", "(2.0g)"));
    // Only the leading number counts, whatever follows it.
    EXPECT_THAT(enter(&NutriBox::AddPackData, {"7,5", "1.5e3", " -0.25", "12g of fat"}),
                ElementsAre("7kcal", "1500kj", "-0.3g", "12.0g"));
    std::string unformatted = "12.345";
    panel.AddPackData(unformatted);
    EXPECT_EQ(unformatted, "12.345");
    EXPECT_EQ(panel.Col3().lines().back(), "12.345");

    // The locale's decimal point.
    host.hostLocale = std::locale(std::locale::classic(), new Comma);
    EXPECT_EQ(panel.FormatValue("3.25", 3), "3,3g");
    EXPECT_EQ(panel.FormatValue("0.2", 1), "0kcal");
}

TEST_F(NutriBoxTest, OnlyANonBlankValuePrints) {
    panel.ClearLines();
    EXPECT_TRUE(print().empty());
    EXPECT_EQ(rectangles, 0u);
    std::string spaces = "  ";
    panel.Add100Data(spaces);
    EXPECT_TRUE(print().empty());
    std::string twelve = "12";
    panel.AddPackData(twelve);
    EXPECT_FALSE(print().empty());

    // A layout without rows formats nothing, so its values never count.
    panel.setLayout(5);
    EXPECT_EQ(panel.Col1().LineCount(), 0);
    panel.ClearLines();
    std::string value = "12";
    panel.Add100Data(value, true);
    EXPECT_EQ(value, "");
    EXPECT_EQ(panel.Col2().LineCount(), 1);
    EXPECT_FALSE(panel.hasData());
}

// Every value prints in its row: the three columns share one font and one pitch.
TEST_F(NutriBoxTest, PrintedRowsLineUpAcrossTheColumns) {
    panel.ClearLines();
    enter(&NutriBox::Add100Data,
          {"1827", "437", "10.2", "61.3", "21.5", "15.8", "3.1", "6.9", "0.05"});
    enter(&NutriBox::AddPackData,
          {"822", "197", "4.6", "27.6", "9.7", "7.1", "1.4", "3.1", "0.02"});
    panel.setAutoRefresh(false); // a print lays out fully all the same
    const std::vector<Drawn> drawn = print();
    std::map<std::string, Drawn> at;
    for (const Drawn& d : drawn) at.emplace(d.text, d);
    const Lines names{"ENERGY", "PROTEIN", "CARBOHYDRATE", "(of which sugars)"};
    const Lines per100{"1827kcal", "10.2g", "61.3g", "(21.5g)"};
    const Lines perPack{"822kcal", "4.6g", "27.6g", "(9.7g)"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(at.count(names[i]) && at.count(per100[i]) && at.count(perPack[i])) << i;
        EXPECT_EQ(at[per100[i]].y, at[names[i]].y) << names[i];
        EXPECT_EQ(at[perPack[i]].y, at[names[i]].y) << names[i];
        EXPECT_EQ(at[per100[i]].font, at[names[i]].font) << names[i];
        // The columns keep their order and their place on the label.
        EXPECT_LT(at[names[i]].x, at[per100[i]].x);
        EXPECT_LT(at[per100[i]].x, at[perPack[i]].x);
        EXPECT_GT(at[names[i]].x, 500); // inside the panel at (500, 700)
        EXPECT_LT(at[perPack[i]].x, 4500);
        EXPECT_GT(at[names[i]].y, 700 + 786);
    }
    EXPECT_TRUE(at.count("Nutritional Information") && at.count("Per Pack"));
    EXPECT_LT(at["Nutritional Information"].y, at["Per Pack"].y);
    EXPECT_LT(at["Per Pack"].y, at["ENERGY"].y);
    // The children were placed by the worked geometry of a 4000 x 3000 panel.
    EXPECT_EQ(panel.Col3Name().PLeft(), panel.frameOf(NutriCell::PerPack).left);
    EXPECT_EQ(panel.Col2().PTop(), panel.Col1().PTop());
}

TEST_F(NutriBoxTest, AnEmptyPanelDrawsOnlyItsFrame) {
    for (auto [w, h] : {std::pair{0, 3000}, std::pair{4000, 0}}) {
        panel.setPWidth(w);
        panel.setPHeight(h);
        EXPECT_TRUE(print().empty()) << w << " x " << h;
        EXPECT_EQ(rectangles, 2u); // the fill, then the border
    }
    // Too low for its rows: the rows shrink, nothing breaks.
    panel.setPWidth(4000);
    panel.setPHeight(90);
    print();
}

TEST_F(NutriBoxTest, ChildMouseEventsArriveAtThePanelsPoint) {
    print();
    const CellFrame& cell = panel.frameOf(NutriCell::per100data);
    panel.Col2().onMouseDown(1, 0, 10, 20);
    panel.Col2().onMouseUp(1, 0, 10, 20);
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].name, "MouseDown");
    EXPECT_EQ(events.events[0].args[2], Variant(static_cast<float>(10 + cell.left)));
    EXPECT_EQ(events.events[0].args[3], Variant(static_cast<float>(20 + cell.top)));
    EXPECT_EQ(events.events[1].name, "MouseUp");
    EXPECT_EQ(events.events[1].args[2], Variant(10.0f));
}

// What smmain lists as a property's default is what a new panel holds.
TEST_F(NutriBoxTest, ANewPanelIsNotInDesignModeAsItsMembersList) {
    NutriBox fresh{host};
    EXPECT_FALSE(fresh.designmode());
    for (const MemberInfo& m : fresh.members()) {
        if (m.name == "designmode") {
            EXPECT_EQ(m.defaultValue, Variant(false));
        }
    }
}

TEST_F(NutriBoxTest, TheFrameShowsTheFocusOfThePanelOrItsPerPackCell) {
    const auto framePen = [&] {
        const auto page = test::TwipContext::trace();
        panel.SetUpArea(page, false, false);
        const std::string text = gdi::GetTrace(page)->named("Rectangle").back().text;
        return text.substr(0, text.find(' '));
    };
    const std::string solid = framePen();
    EXPECT_EQ(solid, "pen=0/1/0");
    panel.Col3Name().onGotFocus();
    EXPECT_EQ(framePen(), "pen=2/1/0"); // dotted: the header cell's focus is the panel's
    panel.Col3Name().onLostFocus();
    EXPECT_EQ(framePen(), solid);
    panel.Col2Name().onGotFocus(); // another cell's focus is its own
    EXPECT_EQ(framePen(), solid);
    panel.onGotFocus();
    panel.setIsSelected(true);
    EXPECT_EQ(framePen(), "pen=3/1/0");
    panel.onLostFocus();
    EXPECT_EQ(framePen(), "pen=1/1/0");
}

TEST_F(NutriBoxTest, PropertiesPersistAndReachTheChildren) {
    panel.setFontMinimum(8);
    panel.setLayout(Layouts::ShortList);
    panel.setOrientation(orientations::Up);
    panel.setLineSpacing(linespacings::LCentred);
    panel.setTextColor(0x0000FF);
    EXPECT_EQ(panel.Col2().orientation(), orientations::Up);
    EXPECT_EQ(panel.Col3().LineSpacing(), linespacings::LCentred);
    EXPECT_EQ(panel.heading().TextColor(), 0x0000FF);
    PropertyBag bag;
    panel.WriteProperties(bag);

    NutriBox loaded(host);
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.storedFontMinimum(), 8);
    EXPECT_EQ(loaded.Layout(), Layouts::ShortList);
    EXPECT_EQ(loaded.orientation(), orientations::Up);
    EXPECT_EQ(loaded.LineSpacing(), linespacings::LCentred);
    EXPECT_EQ(loaded.Col1().LineSpacing(), linespacings::LCentred);
    EXPECT_EQ(loaded.TextColor(), 0x0000FF);
    EXPECT_EQ(loaded.Col1().LineCount(), 5); // the samples of its layout
    EXPECT_TRUE(loaded.hasData());

    // Col2 is the column itself; assigning the heading replaces its line and is logged.
    Variant col2 = loaded.getProperty("Col2");
    EXPECT_EQ(col2.toObject().value(), static_cast<Object*>(&loaded.Col2()));
    loaded.setProperty("heading", Variant("Nutrition"));
    EXPECT_THAT(loaded.heading().lines(), ElementsAre("Nutrition"));
}

namespace {

constexpr std::string_view granola =
    R"({"energy_kj": 1850, "energy_kcal": 441, "fat": 16.2, "saturates": 3.1,
        "carbohydrate": 61.5, "sugars": 18.4, "fibre": 7.6, "protein": 9.8, "salt": 0.25,
        "portion_g": 45, "portions_per_pack": 11})";

} // namespace

TEST_F(NutriBoxTest, TheEuLayoutPrintsTheRegulationsRowsPer100gPerPortionAndRi) {
    panel.setLayout(Layouts::EU1169);
    panel.SetNutrients(granola);
    EXPECT_THAT(panel.Col1().lines(),
                ElementsAre("Energy", "", "Fat", "of which saturates", "Carbohydrate",
                            "of which sugars", "Fibre", "Protein", "Salt"));
    EXPECT_THAT(panel.Col2().lines(), ElementsAre("1850 kJ", "441 kcal", "16 g", "3.1 g", "62 g",
                                                  "18 g", "7.6 g", "9.8 g", "0.25 g"));
    EXPECT_THAT(panel.Col3().lines(), ElementsAre("833 kJ", "198 kcal", "7.3 g", "1.4 g", "28 g",
                                                  "8.3 g", "3.4 g", "4.4 g", "0.11 g"));
    EXPECT_THAT(panel.RIData().lines(),
                ElementsAre("10%", "", "10%", "7%", "11%", "9%", "", "9%", "2%"));
    EXPECT_EQ(panel.Col3Name().Text(), "Per 45g portion");
    EXPECT_EQ(panel.RIName().Text(), "%RI*");

    const std::vector<Drawn> drawn = print();
    const auto find = [&](std::string_view text) {
        const auto it = std::find_if(drawn.begin(), drawn.end(),
                                     [&](const Drawn& d) { return d.text == text; });
        EXPECT_NE(it, drawn.end()) << text;
        return it == drawn.end() ? Drawn{} : *it;
    };
    find("*Reference intake of an average adult (8400 kJ/2000 kcal)");
    // Rows line up across the four columns, in the regulation's order down the table.
    EXPECT_NEAR(find("Fat").y, find("16 g").y, 1);
    EXPECT_NEAR(find("Fat").y, find("7.3 g").y, 1);
    EXPECT_LT(find("Fat").y, find("Salt").y);
    EXPECT_LT(find("16 g").x, find("7.3 g").x);
    EXPECT_LT(find("7.3 g").x, find("2%").x);
    EXPECT_LT(find("Salt").y, find("*Reference intake of an average adult (8400 kJ/2000 kcal)").y);
    // Every cell stays inside the panel.
    for (const CellFrame& f : panel.euGeometry().cells) {
        EXPECT_GE(f.left, 0);
        EXPECT_GE(f.top, 0);
        EXPECT_LE(f.left + f.width, 4000.5);
        EXPECT_LE(f.top + f.height, 3000.5);
    }
    // Every text keeps clear of the rules beside it ("10%" touched the column's rule), in
    // every orientation; the texts widths are along the reading direction.
    for (const std::int16_t o :
         {orientations::Normal, orientations::down, orientations::UpSideDown, orientations::Up}) {
        panel.setOrientation(o);
        print();
        const bool turned = o == orientations::down || o == orientations::Up;
        const EuTableGeometry& g = panel.euGeometry();
        for (std::size_t i = 0; i < euCellCount; ++i) {
            const CellFrame& cell = g.cells[i];
            const CellFrame& text = g.texts[i];
            const double cellFrom = turned ? cell.top : cell.left;
            const double cellTo = cellFrom + (turned ? cell.height : cell.width);
            const double textFrom = turned ? text.top : text.left;
            const double textTo = textFrom + (turned ? text.height : text.width);
            EXPECT_GE(textFrom - cellFrom, EuTableGeometry::overlap + 10) << o << " " << i;
            EXPECT_GE(cellTo - textTo, EuTableGeometry::overlap + 10) << o << " " << i;
        }
    }
    panel.setOrientation(orientations::Normal);

    // Another layout keeps the values, declared as that layout's rows.
    panel.setLayout(Layouts::Fulllist);
    EXPECT_THAT(panel.Col2().lines(), ElementsAre("441kcal", "1850kj", "9.8g", "61.5g", "(18.4g)",
                                                  "16.2g", "(3.1g)", "7.6g", "0.1g"));
    EXPECT_EQ(panel.Col3().lines().front(), "198kcal");
}

// Each case printed a false figure before: a missing value as 0, an impossible one as given.
TEST_F(NutriBoxTest, SetNutrientsRefusesMissingAndImpossibleValuesForEachLayout) {
    struct Case {
        std::int16_t layout;
        std::string json;
        const char* named;
    };
    const Case cases[] = {
        // An EU table without sugars printed "<0.5 g".
        {Layouts::EU1169, R"({"fat": 3, "saturates": 1, "carbohydrate": 10, "protein": 2,
                              "salt": 0.1})",
         "sugars"},
        {Layouts::EU1169, "{}", "energy_kj or energy_kcal"},
        {Layouts::EU1169, R"({"fat": 3, "saturates": 1, "carbohydrate": 10, "sugars": 1,
                              "protein": 2, "salt": 0.1, "portion_g": 45})",
         "portions_per_pack"},
        {Layouts::Fulllist, R"({"fat": 3, "saturates": 1, "carbohydrate": 10, "sugars": 1,
                               "protein": 2, "salt": 0.1})",
         "fibre"},
        {Layouts::EU1169, R"({"fat": 150, "saturates": 200})", "$.fat: expected at most 100"},
        {Layouts::EU1169, R"({"fat": 50, "saturates": 60})", "$.saturates: 60 is more than"},
        {Layouts::EU1169, R"({"salt": 400})", "$.salt: expected at most 100"},
        {Layouts::EU1169, R"({"fat": 3, "fat": 30})", "$.fat: this key is given twice"},
        {Layouts::EU1169, "{\"fat\": " + std::string(100000, '[') + "}", "nested more than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 80));
        panel.setLayout(c.layout);
        panel.ClearLines();
        try {
            panel.SetNutrients(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const HostError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.named));
        }
        EXPECT_FALSE(panel.hasData());
    }
    // An explicit 0 is a value.
    panel.setLayout(Layouts::EU1169);
    panel.SetNutrients(R"({"fat": 0, "saturates": 0, "carbohydrate": 0, "sugars": 0,
                           "protein": 0, "salt": 0})");
    EXPECT_EQ(panel.Col2().lines().at(5), "<0.5 g");
}

TEST_F(NutriBoxTest, TheEuTableStatesThePortionsAndKeepsAHeaderTheHostSet) {
    panel.setLayout(Layouts::EU1169);
    panel.SetNutrients(granola);
    EXPECT_THAT(panel.Footnote().lines(),
                ElementsAre("*Reference intake of an average adult (8400 kJ/2000 kcal)",
                            "This pack contains 11 portions of 45g"));
    panel.setProperty("Col3Name", Variant("Per 45g serving"));
    panel.SetNutrients(granola);
    EXPECT_EQ(panel.Col3Name().Text(), "Per 45g serving");
    EXPECT_EQ(panel.perPortionHeader(), "Per 45g serving");
    // ClearLines empties the %RI column with the values: no sample percentages beside them.
    panel.ClearLines();
    EXPECT_EQ(panel.RIData().LineCount(), 0);
}

TEST_F(NutriBoxTest, APanelWithoutValuesOrTypeDoesNotPrint) {
    // The EU layout has samples to show where values go, never to print.
    panel.setLayout(Layouts::EU1169);
    EXPECT_THAT(panel.PrintProblem(0), ::testing::HasSubstr("no values"));
    EXPECT_TRUE(print().empty());
    panel.SetNutrients(granola);
    EXPECT_EQ(panel.PrintProblem(0), "");
    panel.setFontMaximum(-4);
    EXPECT_THAT(panel.PrintProblem(0), ::testing::HasSubstr("FontMaximum is -4 pt"));
}

TEST_F(NutriBoxTest, FormattedValuesRoundAsEnteredAndOverflowIsRefused) {
    panel.ClearLines();
    // Through single precision 8.45 was 8.4499998 and printed 8.4.
    EXPECT_THAT(enter(&NutriBox::Add100Data, {"1", "2", "8.45", "1.45", "0.05"}),
                ElementsAre("1kcal", "2kj", "8.5g", "1.5g", "(0.1g)"));
    for (const char* huge : {"1e39", "-1e39", "3.5e38"}) {
        std::string value = huge;
        try {
            panel.Add100Data(value, true);
            ADD_FAILURE() << huge << " accepted";
        } catch (const HostError& e) {
            EXPECT_EQ(e.number(), err::overflow) << huge;
        }
    }
    EXPECT_EQ(panel.Col2().LineCount(), 5);
    std::string largest = "3.4e38";
    EXPECT_NO_THROW(panel.AddPackData(largest, true));
}

TEST_F(NutriBoxTest, SetNutrientsRefusesBadValuesWholeAndKeepsTheTable) {
    panel.setLayout(Layouts::EU1169);
    panel.SetNutrients(granola);
    const Lines before = panel.Col2().lines();
    try {
        panel.SetNutrients(R"({"fat": 3, "salt": -1})");
        ADD_FAILURE() << "accepted a negative salt";
    } catch (const HostError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("$.salt"));
    }
    EXPECT_EQ(panel.Col2().lines(), before);
    // Without a portion: per 100 g only, no %RI column and no footnote printed.
    panel.SetNutrients(R"({"fat": 3, "saturates": 1, "carbohydrate": 10, "sugars": 2,
                           "protein": 2, "salt": 1.04})");
    EXPECT_EQ(panel.Col2().lines().back(), "1.0 g");
    const auto drawn = print();
    EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(),
                             [](const Drawn& d) { return d.text.starts_with("*Reference"); }));
}

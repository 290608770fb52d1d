/*
 * Tests the USNF nutrition facts panel in its classic form, filled by a 23-value caret list
 * through SetData, and in its 2016 form, filled from JSON through SetNutrients. Each print goes to
 * a tracing twip page; the fixture keys every drawn string by its text with its position and font
 * description and keeps all calls for filtering by operation name. widthOf measures a string in
 * Arial at a given height so right-aligned text can be checked exactly. Type sizes and spacing are
 * checked as fractions of the panel height, and refused input is checked to leave earlier values
 * standing.
 */
#include "nutrition/panels/USNF.h"

#include "framework/base/HostError.h"
#include "framework/gdi/TraceLog.h"
#include "support/RecordingHost.h"
#include "support/TwipContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

using namespace bw;
using ::testing::HasSubstr;

namespace {

// Twenty-three caret-separated values: index 0 is calories, 1 calories from fat, 21 the serving
// size text and 22 the servings per container.
const std::string cereal = "250^110^12g^3g^0g^30mg^470mg^31g^0g^5g^5g^4%^2%^20%^4%^18%^15%^10%^"
                           "20%^10%^0%^1 cup (228g)^2";

struct Drawn {
    std::string text;
    double x, y;
    std::string font;
    // The font description after the bar holds " h=" and a height; stoi reads the digits and stops
    // at the first non-digit.
    int height() const {
        const auto h = font.find(" h=");
        return std::stoi(font.substr(h + 3));
    }
};

class USNFTest : public ::testing::Test {
protected:
    USNFTest() {
        // No border, so the content starts at the page origin and the size numbers below are the
        // full 1200 x 1700.
        panel.setBorderStyle(BorderStyles::bsNone);
        panel.setPWidth(1200);
        panel.setPHeight(1700);
    }
    std::map<std::string, Drawn> print() {
        const auto page = test::TwipContext::trace();
        panel.LPrint(page);
        const TraceLog& log = *gdi::GetTrace(page);
        calls = log.calls();
        std::map<std::string, Drawn> out;
        for (const TraceCall& c : log.named("TextOut")) {
            const auto bar = c.text.rfind('|');
            // args[0] and args[1] are the x and y passed to TextOut; emplace keeps only the first
            // drawing of a repeated string.
            out.emplace(c.text.substr(0, bar),
                        Drawn{c.text.substr(0, bar), c.args[0], c.args[1], c.text.substr(bar + 1)});
        }
        return out;
    }
    // Filters the calls saved by the most recent print().
    std::vector<TraceCall> named(std::string_view op) const {
        std::vector<TraceCall> out;
        for (const TraceCall& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    int widthOf(const std::string& text, int height, bool bold) {
        const auto page = test::TwipContext::trace();
        LOGFONT f;
        f.lfHeight = height;
        // Weight 700 for bold, 0 for the default weight, to match how the panel draws names and
        // values.
        f.lfWeight = bold ? 700 : 0;
        f.lfFaceName = "Arial";
        const HFONT font = gdi::CreateFontIndirect(f);
        gdi::SelectObject(page, font);
        SIZE size{};
        gdi::GetTextExtentPoint32(page, text, &size);
        // The stock font is selected back before the created font is deleted.
        gdi::SelectObject(page, gdi::GetStockObject(SYSTEM_FONT));
        gdi::DeleteObject(font);
        return size.cx;
    }

    test::RecordingHost host;
    // Declared after the host it is built with, so it is destroyed before the host.
    USNF panel{host};
    std::vector<TraceCall> calls;
};

} // namespace

TEST_F(USNFTest, SizesAreFractionsOfTheHeight) {
    panel.SetData(cereal);
    auto drawn = print();
    // 1700 / 13.08 = 129.97, drawn as 130.
    EXPECT_EQ(drawn["Nutrition Facts"].height(), 130); // 1700 / 13.08
    EXPECT_EQ(drawn["Nutrition Facts"].y, 0);
    EXPECT_EQ(drawn["Serving Size: 1 cup (228g)"].y, 130);
    // Serving per container is one row pitch below: 130 + 1700 / 21.25 = 130 + 80 = 210.
    EXPECT_EQ(drawn["Serving Per Container: 2"].y, 210); // one row pitch of 1700 / 21.25 on
    EXPECT_EQ(drawn["Serving Size: 1 cup (228g)"].x, panel.margin());
    EXPECT_EQ(panel.margin(), 40);  // 1700 / 42.5
    EXPECT_EQ(panel.right(), 1140); // 1200 - 2 x 30

    // A border takes 60 twips off both sides and moves the content 30 in.
    panel.setBorderStyle(BorderStyles::bsSingleline);
    drawn = print();
    // The border leaves 1700 - 60 = 1640 of height: 1640 / 13.08 = 125.4, drawn as 125.
    EXPECT_EQ(drawn["Nutrition Facts"].height(), 125); // 1640 / 13.08
    const std::vector<TraceCall> shifts = named("OffsetWindowOrgEx");
    ASSERT_GE(shifts.size(), 2u);
    // The second window-origin shift moves drawing 30 twips in on both axes for the border.
    EXPECT_EQ(shifts[1].args, (std::vector<double>{-30, -30}));
}

TEST_F(USNFTest, TheCerealPanelPutsEveryValueInItsPlace) {
    panel.SetData(cereal);
    auto drawn = print();
    const int right = panel.right();
    const auto endsAtRight = [&](const std::string& text, bool bold) {
        const Drawn& d = drawn.at(text);
        EXPECT_EQ(d.x + widthOf(text, d.height(), bold), right) << text;
    };
    ASSERT_TRUE(drawn.count("Calories") && drawn.count(" 250"));
    // The calorie value starts right after the bold "Calories" measured at 80 twips.
    EXPECT_EQ(drawn[" 250"].x, panel.margin() + widthOf("Calories", 80, true));
    EXPECT_EQ(drawn[" 250"].y, drawn["Calories"].y);
    endsAtRight("Calories from Fat 110", false);
    EXPECT_EQ(drawn["Calories from Fat 110"].y, drawn["Calories"].y);
    // Total fat: the amount after the bold name, the percent on the right of the same row.
    ASSERT_TRUE(drawn.count("Total Fat") && drawn.count(" 12g") && drawn.count("18%"));
    EXPECT_EQ(drawn[" 12g"].y, drawn["Total Fat"].y);
    EXPECT_EQ(drawn["18%"].y, drawn["Total Fat"].y);
    endsAtRight("18%", true);
    EXPECT_EQ(drawn["Saturated Fat"].x, panel.indent());
    // Vitamins: the middle dot after the value, the bullet at mid-width, Vitamin C on the right.
    ASSERT_TRUE(drawn.count("Vitamin A 4%\u00B7") && drawn.count("\u2022"));
    // The bullet sits at mid-width, 1200 / 2.
    EXPECT_EQ(drawn["\u2022"].x, 600);
    EXPECT_EQ(drawn["\u2022"].y, drawn["Vitamin A 4%\u00B7"].y);
    endsAtRight("Vitamin C 2%", false);
    EXPECT_TRUE(drawn.count("calorie diet"));
    // Twelve rules and three bars.
    EXPECT_EQ(named("LineTo").size(), 12u);
    // The frame draws two rectangles, so the three bars bring the count to five.
    EXPECT_EQ(named("Rectangle").size(), 2u + 3u); // the frame's two, then the bars
}

TEST_F(USNFTest, TurnedUpTheRulesRunUpThePanel) {
    panel.setOrientation(orientations::Up);
    panel.SetData(cereal);
    auto drawn = print();
    // Turned, the reading width is the control's height.
    const std::vector<TraceCall> from = named("MoveToEx");
    const std::vector<TraceCall> to = named("LineTo");
    ASSERT_FALSE(from.empty());
    for (std::size_t i = 0; i < from.size(); ++i) {
        // Every rule keeps one x from start to end, so it runs vertically on the page.
        EXPECT_EQ(from[i].args[0], to[i].args[0]);
        // Turned up, reading distances are measured from the bottom edge: a rule runs from y =
        // 1700 - margin to y = 1700 - right.
        EXPECT_EQ(from[i].args[1], 1700 - panel.margin());
        EXPECT_EQ(to[i].args[1], 1700 - panel.right());
    }
    // An escapement of 900 tenths of a degree turns the text a quarter turn.
    EXPECT_THAT(drawn["Nutrition Facts"].font, HasSubstr("esc=900"));
    EXPECT_EQ(drawn["Nutrition Facts"].x, 0);
    EXPECT_EQ(drawn["Nutrition Facts"].y, 1700 - panel.margin());
}

TEST_F(USNFTest, TooFewValuesAreRefusedWholeAndAnEmptyPanelDrawsItsFrame) {
    panel.SetData(cereal);
    // Empty, two values, and twenty-two values (the servings count missing) are each refused.
    for (const std::string bad : {"", "250^110",
                                  "250^110^12g^3g^0g^30mg^470mg^31g^0g^5g^5g^4%^2%^"
                                  "20%^4%^18%^15%^10%^20%^10%^0%^1 cup"}) {
        try {
            panel.SetData(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const HostError& e) {
            EXPECT_EQ(e.number(), err::subscriptOutOfRange);
            EXPECT_THAT(e.what(), HasSubstr("needs 23 values"));
        }
    }
    // The refused lists left the cereal values in place.
    EXPECT_EQ(panel.values()[22], "2");
    EXPECT_EQ(panel.values()[21], "1 cup (228g)");
    // Values past the twenty-third are ignored.
    panel.SetData(cereal + "^extra");
    EXPECT_EQ(panel.values()[22], "2");

    // At zero width no text is drawn but the frame's two rectangles still are.
    panel.setPWidth(0);
    EXPECT_TRUE(print().empty());
    EXPECT_EQ(named("Rectangle").size(), 2u);
}

TEST_F(USNFTest, ValuesArriveAsSingleLinesWithoutControlCharacters) {
    std::string data = cereal;
    // Both the newline inside a value and the trailing tab are stored as spaces, giving "1 cup
    // (228g)" and "2 ".
    data.replace(data.find("1 cup"), 5, "1\ncup");
    panel.SetData(data + "\t");
    EXPECT_EQ(panel.values()[21], "1 cup (228g)");
    EXPECT_EQ(panel.values()[22], "2 ");
}

// A saved value the panel cannot read is shown to the person loading the label, and the rest
// of the label still loads; a plain line box only logs it.
TEST_F(USNFTest, AnUnreadableSavedValueIsShownAndLoadingGoesOn) {
    PropertyBag bag;
    bag.set("orientation", Variant(std::string("sideways")));
    bag.set("textcolor", Variant(std::int32_t{255}));
    NLineBox box{host};
    // The same bag goes to the panel and to a plain NLineBox; both drop the unreadable
    // orientation, keep Normal, and still read the text colour stored after it.
    for (NLineBox* e : {static_cast<NLineBox*>(&panel), &box}) {
        host.messageBoxes.clear();
        e->ReadProperties(bag);
        EXPECT_EQ(e->orientation(), orientations::Normal);
        EXPECT_EQ(e->TextColor(), 255);
        if (e == &panel) {
            ASSERT_EQ(host.messageBoxes.size(), 1u);
            EXPECT_THAT(host.messageBoxes[0].text, ::testing::StartsWith("Error: Type mismatch"));
            EXPECT_EQ(host.messageBoxes[0].buttons, msgbox::okOnly);
        } else {
            EXPECT_TRUE(host.messageBoxes.empty());
        }
    }
}

namespace {

// Values per 100 g with a 55 g portion; each printed amount is the value x 0.55, rounded.
constexpr std::string_view granolaValues =
    R"j({"energy_kcal": 441, "fat": 16.2, "saturates": 3.1, "trans_fat": 0.05,
        "cholesterol_mg": 5, "sodium_mg": 100, "carbohydrate": 61.5, "sugars": 18.4,
        "added_sugars": 12, "fibre": 7.6, "protein": 9.8, "vitamin_d_mcg": 0,
        "calcium_mg": 50, "iron_mg": 3.6, "potassium_mg": 380, "portion_g": 55,
        "portion_text": "2/3 cup (55g)", "portions_per_pack": 8})j";

} // namespace

TEST_F(USNFTest, The2016PanelPrintsItsRowsInOrderWithRoundedValues) {
    panel.setPWidth(4300);  // 75.9 mm
    // 6900 twips is 345 pt of height, giving the 8.7 pt body type the comment cites.
    panel.setPHeight(6900); // 121.7 mm: body type 8.7 pt
    panel.setFormat(USNFFormats::Rule2016);
    panel.SetNutrients(granolaValues);
    const auto drawn = print();
    std::vector<std::pair<double, std::string>> byHeight;
    for (const auto& [text, d] : drawn) byHeight.emplace_back(d.y, text);
    std::sort(byHeight.begin(), byHeight.end());
    std::vector<std::string> order;
    for (const auto& [y, text] : byHeight) order.push_back(text);
    const std::vector<std::string> expected{"Nutrition Facts", "8 servings per container",
                                            "Serving size",    "Calories",
                                            "Total Fat",       "Saturated Fat",
                                            "Trans Fat",       "Cholesterol",
                                            "Sodium",          "Total Carbohydrate",
                                            "Dietary Fiber",   "Total Sugars",
                                            "Includes 7g ",    "Protein",
                                            "Vitamin D 0mcg",  "Calcium 30mg",
                                            "Iron 2mg",        "Potassium 210mg"};
    std::size_t next = 0;
    // Walks the texts top to bottom and advances through expected on each match, so other texts
    // may fall between but the expected ones must appear in this order.
    for (const std::string& t : order)
        if (next < expected.size() && t == expected[next]) ++next;
    EXPECT_EQ(next, expected.size())
        << "stopped before " << expected[std::min(next, expected.size() - 1)];
    // The rule above "Includes 7g Added Sugars" starts where its text does, not at the margin.
    const double includes = drawn.at("Includes 7g ").y;
    double ruleAbove = -1, ruleLeft = 0, leftmost = 1e9;
    for (const TraceCall& c : named("MoveToEx")) {
        leftmost = std::min(leftmost, double(c.args[0]));
        // Keeps the lowest rule start still above the "Includes" row, which is the rule directly
        // over it.
        if (c.args[1] < includes && c.args[1] > ruleAbove) {
            ruleAbove = c.args[1];
            ruleLeft = c.args[0];
        }
    }
    EXPECT_NEAR(ruleLeft, drawn.at("Includes 7g ").x, 2);
    // That rule starts more than 100 twips right of the leftmost rule, so it is indented with its
    // text.
    EXPECT_GT(ruleLeft, leftmost + 100);
    // Rounded per portion: fat 16.2 x 0.55 = 8.91 prints 9g, sodium 100 x 0.55 = 55mg, sugars 18.4
    // x 0.55 = 10.12 prints 10g, protein 9.8 x 0.55 = 5.39 prints 5g.
    for (const char* t : {"240",   "2/3 cup (55g)",
                          " 9g",   "12%",
                          " 1.5g", "8%",
                          " 0g",   " less than 5mg",
                          "1%",    " 55mg",
                          "2%",    " 38g",
                          " 4g",   "14%",
                          " 10g",  "Added Sugars",
                          " 5g",   "0%",
                          "4%",    "10%"})
        EXPECT_TRUE(drawn.contains(t)) << t;
    for (const auto& [text, d] : drawn) {
        EXPECT_EQ(text.find("Calories from Fat"), std::string::npos);
        EXPECT_EQ(text.find("Vitamin A"), std::string::npos);
        EXPECT_EQ(text.find("Vitamin C"), std::string::npos);
    }
    // "Nutrition Facts" is the largest type, "Calories" at least 16 pt.
    int largest = 0;
    for (const auto& [text, d] : drawn) largest = std::max(largest, d.height());
    EXPECT_EQ(drawn.at("Nutrition Facts").height(), largest);
    // An empty problem string means the panel can print at this size.
    EXPECT_EQ(panel.PrintProblem(0), "");
    const USNFTypeSizes t = panel.typeSizes();
    EXPECT_GE(t.calories, 16);
    EXPECT_GE(t.body, 8);
    EXPECT_GE(t.footnote, 6);
    // The classic panel takes the same values.
    EXPECT_EQ(panel.values()[0], "240");
    EXPECT_EQ(panel.values()[1], "80"); // 8.91 g of fat × 9 = 80.2 calories from fat
    EXPECT_EQ(panel.values()[21], "2/3 cup (55g)");
}

TEST_F(USNFTest, ALongServingSizeShrinksToStayClearOfItsLabelAndOneServingIsSingular) {
    panel.setPWidth(4900);
    panel.setPHeight(6900);
    panel.setFormat(USNFFormats::Rule2016);
    std::string values(granolaValues);
    // A serving size long enough that it must shrink to fit between its label and the edge.
    values.replace(values.find("2/3 cup (55g)"), 13, "2/3 cup prepared with milk (55g dry mix)");
    values.replace(values.find("\"portions_per_pack\": 8"), 22, "\"portions_per_pack\": 1");
    panel.SetNutrients(values);
    auto drawn = print();
    ASSERT_TRUE(drawn.contains("2/3 cup prepared with milk (55g dry mix)"));
    EXPECT_TRUE(drawn.contains("1 serving per container"));
    const Drawn& label = drawn.at("Serving size");
    const Drawn& serving = drawn.at("2/3 cup prepared with milk (55g dry mix)");
    // The serving text starts after the bold label and ends within the 4900-twip width.
    EXPECT_GE(serving.x, label.x + widthOf("Serving size", label.height(), true));
    EXPECT_LE(serving.x + widthOf(serving.text, serving.height(), true), 4900);
    EXPECT_LT(serving.height(), label.height());
    EXPECT_EQ(panel.PrintProblem(0), "");
    // Narrower, the type it would need is under the floor: the panel does not print.
    panel.setPWidth(4300);
    // At 4300 the shrunken serving size would fall under its type floor, and the problem quotes
    // it.
    EXPECT_THAT(panel.PrintProblem(0), HasSubstr("the serving size \"2/3 cup prepared"));
}

TEST_F(USNFTest, APanelTooSmallForTheTypeFloorsCannotPrint) {
    panel.setFormat(USNFFormats::Rule2016);
    panel.SetNutrients(granolaValues);
    panel.setPWidth(2800);
    panel.setPHeight(4000);
    // 2800 x 4000 is too small for the Calories and nutrient type floors; the message states the
    // 8.0 pt minimum.
    const std::string problem = panel.PrintProblem(0);
    EXPECT_THAT(problem, HasSubstr("Calories type"));
    EXPECT_THAT(problem, HasSubstr("nutrient type"));
    EXPECT_THAT(problem, HasSubstr("at least 8.0 pt"));
    // The classic panel keeps printing at any size.
    panel.setFormat(USNFFormats::Classic);
    EXPECT_EQ(panel.PrintProblem(0), "");
}

TEST_F(USNFTest, BadNutrientsAreRefusedAndTheFormatIsSaved) {
    panel.SetData(cereal);
    // A string where a number is expected is refused.
    EXPECT_THROW(panel.SetNutrients(R"({"fat": "lots"})"), HostError);
    // Without sodium the panel printed "Sodium 0mg 0%".
    std::string noSodium(granolaValues);
    // Removes the 18 characters of the sodium entry, leaving no sodium_mg or salt.
    noSodium.replace(noSodium.find("\"sodium_mg\": 100, "), 18, "");
    panel.setFormat(USNFFormats::Rule2016);
    try {
        panel.SetNutrients(noSodium);
        ADD_FAILURE() << "accepted a panel without sodium";
    } catch (const HostError& e) {
        EXPECT_THAT(e.what(), HasSubstr("sodium_mg (or salt)"));
    }
    panel.setFormat(USNFFormats::Classic);
    // After both refusals the classic values are still the cereal's, so nothing was applied.
    EXPECT_EQ(panel.values()[0], "250");
    panel.setFormat(USNFFormats::Rule2016);
    PropertyBag bag;
    panel.WriteProperties(bag);
    USNF loaded{host};
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.Format(), USNFFormats::Rule2016);
}

#include "text/TextFitter.h"

#include "framework/base/Utf8.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/TraceLog.h"
#include "framework/gdi/UniqueGdiObject.h"
#include "support/TwipContext.h"
#include "text/ClearZone.h"
#include "text/LineBreaking.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace bw;

namespace {

using Lines = std::vector<std::string>;

const std::string ingredients =
    "Ingredients: wheat flour, sugar, palm oil, whey powder (milk), salt, raising agents "
    "(sodium bicarbonate), emulsifier (soya lecithin).";

TextLayout fit(HDC hdc, const AutoTextSettings& settings, std::string_view text,
               RECT area = {0, 0, 4000, 1500}) {
    TextLayout layout;
    TextFitter(settings).reformat(hdc, area, text, layout);
    return layout;
}

AutoTextSettings with(std::int16_t o) {
    AutoTextSettings s;
    s.orientation = o;
    return s;
}

// Whether `text` fits `layout`'s lines at height h, asked directly of the fit test at that one
// height: the font made and measured here, the line count from the height alone.
bool fitsAt(HDC hdc, const TextLayout& layout, const std::string& text, int h, bool singleLine) {
    LOGFONT font = layout.font;
    font.lfHeight = h;
    const UniqueGdiObject made(gdi::CreateFontIndirect(font));
    const HGDIOBJ previous = gdi::SelectObject(hdc, made.get());
    const int maxLines = singleLine ? 1 : layout.layoutHeight / h;
    int fit = 0;
    std::vector<int> extents;
    gdi::GetTextExtentExPoint(hdc, text, maxLines * layout.layoutWidth, &fit, &extents, nullptr);
    gdi::SelectObject(hdc, previous);
    std::u32string codePoints;
    for (std::size_t pos = 0; pos < text.size();) codePoints += utf8::next(text, pos);
    const BreakSet set(U" ");
    return fitsOK({codePoints, extents, &set, layout.layoutWidth}, maxLines, fit, h).has_value();
}

} // namespace

// Expected values are the layout of Liberation Sans (the metric twin of Arial) in a 4000 × 1500
// area with the default border: 3940 × 1440 inside it. Checked by eye: every line fits and the
// next word would not.
TEST(TextFitter, FitsRealLabelTextsInEveryOrientation) {
    struct Case {
        std::string text;
        int wideHeight; // Normal and UpSideDown: lines 3940 long
        Lines wide;
        int tallHeight; // down and Up: lines 1440 long
        Lines tall;
    } cases[] = {
        {"Strawberry Jam", 720, {"Strawberry", "Jam"}, 332, {"Strawberry", "Jam"}},
        {"Best before end: see lid",
         720,
         {"Best before", "end: see lid"},
         516,
         {"Best", "before", "end:", "see", "lid"}},
        {"Keep refrigerated\r\nbelow 5°C",
         569,
         {"Keep refrigerated", "below 5°C"},
         298,
         {"Keep", "refrigerated", "below 5°C"}},
        {ingredients,
         288,
         {"Ingredients: wheat flour, sugar,", "palm oil, whey powder (milk), salt,",
          "raising agents (sodium", "bicarbonate), emulsifier (soya", "lecithin)."},
         263,
         {"Ingredients:", "wheat flour,", "sugar, palm", "oil, whey", "powder", "(milk), salt,",
          "raising", "agents", "(sodium", "bicarbonate),", "emulsifier", "(soya", "lecithin)."}},
    };
    const int escapements[] = {0, 2700, 1800, 900};
    const auto trace = test::TwipContext::trace();
    for (const Case& c : cases) {
        for (std::int16_t o = orientations::Normal; o <= orientations::Up; ++o) {
            const bool tall = o == orientations::down || o == orientations::Up;
            const TextLayout layout = fit(trace, with(o), c.text);
            EXPECT_EQ(layout.fittedHeight, tall ? c.tallHeight : c.wideHeight)
                << c.text << " orientation " << o;
            EXPECT_EQ(layout.lines, tall ? c.tall : c.wide) << c.text << " orientation " << o;
            EXPECT_EQ(layout.layoutWidth, tall ? 1440 : 3940);
            EXPECT_EQ(layout.font.lfEscapement, escapements[o]);
        }
    }
}

TEST(TextFitter, DesignViewAndPrinterBreakAlike) {
    const auto trace = test::TwipContext::trace();
    const auto printer = test::TwipContext::printer(600);
    for (const std::string& text : {ingredients, std::string("Strawberry Jam")}) {
        const TextLayout a = fit(trace, {}, text);
        const TextLayout b = fit(printer, {}, text);
        EXPECT_EQ(a.fittedHeight, b.fittedHeight) << text;
        EXPECT_EQ(a.lines, b.lines) << text;
    }
}

TEST(TextFitter, NormalisesTheTextFirst) {
    struct Case {
        const char* why;
        std::string text;
        bool singleLine;
        bool useBestFit;
        Lines lines;
    } cases[] = {
        {"author's break kept", "a\r\nb", false, false, {"a", "b"}},
        {"best fit chooses the breaks", "a\r\nb", false, true, {"a b"}},
        {"single line", "a\r\nb", true, false, {"a b"}},
        {"breaks at the ends dropped", "\r\n\r\na\r\n\n", false, false, {"a"}},
        {"best fit squeezes spaces", "a  \r\n  b", false, true, {"a b"}},
        {"only line breaks", "\r\n\r\n\n", false, false, {""}},
    };
    const auto trace = test::TwipContext::trace();
    for (const Case& c : cases) {
        AutoTextSettings s;
        s.singleLine = c.singleLine;
        s.useBestFit = c.useBestFit;
        EXPECT_EQ(fit(trace, s, c.text).lines, c.lines) << c.why;
    }
}

TEST(TextFitter, SingleLineIsLimitedByTheWidth) {
    const auto trace = test::TwipContext::trace();
    AutoTextSettings s;
    s.singleLine = true;
    const TextLayout layout = fit(trace, s, ingredients);
    EXPECT_EQ(layout.lines, Lines{ingredients});
    EXPECT_EQ(layout.maxLines, 1);
    EXPECT_LT(layout.fittedHeight, 200);
}

TEST(TextFitter, ClearZoneShrinksTheLayout) {
    struct Case {
        const char* clearZone;
        int twips;
    } cases[] = {
        {"10%", 100}, {"150", 150}, {"abc", 0},
        {"%", 0},     {"-5%", 0},   {"-5", 0},
        {"0", 0},     {"", 0},      {"1e400", 1'000'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clearZoneTwips(c.clearZone, 2000), c.twips) << c.clearZone;

    const auto trace = test::TwipContext::trace();
    AutoTextSettings s;
    s.bordered = false;
    s.clearZone = "10%";
    const TextLayout layout = fit(trace, s, "Strawberry Jam", {0, 0, 4000, 2000});
    EXPECT_EQ(layout.clearZone, 100);
    EXPECT_EQ(layout.layoutHeight, 1800);
    EXPECT_EQ(layout.layoutWidth, 4000); // back to the full width after breaking
    s.clearZone = "1e400";
    EXPECT_EQ(fit(trace, s, "Strawberry Jam").lines, Lines{""});
}

TEST(TextFitter, AWordTooLongForTheAreaCutsTheText) {
    const auto trace = test::TwipContext::trace();
    AutoTextSettings s;
    s.fontMinimum = 200;
    const TextLayout layout =
        fit(trace, s, "Contains nuts Pneumonoultramicroscopicsilicovolcanoconiosis here",
            {0, 0, 2000, 600});
    EXPECT_EQ(layout.fittedHeight, 200);
    EXPECT_EQ(layout.lines, (Lines{"Contains nuts", ""}));
}

TEST(TextFitter, HostileInputsEndCleanly) {
    struct Case {
        const char* why;
        std::string text;
        RECT area;
        int fontMinimum = 1;
        int fontMaximum = 8640;
        Lines lines;
    } cases[] = {
        {"empty", "", {0, 0, 4000, 1500}, 1, 8640, {""}},
        {"no area", "abc", {0, 0, 0, 0}, 1, 8640, {""}},
        {"one twip", "abc", {0, 0, 61, 61}, 1, 8640, {"abc"}},
        {"inverted area", "abc", {4000, 1500, 0, 0}, 1, 8640, {""}},
        {"minimum above maximum", "abc", {0, 0, 4000, 1500}, 500, 100, {"abc"}},
        {"a 100,000-character word",
         std::string(100'000, 'w'),
         {0, 0, 4000, 1500},
         1,
         8640,
         {"w", ""}},
    };
    const auto trace = test::TwipContext::trace();
    const HGDIOBJ ownFont = gdi::GetCurrentObject(trace, OBJ_FONT);
    for (const Case& c : cases) {
        AutoTextSettings s;
        s.fontMinimum = c.fontMinimum;
        s.fontMaximum = c.fontMaximum;
        EXPECT_EQ(fit(trace, s, c.text, c.area).lines, c.lines) << c.why;
        EXPECT_EQ(gdi::GetCurrentObject(trace, OBJ_FONT), ownFont) << c.why;
    }
}

TEST(TextFitter, AFaceNameBeyond32CharactersFailsBeforeAnyFontIsMade) {
    const auto trace = test::TwipContext::trace();
    const HGDIOBJ ownFont = gdi::GetCurrentObject(trace, OBJ_FONT);
    AutoTextSettings s;
    s.font.name = std::string(40, 'F');
    TextLayout layout;
    layout.lines = {"old"};
    EXPECT_THROW(TextFitter(s).reformat(trace, {0, 0, 4000, 1500}, "abc", layout),
                 std::length_error);
    EXPECT_EQ(layout.lines, Lines{""});
    EXPECT_EQ(gdi::GetCurrentObject(trace, OBJ_FONT), ownFont);
    s.font.name = std::string(32, 'F');
    EXPECT_NO_THROW(TextFitter(s).reformat(trace, {0, 0, 4000, 1500}, "abc", layout));
}

// The chosen height fits, and no height above it fits but, at most, the next twip: asked of the
// fit test at each height alone, not through the search. The first bisection stops when its
// bounds meet without trying that last height, so about one layout in seven settles one twip
// (1/20 point) below the largest that fits; never more, in 1440 layouts of these texts on
// boxes from 300 x 200 to 9000 x 4000 twips. Label files were designed with those layouts.
TEST(TextFitter, TheChosenHeightIsTheLargestThatFitsToATwip) {
    struct Case {
        std::string text;
        RECT area;
        bool singleLine = false;
    } cases[] = {
        {"Strawberry Jam", {0, 0, 4000, 1500}},
        {"Best before end: see lid", {0, 0, 4000, 1500}},
        {"Keep refrigerated\r\nbelow 5°C", {0, 0, 1500, 4000}},
        {ingredients, {0, 0, 4000, 1500}},
        {ingredients, {0, 0, 2000, 3000}},
        {ingredients, {0, 0, 9000, 400}},
        {ingredients, {0, 0, 4000, 1500}, true},
        {"Milk", {0, 0, 300, 3000}},
        {"a b c d e f g h i j k l m n o p", {0, 0, 700, 700}},
        {"Net weight 250 g e", {0, 0, 2500, 330}},
        {"Produce of Spain. Class I. Packed for Fresh Foods Ltd, Leeds LS1 4AP",
         {0, 0, 3100, 1210}},
    };
    const auto trace = test::TwipContext::trace();
    for (const Case& c : cases) {
        AutoTextSettings s;
        s.singleLine = c.singleLine;
        TextLayout layout;
        TextFitter(s).reformat(trace, c.area, c.text, layout);
        // The line breaking sets the width back; the fit was tried on the width inside it.
        const int h = layout.fittedHeight;
        layout.layoutWidth = (c.area.right - c.area.left) - 4 * s.borderWidth;
        EXPECT_TRUE(fitsAt(trace, layout, c.text, h, c.singleLine)) << c.text << " at " << h;
        const int cap = std::min(s.fontMaximum, layout.layoutHeight);
        for (int above = h + 2; above <= std::min(cap, h + 400); ++above)
            EXPECT_FALSE(fitsAt(trace, layout, c.text, above, c.singleLine))
                << c.text << " at " << above << ", chosen " << h;
    }
}

// A counter's next text measures the same as the last at every height when only characters of
// equal advance changed: the search is reused. Whatever the texts, a fitter that laid out
// others before gives the layout a new fitter gives, and searches again where the texts differ
// in an advance, a space, a break opportunity, a hard break or their length.
TEST(TextFitter, AFitterThatLaidOutOtherTextsGivesTheLayoutANewOneGives) {
    struct Step {
        std::string text;
        bool searchesAgain;
    };
    const std::vector<Step> steps = {
        {"Lot 0041 No.000001", true},
        {"Lot 0041 No.000002", false}, // digits share one advance
        {"Lot 0041 No.000010", false}, //
        {"Lot 0041 No.00001W", true},  // a wider letter
        {"Lot 0041 No.000011", true},  // back to digits: the last search was the W's
        {"Lot 0041 No.0000 1", true},  // a space where a digit was
        {"Lot 0041 No-000001", true},  // a hyphen where the dot was
        {"Lot 0041 No.0000011", true}, // one more character
        {"Lot 0041\r\nNo.000011", true},
        {"Lot 0041\r\nNo.000012", false},
        {ingredients + " 0041", true},
        {ingredients + " 0042", false},
        {"Milk", true},
    };
    struct Variant {
        const char* why;
        AutoTextSettings settings;
        RECT area;
    };
    std::vector<Variant> variants(4);
    variants[0] = {"wide box", {}, {0, 0, 4000, 1500}};
    variants[1] = {"narrow box", {}, {0, 0, 1200, 2400}};
    variants[2] = {"single line", {}, {0, 0, 4000, 600}};
    variants[2].settings.singleLine = true;
    variants[3] = {"breaks at hyphens", {}, {0, 0, 1500, 1500}};
    variants[3].settings.lineBreakChars = " -";

    const auto trace = test::TwipContext::trace();
    TraceLog& log = *gdi::GetTrace(trace);
    for (const Variant& v : variants) {
        TextFitter reused(v.settings);
        for (const Step& step : steps) {
            TextLayout again;
            log.clear();
            reused.reformat(trace, v.area, step.text, again);
            const std::size_t measures = log.named("GetTextExtentExPoint").size();
            const TextLayout fresh = fit(trace, v.settings, step.text, v.area);
            const std::string where = std::string(v.why) + ": " + step.text;
            EXPECT_EQ(again.fittedHeight, fresh.fittedHeight) << where;
            EXPECT_EQ(again.maxLines, fresh.maxLines) << where;
            EXPECT_EQ(again.font, fresh.font) << where;
            EXPECT_EQ(again.lines, fresh.lines) << where;
            EXPECT_EQ(again.hardStarts, fresh.hardStarts) << where;
            EXPECT_EQ(again.layoutWidth, fresh.layoutWidth) << where;
            // Signing and the final measure are two; a search adds a dozen or so.
            EXPECT_EQ(measures > 2, step.searchesAgain) << where << ": " << measures;
        }
    }
}

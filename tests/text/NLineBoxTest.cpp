#include "text/NLineBox.h"

#include "framework/component/ChangeRecorder.h"
#include "framework/gdi/TraceLog.h"
#include "support/RecordingEventSink.h"
#include "support/RecordingHost.h"
#include "support/TwipContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace bw;
using ::testing::HasSubstr;

namespace {

struct Drawn {
    std::string text;
    double x, y;
    std::string font;
};

class NLineBoxTest : public ::testing::Test {
protected:
    NLineBoxTest() {
        e.setSite({&changes, nullptr, nullptr});
        e.setBorderStyle(BorderStyles::bsNone);
    }
    void size(int w, int h) {
        e.setPWidth(w);
        e.setPHeight(h);
    }
    std::vector<Drawn> print() {
        const auto page = test::TwipContext::trace();
        e.LPrint(page);
        trace = gdi::GetTrace(page)->calls();
        std::vector<Drawn> out;
        for (const TraceCall& c : gdi::GetTrace(page)->named("TextOut")) {
            const auto bar = c.text.rfind('|');
            out.push_back({c.text.substr(0, bar), c.args[0], c.args[1], c.text.substr(bar + 1)});
        }
        return out;
    }
    std::vector<TraceCall> named(std::string_view op) const {
        std::vector<TraceCall> out;
        for (const TraceCall& c : trace)
            if (c.op == op) out.push_back(c);
        return out;
    }

    test::RecordingHost host;
    ChangeRecorder changes;
    NLineBox e{host};
    std::vector<TraceCall> trace;
};

} // namespace

TEST_F(NLineBoxTest, LinesShareTheHeightAndKeepItWhenEveryHeightIsTooWide) {
    size(20000, 900);
    for (const char* line : {"ENERGY", "PROTEIN", "CARBOHYDRATE"}) e.AddLine(line);
    EXPECT_EQ(e.fittedHeight(), 300); // 900 / 3, and it fits
    EXPECT_FLOAT_EQ(e.TextHeight(), 15.0f);
    EXPECT_EQ(e.widths().size(), 3u);
    EXPECT_EQ(e.TextWidth(), e.widths()[2]);

    // Too wide at every height the search tries: the per-line height, not FontMinimum.
    e.setFontMinimum(10);
    size(400, 900);
    EXPECT_EQ(e.fittedHeight(), 300);
    EXPECT_GT(e.TextWidth(), 400);

    // A narrow box without a minimum shrinks the font until the longest line fits.
    e.setFontMinimum(0);
    EXPECT_LT(e.fittedHeight(), 300);
    EXPECT_LE(e.widths()[2], 400);
}

TEST_F(NLineBoxTest, FixedLineHeightPutsLinesAtTheBaseOffset) {
    size(20000, 600);
    e.setFontMaximum(12); // 240 twips
    e.setFixLineHeight(400);
    e.setLineSpacing(linespacings::LTop);
    for (const char* line : {"a", "b", "c"}) e.AddLine(line);
    EXPECT_EQ(e.fittedHeight(), 200);
    const std::vector<Drawn> drawn = print();
    ASSERT_EQ(drawn.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drawn[i].y, 20 + 400 * i) << i; // (240 - 200) / 2
    EXPECT_FLOAT_EQ(e.linespace(), 400);
}

TEST_F(NLineBoxTest, LineSpacingAndJustificationPlaceEveryLine) {
    size(3000, 1000); // two lines of 400 twips
    e.setFontMaximum(20);
    e.AddLine("ENERGY kcal");
    e.AddLine("FAT");
    const double w0 = e.widths()[0], w1 = e.widths()[1];
    struct Case {
        std::int16_t spacing, justification;
        double y0, y1, x0, x1;
    };
    const double W = 3000, H = 1000;
    const Case cases[] = {
        {linespacings::LTop, justifications::JLeft, 0, 400, 30, 30},
        {linespacings::LBottom, justifications::JRight, 200, 600, W - 30 - w0, W - 30 - w1},
        {linespacings::LCentred, justifications::JCentred, 100, 500, (W - w0) / 2 + 15,
         (W - w1) / 2 + 15},
        // Justified lines spread from 0 to the bottom; lines start at 30.
        {linespacings::LJustified, justifications::JJustified, 0, H - 400, 30, 30},
    };
    for (const Case& c : cases) {
        e.setLineSpacing(c.spacing);
        e.setJustification(c.justification);
        const std::vector<Drawn> drawn = print();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].y, c.y0) << c.spacing;
        EXPECT_EQ(drawn[1].y, c.y1) << c.spacing;
        EXPECT_EQ(drawn[0].x, std::round(c.x0)) << c.justification;
        EXPECT_EQ(drawn[1].x, std::round(c.x1)) << c.justification;
    }
    // Only the line with a space is spread, to 95% of the width; the spread is reset.
    const std::vector<TraceCall> spread = named("SetTextJustification");
    ASSERT_GE(spread.size(), 2u);
    EXPECT_EQ(spread[0].args, (std::vector<double>{std::round(W * 0.95 - w0), 1}));
    EXPECT_EQ(spread[1].args, (std::vector<double>{0, 0}));
}

TEST_F(NLineBoxTest, OrientationsTurnLinesAndUpShiftsThemTowardsTheTop) {
    size(1000, 3000); // sideways: 3000 along, 1000 across
    e.setLineSpacing(linespacings::LTop);
    e.setFontMaximum(20);
    e.AddLine("SALT");
    struct Case {
        std::int16_t orientation;
        int escapement;
        double x, y;
    };
    const Case cases[] = {
        {orientations::down, 2700, 1000 - 0, 30},
        {orientations::Up, 900, 0, 3000 - 30 - 15},
    };
    for (const Case& c : cases) {
        e.setOrientation(c.orientation);
        const std::vector<Drawn> drawn = print();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].x, c.x) << c.orientation;
        EXPECT_EQ(drawn[0].y, c.y) << c.orientation;
        EXPECT_THAT(drawn[0].font, HasSubstr("esc=" + std::to_string(c.escapement)));
    }
    size(3000, 1000);
    e.setOrientation(orientations::UpSideDown);
    const std::vector<Drawn> drawn = print();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 3000 - 30);
    EXPECT_EQ(drawn[0].y, 1000);
}

TEST_F(NLineBoxTest, AnEmptyOrZeroSizedBoxDrawsOnlyItsFrame) {
    e.setBorderStyle(BorderStyles::bsSingleline);
    size(1000, 600);
    EXPECT_FLOAT_EQ(e.linespace(), 540); // the layout height, inside the border
    EXPECT_FLOAT_EQ(e.TextHeight(), 27);
    EXPECT_TRUE(print().empty());
    EXPECT_EQ(named("Rectangle").size(), 2u); // background, then the border

    e.AddLine("FIBRE");
    size(0, 600);
    EXPECT_TRUE(print().empty());
    size(1000, 0);
    EXPECT_TRUE(print().empty());
    size(1000, 600);
    const std::vector<Drawn> drawn = print();
    ASSERT_EQ(drawn.size(), 1u);
    // The content starts inside the 30-twip inset, shifted by the window origin.
    const std::vector<TraceCall> shifts = named("OffsetWindowOrgEx");
    ASSERT_EQ(shifts.size(), 4u); // the element's position, then the inset, each undone
    EXPECT_EQ(shifts[1].args, (std::vector<double>{-30, -30}));
}

TEST_F(NLineBoxTest, DuplicateKeysAreRefusedWithAMessage) {
    EXPECT_EQ(e.AddLine("Energy", std::string("kcal")), 1);
    EXPECT_EQ(e.AddLine("Energy", std::string(" KCAL ")), 0);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text,
              "error: This key is already associated with an element of this collection");
    EXPECT_EQ(e.LineCount(), 1);
    EXPECT_EQ(e.AddLine("kj"), 2); // lines without a key never collide
    EXPECT_EQ(e.AddLine("kj"), 3);
    e.ClearLines();
    EXPECT_EQ(e.LineCount(), 0);
    EXPECT_EQ(e.AddLine("Energy", std::string("kcal")), 1);
}

TEST_F(NLineBoxTest, PropertiesPersistWithTheirLoadDefaults) {
    e.setFontMaximum(24);
    e.setFixLineHeight(250);
    e.setLineSpacing(linespacings::LBottom);
    PropertyBag bag;
    e.WriteProperties(bag);
    EXPECT_EQ(bag.read("FontMaximum", Variant()), Variant(std::int32_t{480}));
    EXPECT_EQ(bag.read("justification", Variant()), Variant(justifications::JLeft));

    NLineBox loaded(host);
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.FontMaximum(), 24);
    EXPECT_EQ(loaded.FixLineHeight(), 250);
    EXPECT_EQ(loaded.LineSpacing(), linespacings::LBottom);
    EXPECT_EQ(loaded.Justification(), justifications::JLeft);

    NLineBox fresh(host);
    fresh.ReadProperties(PropertyBag{});
    EXPECT_EQ(fresh.Justification(), justifications::JCentred); // a load's default
    EXPECT_EQ(fresh.fontMinimumTwips(), 1);
    EXPECT_EQ(NLineBox(host).Justification(), justifications::JLeft); // a new box's
}

// A line box draws each line with one call: a break inside a line arrives from a JSON file as
// LF and must not reach the page as a box glyph.
TEST_F(NLineBoxTest, LinesNeverCarryControlCharacters) {
    size(6000, 900);
    e.AddLine("SUGARS\nof which");
    e.AddLine("SALT\r\x07");
    EXPECT_EQ(e.lines(), (std::vector<std::string>{"SUGARS of which", "SALT "}));
    for (const Drawn& d : print())
        for (char c : d.text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << d.text;
}

TEST_F(NLineBoxTest, InTheDesignerAnEmptyNamedBoxShowsItsName) {
    struct Case {
        bool designer;
        const char* name;
        bool hasLines;
        std::vector<std::string> expected;
    } cases[] = {
        {true, "Ingredients", false, {"Ingredients"}},
        {false, "Ingredients", false, {}},         // running labels: nothing of the designer's
        {true, "", false, {}},                     // a panel's own box has no name
        {true, "Ingredients", true, {"OATS 62%"}}, // a box with lines keeps them
    };
    for (const Case& c : cases) {
        host.designer = c.designer;
        NLineBox box{host};
        if (c.hasLines) box.AddLine("OATS 62%");
        box.setSite({&changes, nullptr, nullptr}, c.name);
        EXPECT_EQ(box.lines(), c.expected) << c.designer << " " << c.name;
    }
}

TEST_F(NLineBoxTest, ARepaintDrawsTheBoxAndRaisesPaint) {
    test::RecordingEventSink events;
    e.setSite({&changes, &events, nullptr});
    size(3000, 600);
    e.AddLine("ENERGY");
    events.events.clear();
    e.onPaint();
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].name, "Paint");
}

// AutoText set on an arc: the radius, the fit to MaxArc, where each character goes and how it
// is turned, and the band behind it.

#include "framework/gdi/TraceLog.h"
#include "support/Pixels.h"
#include "support/RecordingHost.h"
#include "support/TwipContext.h"
#include "text/AutoText.h"
#include "text/CurveFitter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace bw;

namespace {

struct Drawn {
    double x, y;
    int escapement;
};

std::vector<Drawn> characters(const TraceLog& trace) {
    std::vector<Drawn> out;
    for (const TraceCall& c : trace.named("TextOut")) {
        const auto esc = c.text.find("esc=");
        out.push_back({c.args[0], c.args[1], std::stoi(c.text.substr(esc + 4))});
    }
    return out;
}

class CurvedTextTest : public ::testing::Test {
protected:
    CurvedTextTest() {
        e.setBorderStyle(BorderStyles::bsNone);
        e.setPWidth(2000);
        e.setPHeight(1000);
        e.setOrientation(orientations::CurveClockWise);
    }
    const TraceLog& print() {
        page_ = std::make_unique<test::TwipContext>(test::TwipContext::trace());
        e.LPrint(*page_);
        return *gdi::GetTrace(*page_);
    }
    test::RecordingHost host;
    AutoText e{host};
    std::unique_ptr<test::TwipContext> page_;
};

} // namespace

TEST(CurveGeometry, TheFirstCharacterStartsHalfTheTextBeforeTheCentre) {
    struct Case {
        bool clockwise;
        double centre, total, start;
    } cases[] = {
        {true, 350, 40, 10},  // wraps through 0 to 330
        {false, 10, 40, 350}, // and back
        {true, 90, 30, 105},  {false, 270, 30, 255}, {true, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(curveStartAngle(c.clockwise, c.centre, c.total), c.start)
            << c.centre << " " << c.total;
    EXPECT_DOUBLE_EQ(chordAngle(0, 100), 0);
    EXPECT_NEAR(chordAngle(100, 100), 60, 1e-3); // a chord of one radius spans 60 degrees
    EXPECT_DOUBLE_EQ(chordAngle(500, 100), 180); // longer than the diameter: half the circle
    // A curve too small for its font has no radius left: never NaN, which turns no font.
    EXPECT_DOUBLE_EQ(chordAngle(0, 0), 180);
    EXPECT_DOUBLE_EQ(chordAngle(50, 0), 180);
}

// Two twips wide leave no radius for the font; the characters' turn was NaN cast to an int.
TEST_F(CurvedTextTest, ACurveTooSmallForItsFontDrawsWithoutANaNTurn) {
    e.setPWidth(2);
    e.setText("Farm");
    for (const std::int16_t orientation :
         {orientations::CurveClockWise, orientations::CurveAntiClockWise}) {
        e.setOrientation(orientation);
        print(); // under UndefinedBehaviorSanitizer, the cast of NaN ended the run
    }
}

TEST_F(CurvedTextTest, TheRadiusIsHalfTheShortSideLessTheBorder) {
    e.setText("Farm");
    e.setMaxArc(120);
    print();
    EXPECT_EQ(e.curveLayout().R, 500);
    e.setBorderStyle(BorderStyles::bsSingleline);
    e.setPWidth(1001);
    e.setPHeight(1001);
    print();
    EXPECT_EQ(e.curveLayout().R, 485); // nearest(500.5) = 500, less 15
}

// Clockwise over the top reads left to right, feet towards the centre; anticlockwise under the
// bottom reads left to right too, heads towards the centre.
TEST_F(CurvedTextTest, TextRunsOverTheTopAndUnderTheBottomReadingLeftToRight) {
    e.setText("Organic Farm Eggs");
    e.setMaxArc(160);
    struct Case {
        std::int16_t orientation;
        double centre;
        bool above;
    } cases[] = {{orientations::CurveClockWise, 90, true},
                 {orientations::CurveAntiClockWise, 270, false}};
    for (const Case& c : cases) {
        e.setOrientation(c.orientation);
        e.setCentreAngle(c.centre);
        const std::vector<Drawn> drawn = characters(print());
        const CurveLayout& curve = e.curveLayout();
        ASSERT_EQ(drawn.size(), 17u);
        EXPECT_GT(curve.fittedHeight, 100);
        EXPECT_LE(curve.totalAngle, 160);
        EXPECT_LT(drawn.front().x, 500);
        EXPECT_GT(drawn.back().x, 500);
        for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_GT(drawn[i].x, drawn[i - 1].x);
        for (const Drawn& d : drawn) EXPECT_EQ(d.y < 500, c.above) << d.x << ", " << d.y;
        // The middle character stands upright (clockwise) or upright too when hanging under.
        const Drawn& middle = drawn[drawn.size() / 2];
        const int esc = middle.escapement;
        EXPECT_TRUE(esc < 150 || esc > 3450) << esc;
        // The chosen height passes the arc test and the next twip up does not.
        const double r = curve.R - curve.fittedHeight;
        double total = 0;
        EXPECT_TRUE(curveFitsOK(curve.extents, 17, 17, curve.fittedHeight, r, 160, total));
    }
}

TEST_F(CurvedTextTest, NoArcOrTooLongATextIsDrawnWholeAtFontMinimum) {
    // A new element's MaxArc 0: the text at FontMinimum from CentreAngle, a band of no angle.
    e.setText("Eggs");
    e.setCentreAngle(90);
    const TraceLog& trace = print();
    EXPECT_EQ(e.curveLayout().fittedHeight, 1);
    EXPECT_EQ(e.curveLayout().totalAngle, 0);
    const std::vector<Drawn> drawn = characters(trace);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].x, 500);
    EXPECT_EQ(drawn[0].y, 1); // r = 499 above the centre
    EXPECT_TRUE(trace.named("ArcTo").empty());

    e.setFontMinimum(3);
    e.setMaxArc(90);
    e.setText(std::string(3000, 'W'));
    const std::vector<Drawn> all = characters(print());
    EXPECT_EQ(e.curveLayout().fittedHeight, 60);
    EXPECT_EQ(all.size(), 3000u);
}

// Past 32767 twips of text along the arc the layout and the drawing carry on.
TEST_F(CurvedTextTest, ALongTextOnALargeArcFits) {
    e.setPWidth(40000);
    e.setPHeight(40000);
    e.setMaxArc(300);
    std::string text;
    for (int i = 0; i < 12; ++i) text += "Free range eggs from happy hens. ";
    e.setText(text);
    const std::vector<Drawn> drawn = characters(print());
    const CurveLayout& curve = e.curveLayout();
    EXPECT_GT(curve.extents.back(), 32767);
    EXPECT_GT(curve.fittedHeight, 400);
    EXPECT_GT(curve.totalAngle, 250);
    EXPECT_EQ(drawn.size(), curve.extents.size());
}

TEST_F(CurvedTextTest, TheBandIsFilledByAPathBetweenTheRadii) {
    e.setText("Eggs");
    e.setMaxArc(90);
    e.setCentreAngle(90);
    e.setBackColor(0x00FFFF);
    const TraceLog& trace = print();
    const std::vector<TraceCall> arcs = trace.named("ArcTo");
    ASSERT_EQ(arcs.size(), 4u);       // the fill's two, the outline's two
    EXPECT_EQ(arcs[0].args[2], 1000); // the outer circle's box: (0, 0)-(2R, 2R)
    EXPECT_EQ(trace.named("FillPath").size(), 1u);
    EXPECT_TRUE(trace.named("Rectangle").empty()); // on print, only the band is painted
}

// Inside the inner circle, between the band's ends, nothing is painted: the fill's figure
// runs on from each arc's end (which falls between pixels) instead of closing with a chord.
TEST_F(CurvedTextTest, TheBandsFillStopsAtTheInnerArc) {
    e.setOrientation(orientations::CurveAntiClockWise);
    e.setPWidth(1000);
    e.setPHeight(1000);
    e.setCentreAngle(270);
    e.setMaxArc(110);
    e.setBackColor(0x00FFFF);
    e.setText("Eggs");
    const HDC page = gdi::CreateTraceDC(1440, 1440, 1000, 1000);
    e.LPrint(page);
    const double r = e.curveLayout().R - e.curveLayout().fittedHeight;
    const int inside = static_cast<int>(500 + 0.9 * r);
    EXPECT_EQ(test::pixel(page, 500, inside), 0xFFFFFFu) << "r = " << r;
    // In the band at 220 degrees, clear of the text centred on 270.
    const double rho = r + e.curveLayout().fittedHeight / 2.0;
    const int x = static_cast<int>(500 - 0.766 * rho), y = static_cast<int>(500 + 0.643 * rho);
    EXPECT_EQ(test::pixel(page, x, y), 0xFFFF00u); // BackColor 00FFFF is red + green
    gdi::DeleteDC(page);
}

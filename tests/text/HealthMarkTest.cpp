// The health identification mark, drawn by AutoText ("HEALTHMARK") and by HMark: the oval's
// proportions and line, and the text box inside it.

#include "framework/component/PropertyBag.h"
#include "framework/gdi/TraceLog.h"
#include "library/ClassFactory.h"
#include "support/RecordingEventSink.h"
#include "support/RecordingHost.h"
#include "support/TwipContext.h"
#include "text/AutoText.h"
#include "text/HMark.h"
#include "text/HealthMarkGeometry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace bw;

TEST(HealthMarkGeometry, OvalLineAndTextBox) {
    struct Case {
        std::int32_t w, h;
        bool tall;
        OvalLine line;
        std::int32_t ew, eh, lw, boxWidth, boxHeight;
    } cases[] = {
        // #0 AutoText on 1560 x 2000: the line of 1000 / 70 = 14 is raised to 15; the box is
        // nearest(1530 / 1.6) = 956 wide and 2 x nearest(sqrt(1 - 0.390625) x 485) high.
        {1560, 2000, false, autoTextOvalLine, 1560, 1000, 15, 956, 758},
        // #1 HMark on 3120 x 4000: 3120 x 2000, line 50, box 3020 / 1.6 = 1887.5 wide.
        {3120, 4000, false, hmarkOvalLine, 3120, 2000, 50, 1888, 1484},
        // #2 HMark on 200 x 40: 62 x 40 (nearest(40 x 1.56)), line 1 raised to 2.
        {200, 40, false, hmarkOvalLine, 62, 40, 2, 36, 28},
        // #3 standing: height 1.56 x width.
        {2000, 4000, true, hmarkOvalLine, 2000, 3120, 50, 1340, 1936},
    };
    for (const Case& c : cases) {
        const HealthMarkGeometry g = healthMarkGeometry(c.w, c.h, c.tall, c.line);
        EXPECT_TRUE(g.sized);
        EXPECT_EQ((std::vector<int>{g.ew, g.eh, g.lw, g.boxWidth, g.boxHeight}),
                  (std::vector<int>{c.ew, c.eh, c.lw, c.boxWidth, c.boxHeight}))
            << c.w << " x " << c.h;
    }
    EXPECT_FLOAT_EQ(healthMarkGeometry(3120, 4000, false, hmarkOvalLine).boxLength, 1887.5f);
    EXPECT_FALSE(healthMarkGeometry(0, 4000, false, hmarkOvalLine).sized);
}

TEST(AutoTextHealthMark, TheOvalIsDrawnAndTheTextSitsInItsBox) {
    test::RecordingHost host;
    AutoText e(host);
    e.setBorderStyle(BorderStyles::bsNone);
    e.setPWidth(1560);
    e.setPHeight(2000);
    e.setText("UK\r\nAB123\r\nEC");
    e.setDisplayImage("HEALTHMARK");
    e.setText("UK\nAB123\nEC"); // a health mark keeps its oval when its text changes
    ASSERT_EQ(e.contentKind(), ATType::A_HealthMark);
    EXPECT_EQ(e.layout().availableWidth, 956);
    EXPECT_EQ(e.layout().availableHeight, 758);

    const auto page = test::TwipContext::trace();
    e.LPrint(page);
    const TraceLog& trace = *gdi::GetTrace(page);
    const std::vector<TraceCall> ovals = trace.named("Ellipse");
    ASSERT_EQ(ovals.size(), 1u);
    EXPECT_EQ(ovals[0].args, (std::vector<double>{1, 1, 1545, 985}));
    EXPECT_THAT(ovals[0].text, ::testing::HasSubstr("pen=0/15/0")); // solid, 15 twips, black
    // Drawn half a line in, so that the line's outer edge runs along (1, 1)-(1560, 1000).
    const std::vector<TraceCall> shifts = trace.named("OffsetWindowOrgEx");
    ASSERT_GE(shifts.size(), 2u);
    std::vector<std::string> lines;
    for (const TraceCall& c : trace.named("TextOut")) {
        lines.push_back(c.text.substr(0, c.text.find('|')));
        // The text box starts at (nearest(780 - 478), nearest(500 - 379)) in the oval.
        EXPECT_GE(c.args[0], 0);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"UK", "AB123", "EC"}));
    bool boxShift = false;
    for (const TraceCall& s : shifts)
        boxShift = boxShift || s.args == std::vector<double>{-302, -121};
    EXPECT_TRUE(boxShift) << trace.dump();
}

class HMarkTest : public ::testing::Test {
protected:
    test::RecordingHost host;
    HMark mark{host};
};

TEST_F(HMarkTest, TheTextBoxIsCentredInTheOval) {
    struct Case {
        std::int32_t w, h;
        std::int16_t orientation;
        std::int32_t ew, eh, lw;
        std::vector<int> linea; // PLeft, PTop, PWidth, PHeight
    } cases[] = {
        {3120, 4000, orientations::Normal, 3120, 2000, 50, {616, 258, 1888, 1484}},
        {200, 40, orientations::Normal, 62, 40, 2, {13, 6, 36, 28}},
        {2000, 4000, orientations::down, 2000, 3120, 50, {330, 592, 1340, 1936}},
    };
    const auto page = test::TwipContext::trace();
    for (const Case& c : cases) {
        mark.setOrientation(c.orientation);
        mark.setPWidth(c.w);
        mark.setPHeight(c.h);
        mark.LPrint(page);
        EXPECT_EQ((std::vector<int>{mark.oval().ew, mark.oval().eh, mark.oval().lw}),
                  (std::vector<int>{c.ew, c.eh, c.lw}));
        const AutoText& linea = mark.linea();
        EXPECT_EQ((std::vector<int>{linea.PLeft(), linea.PTop(), linea.PWidth(), linea.PHeight()}),
                  c.linea)
            << c.w << " x " << c.h;
        EXPECT_EQ(linea.orientation(), c.orientation);
    }
    // A new mark says HEALTH above MARK, fitted into its oval.
    gdi::GetTrace(page)->clear();
    mark.setOrientation(orientations::Normal);
    mark.setPWidth(3120);
    mark.setPHeight(2000);
    mark.LPrint(page);
    std::vector<std::string> lines;
    for (const TraceCall& t : gdi::GetTrace(page)->named("TextOut"))
        lines.push_back(t.text.substr(0, t.text.find('|')));
    EXPECT_EQ(lines, (std::vector<std::string>{"HEALTH", "MARK"}));
    const std::vector<TraceCall> ovals = gdi::GetTrace(page)->named("Ellipse");
    ASSERT_EQ(ovals.size(), 1u);
    EXPECT_EQ(ovals[0].args, (std::vector<double>{1, 1, 3120, 2000}));
    EXPECT_THAT(ovals[0].text, ::testing::HasSubstr("pen=6/50/0")); // inside-frame
}

TEST_F(HMarkTest, PersistsWithItsOwnDefaultsAndIsCreatableByName) {
    PropertyBag empty;
    mark.ReadProperties(empty);
    EXPECT_EQ(mark.BackColor(), 0xC0C0C0);
    EXPECT_EQ(mark.FontMaximum(), 432); // 1000 points, kept to the largest
    EXPECT_EQ(mark.BorderStyle(), BorderStyles::bsNone);
    EXPECT_EQ(mark.Justification(), justifications::JCentred);

    mark.setBackColor(0xFFFFFF); // a white mark stays white through a save and a load
    mark.setText("UK\nAB123\nEC");
    mark.setOrientation(orientations::Up);
    PropertyBag bag;
    mark.WriteProperties(bag);
    HMark loaded(host);
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.BackColor(), 0xFFFFFF);
    EXPECT_EQ(loaded.Text(), "UK\r\nAB123\r\nEC");
    EXPECT_EQ(loaded.orientation(), orientations::Up);
    EXPECT_EQ(loaded.linea().orientation(), orientations::Up);
    EXPECT_EQ(loaded.linea().BackColor(), 0xFFFFFF);

    const auto object = ClassFactory::create("BWCTRLS.HMark", host);
    ASSERT_TRUE(object);
    object->setProperty("Text", "UK");
    EXPECT_EQ(object->getProperty("Text"), Variant("UK"));
}

TEST_F(HMarkTest, LineaEventsAreTheMarksOwnInItsCoordinates) {
    test::RecordingEventSink events;
    mark.setSite({nullptr, &events, nullptr});
    mark.setPWidth(3120);
    mark.setPHeight(4000);
    mark.LPrint(test::TwipContext::trace());
    mark.linea().onMouseDown(1, 0, 10, 20);
    mark.linea().onMouseUp(1, 0, 10, 20); // not passed on
    mark.linea().onClick();
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].name, "MouseDown");
    EXPECT_EQ(events.events[0].args[2], Variant(626.0f));
    EXPECT_EQ(events.events[0].args[3], Variant(278.0f));
    EXPECT_EQ(events.events[1].name, "Click");
}

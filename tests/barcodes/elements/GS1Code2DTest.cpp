// The GS1 2D element: its layout of whole-dot square modules, counters that grow instead of
// repeating a serial, what it refuses and says, and its keys in the property bag.

#include "barcodes/elements/GS1Code2D.h"

#include "barcodes/BarcodeTestSupport.h"
#include "barcodes/symbols/MatrixLayout.h"
#include "framework/component/ChangeRecorder.h"
#include "library/ClassFactory.h"
#include "support/RecordingEventSink.h"
#include "support/TwipContext.h"

#include <gtest/gtest.h>
#include <set>

using namespace bw;

namespace {

class GS1Code2DTest : public ::testing::Test {
protected:
    GS1Code2DTest() {
        e.setSite({&changes, &events, nullptr});
        e.setPWidth(1440);
        e.setPHeight(1800);
        changes.clear();
    }
    std::size_t saves() const {
        std::size_t n = 0;
        for (const auto& ev : events.events) n += ev.name == "PlsSaveMe";
        return n;
    }

    test::FailingHost host;
    ChangeRecorder changes;
    test::RecordingEventSink events;
    GS1Code2D e{host};
};

} // namespace

// 1440 x 1800 twips at 300 dpi are 300 x 375 dots; the readable box takes the last fifth
// (75 dots), so a 20 x 20 GS1 DataMatrix with its 1-module quiet zones (22 modules) gets
// floor(300 / 22) = 13 dots a module. At 300 x 600 dpi the modules are 13 x 26 dots: square.
TEST(MatrixLayout, ModulesAreSquareWholeDotsAndTheBoxTakesTheLastFifth) {
    struct Case {
        std::int16_t orientation;
        double dpiY;
        int dotsX, dotsY;
        double left, top;                    // the symbol with its quiet zone, twips
        std::int32_t boxL, boxT, boxW, boxH; // the readable box
    } cases[] = {
        /*0*/ {orientations::Normal, 300, 13, 13, 0, 0, 0, 1440, 1440, 360},
        /*1*/
        {orientations::UpSideDown, 300, 13, 13, 1440 - 22 * 62.4, 1800 - 22 * 62.4, 0, 0, 1440,
         360},
        // Turned, the box takes a fifth of the width: 240 dots are left for 22 modules.
        /*2*/ {orientations::down, 300, 10, 10, 1440 - 22 * 48.0, 0, 0, 0, 288, 1800},
        /*3*/ {orientations::Up, 300, 10, 10, 0, 1800 - 22 * 48.0, 1152, 0, 288, 1800},
        /*4*/ {orientations::Normal, 600, 13, 26, 0, 0, 0, 1440, 1440, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const MatrixLayout l = MatrixLayout::compute({.areaWidth = 1440,
                                                      .areaHeight = 1800,
                                                      .printWidth = 1440,
                                                      .printHeight = 1800,
                                                      .twipsPerDotX = 1440.0 / 300,
                                                      .twipsPerDotY = 1440.0 / c.dpiY,
                                                      .orientation = c.orientation,
                                                      .rows = 20,
                                                      .columns = 20,
                                                      .quiet = 1,
                                                      .readable = true});
        EXPECT_EQ(l.moduleDotsX, c.dotsX);
        EXPECT_EQ(l.moduleDotsY, c.dotsY);
        EXPECT_DOUBLE_EQ(l.moduleX, c.dotsX * 4.8);
        EXPECT_NEAR(l.symbolLeft, c.left, 1e-9);
        EXPECT_NEAR(l.symbolTop, c.top, 1e-9);
        EXPECT_EQ((std::vector<std::int32_t>{l.boxPLeft, l.boxPTop, l.boxPWidth, l.boxPHeight}),
                  (std::vector<std::int32_t>{c.boxL, c.boxT, c.boxW, c.boxH}));
    }
    // The corner module of the unturned symbol goes where its top-left lands when turned.
    EXPECT_EQ(MatrixLayout::turned(orientations::down, 20, 20, 0, 0).x, 19);
    EXPECT_EQ(MatrixLayout::turned(orientations::Up, 20, 20, 0, 0).y, 19);
    EXPECT_EQ(MatrixLayout::turned(orientations::UpSideDown, 20, 20, 0, 0).x, 19);
}

// On a 300-dpi page every module edge lies on the 13-dot grid past the quiet zone.
TEST_F(GS1Code2DTest, PrintsModulesOnWholeDotsInsideTheQuietZone) {
    ASSERT_EQ(e.CodeStatus(), 0) << e.codeError();
    e.setHumanReadable(false); // the box would blank its own rectangle
    e.setPLeft(0);
    e.setPTop(0);
    const test::TwipTrace page(300);
    e.LPrint(page);
    const std::vector<TraceCall> fills = page.calls("FillRect");
    ASSERT_FALSE(fills.empty());
    std::set<int> rows;
    for (const TraceCall& f : fills) {
        // The trace logs logical units, which ScopedPixelMapping made device dots.
        ASSERT_EQ(f.args.size(), 4u);
        for (double v : f.args) EXPECT_EQ(static_cast<int>(v - 13) % 13, 0) << v;
        EXPECT_GE(f.args[0], 13);
        EXPECT_LE(f.args[2], 13 * 21);
        rows.insert(static_cast<int>(f.args[1]));
    }
    EXPECT_EQ(rows.size(), 20u);
}

TEST_F(GS1Code2DTest, SerialCountersGrowAndStopTheElementPastTheAisLength) {
    e.setText("(01)09521234543213(21)[+]99999999999999999999");
    EXPECT_TRUE(e.HasLabelIncr());
    EXPECT_EQ(e.Text(), "(01)09521234543213(21)99999999999999999999");
    EXPECT_EQ(e.CodeStatus(), 0) << e.codeError();
    e.DoLabelIncrement();
    EXPECT_EQ(e.Text(), "(01)09521234543213(21)100000000000000000000");
    EXPECT_EQ(e.CodeStatus(), 3);
    const test::TwipContext printer = test::TwipContext::printer(203);
    EXPECT_EQ(e.PrintProblem(printer), "CodeStatus 3: AI (21) at position 19 has 21 characters of "
                                       "data, expecting 1 to 20");
    EXPECT_EQ(saves(), 1u);

    // Per impression, in a Digital Link serial; a reset puts the template's counter back.
    e.setCarrier(1);
    e.setText("(01)09521234543213(21)S[++0]007");
    e.DoImpressionIncrement();
    e.DoImpressionIncrement();
    EXPECT_EQ(e.symbol().scanned, "https://id.gs1.org/01/09521234543213/21/S009");
    e.DoResetIncr();
    EXPECT_EQ(e.Text(), "(01)09521234543213(21)S007");
}

TEST_F(GS1Code2DTest, TooSmallForOneDotPerModuleSaysWhatItNeeds) {
    const test::TwipContext printer = test::TwipContext::printer(203);
    e.setPWidth(100);
    e.setPHeight(100);
    EXPECT_EQ(e.PrintProblem(printer),
              "too small at 203 dpi: the GS1 DataMatrix with its quiet zone needs 22 x 22 dots "
              "(157 x 157 twips), the element has 14 x 11 dots for it beside its readable line");
    e.setPWidth(160);
    e.setPHeight(200);
    EXPECT_EQ(e.PrintProblem(printer), "");
}

TEST_F(GS1Code2DTest, KeepsItsPropertiesAndIsCreatableByName) {
    e.setText("(01)09521234543213(10)B1");
    e.setCarrier(2);
    e.setDomain("https://brand.example/p");
    e.setHumanReadable(false);
    EXPECT_EQ(e.symbol().scanned, "https://brand.example/p/01/09521234543213/10/B1");
    PropertyBag bag;
    e.WriteProperties(bag);
    EXPECT_EQ(*bag.find("code"), Variant("(01)09521234543213(10)B1"));
    EXPECT_EQ(bag.find("CodeType"), nullptr);

    const std::unique_ptr<Object> made = ClassFactory::create("BWCTRLS.GS1Code2D", host);
    auto* loaded = dynamic_cast<GS1Code2D*>(made.get());
    ASSERT_NE(loaded, nullptr);
    loaded->ReadProperties(bag);
    EXPECT_EQ(loaded->Carrier(), 2);
    EXPECT_EQ(loaded->Domain(), "https://brand.example/p");
    EXPECT_FALSE(loaded->HumanReadable());
    EXPECT_EQ(loaded->symbol().scanned, e.symbol().scanned);
    EXPECT_EQ(loaded->symbol().symbologyIdentifier, "]d1");

    // A domain that is not an https:// address keeps what was typed and draws nothing.
    e.setDomain("www.brand.example");
    EXPECT_EQ(e.CodeStatus(), 12);
    EXPECT_EQ(e.Domain(), "www.brand.example");
    EXPECT_FALSE(e.hasSymbol());
}

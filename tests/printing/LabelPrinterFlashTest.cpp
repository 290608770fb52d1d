#include "framework/gdi/Gdi.h"
#include "printing/FakeLabel.h"
#include "printing/LabelPrinter.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

using namespace bw;
using namespace bw::test;

namespace {

constexpr double twipsPerMm = 1440 / 25.4;

class LabelPrinterFlash : public PrintingFixture {
protected:
    std::string out(const std::string& name) const { return (dir.path() / name).string(); }
};

} // namespace

TEST_F(LabelPrinterFlash, TheBuiltInTableFillsSixSlotsRowByRow) {
    LabelPrinter engine(host);
    ASSERT_TRUE(setUpPage(engine, Sheet{})); // 2 x 3, millimetres
    engine.TSetFlashMode(20, 60, 15);
    ASSERT_TRUE(engine.flash().FlashMode);
    // (column 0, row 0), (column 1, row 0), (column 0, row 1), ...; slot 1's x is -0.45 mm.
    const double table[6][2] = {{-0.45, 2}, {-123, 35}, {-201, 68},
                                {-45, 3},   {-123, 36}, {-201, 69}};
    ASSERT_EQ(engine.flash().FlashOffsets.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(engine.flash().FlashOffsets[k].x, table[k][0] * twipsPerMm, 0.01) << k;
        EXPECT_NEAR(engine.flash().FlashOffsets[k].y, table[k][1] * twipsPerMm, 0.01) << k;
    }
    EXPECT_EQ(engine.flash().SlicePoint, 1134); // 20 mm, whole twips
    EXPECT_NEAR(engine.flash().FlashLeftOffset, 18 * twipsPerMm, 0.01);
    // The flash window spans the left offset and the width: 78 x 15 mm; at 1440 dpi the
    // viewport is the same in dots.
    EXPECT_EQ(engine.flash().window, (RECT{0, 0, 4422, 850}));
    EXPECT_EQ(engine.flash().viewport, (RECT{0, 0, 4422, 850}));

    // Page set-up switches it off.
    ASSERT_TRUE(setUpPage(engine, Sheet{}));
    EXPECT_FALSE(engine.flash().FlashMode);
}

TEST_F(LabelPrinterFlash, TheBuiltInTableRunsOutOnMoreThanSixSlots) {
    LabelPrinter engine(host);
    ASSERT_TRUE(setUpPage(engine, Sheet{.across = 2, .down = 4}));
    engine.TSetFlashMode(20, 60, 15);
    EXPECT_FALSE(engine.flash().FlashMode);
    EXPECT_NE(log().find("LabelPrinter:TSetFlashMode"), std::string::npos);
    EXPECT_NE(log().find("Subscript out of range"), std::string::npos);
}

TEST_F(LabelPrinterFlash, ElementsAreSplitAtTheSliceAndTheFlashPlaysAtItsOffset) {
    LabelPrinter engine(host);
    ASSERT_TRUE(setUpPage(engine, Sheet{}));
    engine.TSetFlashMode(20, 60, 15); // slice 1134 twips down the label
    engine.setOutputFile(out("flash.pdf"));
    TraceLog& trace = tracePrinter();
    FakeForm form;
    FakeElement& across = form.add("P", RECT{0, 567, 1000, 1701}); // 10 to 30 mm
    FakeElement& above = form.add("P", RECT{0, 0, 1000, 1000});
    FakeElement& below = form.add("P", RECT{0, 1200, 1000, 1500});
    ASSERT_TRUE(engine.StartRun("flash"));
    engine.PrintLabel(form, 2);
    // Across the slice: first into the flash 10 mm above its origin, then into the label.
    ASSERT_EQ(across.drawn.size(), 2u);
    EXPECT_EQ(across.drawn[0].frame, (RECT{0, 567 - 1134, 1000, 1701 - 1134}));
    EXPECT_EQ(across.drawn[1].frame, (RECT{0, 567, 1000, 1701}));
    EXPECT_EQ(across.PTop(), 567);
    ASSERT_EQ(above.drawn.size(), 1u);
    EXPECT_EQ(above.drawn[0].frame.top, 0);
    ASSERT_EQ(below.drawn.size(), 1u);
    EXPECT_EQ(below.drawn[0].frame.top, 1200 - 1134);

    // Each slot: the label at its corner, then the flash at (FirstLeft + x - left offset,
    // FirstTop + y), clipped to the flash viewport.
    const auto origins = trace.named("SetWindowOrgEx");
    ASSERT_EQ(origins.size(), 4u);
    const PageGeometry& g = engine.geometry();
    const FlashState& f = engine.flash();
    for (int slot = 0; slot < 2; ++slot) {
        const FlashOffset& o = f.FlashOffsets[static_cast<std::size_t>(slot)];
        const TraceCall& flash = origins[static_cast<std::size_t>(2 * slot + 1)];
        EXPECT_EQ(flash.args[0], std::nearbyint(-g.FirstLeft - o.x + f.FlashLeftOffset)) << slot;
        EXPECT_EQ(flash.args[1], std::nearbyint(-g.FirstTop - o.y)) << slot;
    }
    EXPECT_EQ(countOf(trace, "PlayEnhMetaFile"), 4u);
    EXPECT_TRUE(engine.EndRun());
}

TEST_F(LabelPrinterFlash, SettingsOffTheSheetLeaveFlashModeOff) {
    struct Case {
        float slice, width, height;
        const char* named;
    } const cases[] = {{1e30f, 60, 15, "SlicePoint"},
                       {50, 60, 15, "SlicePoint"}, // below the 38 mm label
                       {20, 1e30f, 15, "FlashWidth"},
                       {20, 60, -15, "flashheight"}};
    for (const Case& c : cases) {
        LabelPrinter engine(host);
        ASSERT_TRUE(setUpPage(engine, Sheet{}));
        engine.TSetFlashMode(c.slice, c.width, c.height);
        EXPECT_FALSE(engine.flash().FlashMode) << c.named;
        EXPECT_NE(log().find(std::string("flash ") + c.named), std::string::npos) << c.named;
    }
}

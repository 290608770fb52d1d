#include "framework/gdi/Gdi.h"
#include "printing/FakeLabel.h"
#include "printing/LabelPrinter.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

using namespace bw;
using namespace bw::test;

namespace {

class LabelPrinterFlip : public PrintingFixture {
protected:
    // The slot corners a trace shows, in order (twips are dots at 1440 dpi).
    static std::vector<std::pair<int, int>> origins(const TraceLog& trace) {
        std::vector<std::pair<int, int>> corners;
        for (const TraceCall& call : trace.named("SetWindowOrgEx"))
            corners.emplace_back(-static_cast<int>(call.args[0]), -static_cast<int>(call.args[1]));
        return corners;
    }
    std::string out(const std::string& name) const { return (dir.path() / name).string(); }
};

} // namespace

TEST_F(LabelPrinterFlip, SetFlipSetsTheOffsetsAndPairsStackedDownHalveTheRows) {
    struct Case {
        const char* what;
        Sheet sheet;
        std::vector<std::pair<std::int16_t, std::int16_t>> calls;
        bool mode;
        std::int32_t dx, dy;
        std::int16_t across, down;
    } const cases[] = {
        // 60 mm = 3401.57 twips less a 50 mm label (2834.64): 566.93 -> 567.
        {"60 across on a 50 mm label",
         Sheet{.across = 2, .down = 3, .width = 50},
         {{60, 0}},
         true,
         567,
         0,
         2,
         3},
        // 80 mm = 4535.43 less 38 mm (2154.33): 2381; 7 rows are 3.5 pairs, to even: 4.
        {"80 down on 1 x 7", Sheet{.across = 1, .down = 7}, {{0, 80}}, true, 0, 2381, 2, 4},
        {"80 down twice", Sheet{.across = 1, .down = 7}, {{0, 80}, {0, 80}}, true, 0, 2381, 4, 2},
        {"0, 0 switches off", Sheet{.across = 1, .down = 7}, {{60, 0}, {0, 0}}, false, 0, 0, 1, 7},
    };
    for (const Case& c : cases) {
        LabelPrinter engine(host);
        Sheet sheet = c.sheet;
        ASSERT_TRUE(setUpPage(engine, sheet)) << c.what;
        for (const auto& [x, y] : c.calls) engine.SetFlip(x, y);
        EXPECT_EQ(engine.flip().FlipMode, c.mode) << c.what;
        EXPECT_FALSE(engine.flip().FlipNext) << c.what;
        EXPECT_EQ(engine.flip().FlipDX, c.dx) << c.what;
        EXPECT_EQ(engine.flip().FlipDY, c.dy) << c.what;
        EXPECT_EQ(engine.geometry().LabelsAcross, c.across) << c.what;
        EXPECT_EQ(engine.geometry().LabelsDown, c.down) << c.what;
        EXPECT_EQ(engine.pageParameters().la, c.across) << c.what;
        EXPECT_EQ(engine.geometry().LabelsPerSheet, sheet.across * sheet.down) << c.what;
        // Page set-up brings back the sheet as passed.
        ASSERT_TRUE(setUpPage(engine, Sheet(c.sheet)));
        EXPECT_EQ(engine.geometry().LabelsAcross, c.sheet.across) << c.what;
        EXPECT_EQ(engine.geometry().LabelsDown, c.sheet.down) << c.what;
    }
}

TEST_F(LabelPrinterFlip, TheTurnedRecordingMirrorsTheBoxAndTurnsTheElementBack) {
    // A label of 1440 x 1000 twips (unit 5: inches).
    LabelPrinter engine(host);
    ASSERT_TRUE(setUpPage(engine, Sheet{.across = 1,
                                        .down = 1,
                                        .firstTop = 0,
                                        .firstLeft = 0,
                                        .hPitch = 1,
                                        .vPitch = 1,
                                        .unit = 5,
                                        .width = 1,
                                        .height = 1000 / 1440.0f}));
    engine.SetFlip(30, 0);
    engine.setOutputFile(out("turned.pdf"));
    FakeForm form;
    FakeElement& straight = form.add("P", RECT{200, 100, 700, 400}); // PTop 100, PHeight 300
    FakeElement& curved = form.add("P", RECT{0, 0, 1440, 1000});
    curved.setOrientation(4); // clockwise curve
    curved.setCentreAngle(270);
    FakeElement& down = form.add("P", RECT{0, 0, 100, 100});
    down.setOrientation(1);
    ASSERT_TRUE(engine.StartRun("turned"));
    engine.PrintLabel(form, 2); // both members: each element drawn normal, then turned

    ASSERT_EQ(straight.drawn.size(), 2u);
    EXPECT_EQ(straight.drawn[0], (FakeElement::Drawn{RECT{200, 100, 700, 400}, 0, 0}));
    // 1000 - (300 + 100) = 600; 1440 - (500 + 200) = 740; Normal turns UpSideDown.
    EXPECT_EQ(straight.drawn[1], (FakeElement::Drawn{RECT{740, 600, 1240, 900}, 2, 0}));
    ASSERT_EQ(curved.drawn.size(), 2u);
    // A curve keeps its orientation; its centre angle turns 270 -> 90.
    EXPECT_EQ(curved.drawn[1].orientation, 4);
    EXPECT_EQ(curved.drawn[1].angle, 90);
    ASSERT_EQ(down.drawn.size(), 2u);
    EXPECT_EQ(down.drawn[1].orientation, 3);

    // Each element has its own values back.
    EXPECT_EQ(straight.PTop(), 100);
    EXPECT_EQ(straight.PLeft(), 200);
    EXPECT_EQ(straight.orientation(), 0);
    EXPECT_EQ(curved.CentreAngle(), 270);
    EXPECT_EQ(curved.orientation(), 4);
    EXPECT_EQ(down.orientation(), 1);

    // ... also when its turned drawing fails; the failure is logged and the others go on.
    engine.PrintLabel(form, 1); // the normal member of the next pair
    straight.failPrint = true;
    engine.PrintLabel(form, 1); // the turned one
    EXPECT_EQ(straight.PTop(), 100);
    EXPECT_EQ(straight.PLeft(), 200);
    EXPECT_EQ(straight.orientation(), 0);
    EXPECT_EQ(curved.drawn.size(), 4u);
    EXPECT_NE(log().find("LabelPrinter:AddtoFlippedMeta"), std::string::npos);
    EXPECT_TRUE(engine.EndRun());
}

TEST_F(LabelPrinterFlip, TwoSingleLabelsFillOnePairAndThePairThenAdvances) {
    LabelPrinter engine(host);
    ASSERT_TRUE(setUpPage(engine, Sheet{})); // 2 x 3, 95 x 38 mm, first 5 x 10 mm, 100 x 40
    engine.SetFlip(0, 80);                   // 4 across (two pairs a row), 2 down
    engine.setOutputFile(out("singles.pdf"));
    TraceLog& trace = tracePrinter();
    FakeForm form;
    FakeElement& element = form.add("P", RECT{0, 0, 5386, 2154}, true);
    ASSERT_TRUE(engine.StartRun("singles"));
    EXPECT_EQ(engine.run().CurrentColumn, 2);

    engine.PrintLabel(form, 1);
    EXPECT_EQ(element.drawn.size(), 1u);
    EXPECT_EQ(element.drawn[0].orientation, 0); // only the normal recording
    EXPECT_TRUE(engine.flip().FlipNext);
    EXPECT_EQ(engine.run().CurrentColumn, 2); // the pair is not complete yet

    engine.PrintLabel(form, 1);
    ASSERT_EQ(element.drawn.size(), 2u);
    EXPECT_EQ(element.drawn[1].orientation, 2); // only the turned one
    EXPECT_FALSE(engine.flip().FlipNext);
    EXPECT_EQ(engine.run().CurrentColumn, 4);

    // The turned member lands FlipDY (2381) below the normal one; the next pair a pitch on.
    EXPECT_EQ(origins(trace), (std::vector<std::pair<int, int>>{{139, 495}, {139, 495 + 2381}}));
    engine.PrintLabel(form, 1);
    EXPECT_EQ(origins(trace).back(), (std::pair<int, int>{5808, 495}));
    EXPECT_EQ(countOf(trace, "PlayEnhMetaFile"), 3u);
    EXPECT_EQ(element.drawn.size(), 3u);
    // Every call advanced the counter once: three labels, three numbers.
    EXPECT_EQ(std::count(form.journal.begin(), form.journal.end(), "e1.label"), 3);
    EXPECT_TRUE(engine.EndRun());
    EXPECT_EQ(engine.SheetsPrinted(), 1);
}

TEST_F(LabelPrinterFlip, PairsFillRowsThenSheetsAndRepeatedSheetsCountWholePairs) {
    {
        // One pair a row (2 across counted in twos), 3 rows: 6 labels a sheet.
        LabelPrinter engine(host);
        ASSERT_TRUE(setUpPage(engine, Sheet{}));
        engine.SetFlip(100, 0); // 5669.29 - 5385.82: 283 to the right
        engine.setOutputFile(out("pairs.pdf"));
        TraceLog& trace = tracePrinter();
        FakeForm form;
        FakeElement& element = form.add("P", RECT{0, 0, 5386, 2154});
        ASSERT_TRUE(engine.StartRun("pairs"));
        engine.PrintLabel(form, 7);
        EXPECT_EQ(element.drawn.size(), 2u); // each recording made once
        EXPECT_EQ(origins(trace), (std::vector<std::pair<int, int>>{{139, 495},
                                                                    {422, 495},
                                                                    {139, 2763},
                                                                    {422, 2763},
                                                                    {139, 5031},
                                                                    {422, 5031},
                                                                    {139, 495}}));
        EXPECT_TRUE(engine.flip().FlipNext); // the seventh waits for its partner
        EXPECT_TRUE(engine.EndRun());
        EXPECT_EQ(engine.SheetsPrinted(), 2);
    }
    {
        // 1 x 7 turned into pairs stacked down: 4 rows of one pair, 8 labels a sheet (not 7).
        // 40 labels with at most 4 driver copies: a page of 4 copies, then one of 8 labels.
        LabelPrinter engine(host);
        ASSERT_TRUE(setUpPage(engine, Sheet{.across = 1, .down = 7}));
        engine.SetFlip(0, 80);
        engine.setOutputFile(out("copies.pdf"));
        TraceLog& trace = tracePrinter();
        FakeForm form;
        form.add("P", RECT{0, 0, 5386, 2154});
        ASSERT_TRUE(engine.StartRun("copies"));
        engine.PrintLabel(form, 40);
        EXPECT_EQ(engine.run().LabelsPrinted, 40);
        EXPECT_EQ(pageCopies(trace), (std::vector<int>{4, 1}));
        EXPECT_EQ(countOf(trace, "PlayEnhMetaFile"), 16u);
        EXPECT_FALSE(engine.flip().FlipNext);
        EXPECT_TRUE(engine.EndRun());
        EXPECT_EQ(engine.SheetsPrinted(), 5);
    }
}

TEST_F(LabelPrinterFlip, AnOffsetOffThePageIsRefusedBeforeAnythingChanges) {
    LabelPrinter engine(host);
    ASSERT_TRUE(setUpPage(engine, Sheet{}));
    engine.SetFlip(0, 30000);
    EXPECT_FALSE(engine.flip().FlipMode);
    EXPECT_NE(log().find("yFlip 30000 mm is off the page"), std::string::npos) << log();
}

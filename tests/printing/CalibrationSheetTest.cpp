/*
 * Tests the calibration sheets that LabelPrinter draws. The fixture writes a catalogue of five
 * printers at 1440 dpi. Each test makes one printer current through traced(), runs CalibrateA4,
 * CalibrateCustom or PrintReferenceSheet, and then reads the traced Rectangle, TextOut, LineTo and
 * EndDoc calls back in twips. Millimetres convert at 56.7 twips each, so 10 mm is 567 twips and
 * 190 mm is 10773. Refused printer settings are checked through host.messageBoxes and the log. The
 * tests also check which printer is current afterwards.
 */
#include "framework/gdi/Gdi.h"
#include "framework/printers/PrinterCatalog.h"
#include "printing/LabelPrinter.h"
#include "printing/PrintingFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace bw;
using namespace bw::test;

namespace {

// Printers at 1440 dpi, so that one device pixel is one twip and the trace shows twips.
class CalibrationSheet : public PrintingFixture {
protected:
    // Each printer writes a PDF under the test directory. Zero has no printable-area offset, and
    // Offset is shifted 144 by 72 device pixels. A4 Only and Letter Only each offer a single
    // paper, and Portrait Only refuses landscape.
    CalibrationSheet() {
        const std::string out = dir.path().string();
        std::ofstream(printersFile) << R"({ "printers": [
          { "name": "Zero", "port": ")" + out +
                                           R"(/zero.pdf", "dpi": [1440, 1440],
            "papers": { "9": [210, 297], "5": [215.9, 355.6] } },
          { "name": "Offset", "port": ")" + out +
                                           R"(/offset.pdf", "dpi": [1440, 1440],
            "offset": [144, 72], "papers": { "9": [210, 297], "5": [215.9, 355.6] } },
          { "name": "A4 Only", "port": ")" +
                                           out + R"(/a4.pdf", "dpi": [1440, 1440],
            "papers": { "9": [210, 297] } },
          { "name": "Portrait Only", "port": ")" +
                                           out + R"(/portrait.pdf", "dpi": [1440, 1440],
            "landscape": false, "papers": { "9": [210, 297] } },
          { "name": "Letter Only", "port": ")" +
                                           out + R"(/letter.pdf", "dpi": [1440, 1440],
            "papers": { "1": [215.9, 279.4] } } ] })";
    }

    // Makes the printer current and traces it; the sheet then keeps its context.
    TraceLog& traced(const std::string& name) {
        // find's result is dereferenced, so name must be in the catalogue. Selecting first makes
        // the trace follow the chosen printer.
        CurrentPrinter::instance().select(*PrinterCatalog::load().find(name));
        return tracePrinter();
    }

    static std::vector<double> lastBox(const TraceLog& trace) {
        const auto boxes = trace.named("Rectangle");
        // The calibration box is the last rectangle drawn; on the reference sheet the ladder's
        // rectangles come before it.
        return boxes.empty() ? std::vector<double>{} : boxes.back().args;
    }

    // The position of the first text drawn that starts with `prefix`.
    static std::vector<double> textAt(const TraceLog& trace, std::string_view prefix) {
        // Returns only the first match, so the prefixes used must be unique enough.
        for (const TraceCall& call : trace.named("TextOut"))
            if (call.text.starts_with(prefix)) return call.args;
        return {};
    }

    static bool printed(const TraceLog& trace, std::string_view prefix) {
        return !textAt(trace, prefix).empty();
    }
};

} // namespace

TEST_F(CalibrationSheet, A4BoxStandsTenMillimetresFromTheSheetEdges) {
    struct Case {
        std::string printer;
        double xC, yA;
    };
    // Zero offsets: lines A and C at 567 twips; else 567 less the offset into the printable area.
    for (const Case& c : {Case{"Zero", 567, 567}, Case{"Offset", 423, 495}}) {
        SCOPED_TRACE(c.printer);
        LabelPrinter engine(host);
        TraceLog& trace = traced(c.printer);
        std::string name = c.printer;
        ASSERT_TRUE(engine.CalibrateA4(name));
        // 190 mm across, 265 mm down (15025.5 rounded to even).
        const double yB = roundHalfEven(c.yA + 15025.5);
        EXPECT_EQ(lastBox(trace), (std::vector<double>{c.xC, c.yA, c.xC + 10773, yB}));
        EXPECT_EQ(textAt(trace, "Stockmark A4 Calibration Sheet"),
                  (std::vector<double>{1440, 1440}));
        EXPECT_TRUE(printed(trace, "Printer: " + c.printer));
        EXPECT_TRUE(printed(trace, "Distance from Line C to Line D          :________mm"));
        // The A label is centred on the box width: 10773 / 2 = 5386.5, which rounds to 5386. It
        // sits 140 twips below line A.
        EXPECT_EQ(textAt(trace, "A|"),
                  (std::vector<double>{roundHalfEven(10773 / 2.0), c.yA + 140}));
        EXPECT_EQ(countOf(trace, "EndDoc"), 1u);
    }
}

TEST_F(CalibrationSheet, CustomCornerMovesOnlyForAPositiveCorrection) {
    struct Case {
        std::int32_t el, et;
        double xC, yA;
        std::string title, topLine;
    };
    const Case cases[] = {
        // The sum is 0: no correction at all.
        {3, -3, 567, 567, "Stockmark Calibration Sheet", "Top to line A:________mm"},
        // 2 mm right: 567 + 113 (113.4 rounded).
        {2, 0, 680, 567, "Stockmark Reference Sheet", "Top to line A: 10mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.el);
        LabelPrinter engine(host);
        TraceLog& trace = traced("Zero");
        std::string name = "Zero";
        bool landscape = false;
        // Copies are needed because CalibrateCustom takes its arguments as variables.
        std::int32_t el = c.el, et = c.et;
        ASSERT_TRUE(engine.CalibrateCustom(name, landscape, el, et));
        const auto lines = trace.named("LineTo");
        ASSERT_EQ(lines.size(), 2u);
        // The two corner marks run 1440 twips (one inch) right and down from the corrected corner.
        EXPECT_EQ(lines[0].args, (std::vector<double>{c.xC + 1440, c.yA}));
        EXPECT_EQ(lines[1].args, (std::vector<double>{c.xC, c.yA + 1440}));
        EXPECT_TRUE(printed(trace, c.title));
        EXPECT_TRUE(printed(trace, c.topLine));
        // Only the corrected case prints the "If correct then:" block.
        EXPECT_EQ(printed(trace, "If correct then:"), c.el == 2);
        EXPECT_TRUE(host.messageBoxes.empty());
    }
}

TEST_F(CalibrationSheet, UncorrectedReferenceSheetResetsTheCallersValues) {
    // An unknown printer returns false but still resets the values.
    for (const std::string printer : {"No Such Printer", "Zero"}) {
        SCOPED_TRACE(printer);
        LabelPrinter engine(host);
        std::string name = printer;
        bool legal = false, landscape = false, correct = false;
        float el = 1.5f, et = 2, ew = 1.1f, eh = 0.9f;
        EXPECT_EQ(engine.PrintReferenceSheet(name, legal, landscape, correct, el, et, ew, eh),
                  printer == "Zero");
        EXPECT_EQ(el, 0);
        EXPECT_EQ(et, 0);
        EXPECT_EQ(ew, 1);
        EXPECT_EQ(eh, 1);
        // The previously current printer is current again.
        EXPECT_EQ(CurrentPrinter::instance().profile().name, PrinterProfile::builtinPdf().name);
    }
}

TEST_F(CalibrationSheet, ReferenceBoxTakesScaleAndCorrection) {
    LabelPrinter engine(host);
    TraceLog& trace = traced("Offset");
    std::string name = "Offset";
    bool legal = false, landscape = false, correct = true;
    // The correction: 1 mm right, with a width scale of 1.004.
    float el = 1, et = 0, ew = 1.004f, eh = 1;
    ASSERT_TRUE(engine.PrintReferenceSheet(name, legal, landscape, correct, el, et, ew, eh));
    // 190.76 mm rounds to 191 mm: 191 x 56.7 = 10829.7, so xD = xC + 10830. Line C: 567 less
    // the 144 twips offset plus 1 mm (57 twips).
    const auto box = lastBox(trace);
    ASSERT_EQ(box.size(), 4u);
    // The Offset printer's 144-twip x offset is removed, and el adds 57 twips.
    EXPECT_EQ(box[0], 567 - 144 + 57);
    EXPECT_EQ(box[1], 567 - 72);
    EXPECT_EQ(box[2] - box[0], 10830);
    EXPECT_EQ(box[3] - box[1], 14742); // 260 x 56.7
    // The ladder: 24 boxes, the outermost 23 mm (1304 twips) outside.
    const auto boxes = trace.named("Rectangle");
    ASSERT_EQ(boxes.size(), 24u);
    // The ladder's first rectangle starts 1304 twips left of line C.
    EXPECT_EQ(boxes.front().args[0], box[0] - 1304);
    EXPECT_TRUE(printed(trace, "Stockmark Reference Sheet"));
    EXPECT_TRUE(printed(trace, "Distance from Line A to Line B          :260mm"));
    EXPECT_TRUE(printed(trace, "Portrait|"));
}

TEST_F(CalibrationSheet, LegalPaperCentresTheA4Layout) {
    // Landscape legal: everything, text included, moves right by the legal page width less
    // the A4 page width (20160 - 16838 twips); line C stands 20 mm into the A4 layout and the
    // box is centred down the legal sheet's extra height ((12240 - 11906) / 2).
    {
        LabelPrinter engine(host);
        TraceLog& trace = traced("Zero");
        std::string name = "Zero";
        bool legal = true, landscape = true, correct = false;
        float el = 0, et = 0, ew = 1, eh = 1;
        ASSERT_TRUE(engine.PrintReferenceSheet(name, legal, landscape, correct, el, et, ew, eh));
        // The shift is 3322 twips.
        const double shift = 20160 - 16838;
        const auto box = lastBox(trace);
        ASSERT_EQ(box.size(), 4u);
        EXPECT_EQ(box[0], 1134 + shift);
        // (12240 − 11906) / 2 = 167.
        EXPECT_EQ(box[1], 567 + 167);
        EXPECT_EQ(textAt(trace, "Stockmark Calibration Sheet"),
                  (std::vector<double>{1440 + shift, 1008}));
        EXPECT_TRUE(printed(trace, "Landscape (Using legal setting)|"));
    }
    // Portrait legal: the explanation block starts 4.31 inches above the printable bottom.
    {
        LabelPrinter engine(host);
        TraceLog& trace = traced("Zero");
        std::string name = "Zero";
        bool legal = true, landscape = false, correct = false;
        float el = 0, et = 0, ew = 1, eh = 1;
        ASSERT_TRUE(engine.PrintReferenceSheet(name, legal, landscape, correct, el, et, ew, eh));
        EXPECT_EQ(textAt(trace, "The closely spaced lines"),
                  (std::vector<double>{1440, roundHalfEven((14 - 4.31) * 1440)}));
        EXPECT_TRUE(printed(trace, "Portrait (Using legal setting)|"));
    }
}

TEST_F(CalibrationSheet, RefusedSettingsAreReportedAfterThePage) {
    // Legal paper refused: the sheet prints on A4 and says so afterwards.
    LabelPrinter engine(host);
    TraceLog& trace = traced("A4 Only");
    std::string name = "A4 Only";
    bool legal = true, landscape = false, correct = false;
    float el = 0, et = 0, ew = 1, eh = 1;
    ASSERT_TRUE(engine.PrintReferenceSheet(name, legal, landscape, correct, el, et, ew, eh));
    EXPECT_EQ(countOf(trace, "EndDoc"), 1u);
    EXPECT_TRUE(printed(trace, "Portrait|"));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    // The message comes after the page is printed, and SettingStep is back at 0.
    EXPECT_EQ(host.messageBoxes[0].text, "Printer error setting Papersize");
    EXPECT_EQ(engine.SettingStep(), 0);
}

TEST_F(CalibrationSheet, RefusedLandscapeFollowsTheOrientationReadBack) {
    // Portrait texts and line C at 10 mm, but the box lengths chosen for landscape.
    LabelPrinter engine(host);
    TraceLog& trace = traced("Portrait Only");
    std::string name = "Portrait Only";
    bool legal = false, landscape = true, correct = false;
    float el = 0, et = 0, ew = 1, eh = 1;
    ASSERT_TRUE(engine.PrintReferenceSheet(name, legal, landscape, correct, el, et, ew, eh));
    // The box is 14742 twips (260 mm) across and 10773 twips (190 mm) down, the landscape lengths,
    // placed at the portrait line C of 567.
    EXPECT_EQ(lastBox(trace), (std::vector<double>{567, 567, 567 + 14742, 567 + 10773}));
    EXPECT_TRUE(printed(trace, "Portrait|"));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Printer error setting Orientation");
}

TEST_F(CalibrationSheet, A4SheetStopsWhenThePrinterRefusesA4) {
    LabelPrinter engine(host);
    TraceLog& trace = traced("Letter Only");
    std::string name = "Letter Only";
    EXPECT_FALSE(engine.CalibrateA4(name));
    // No document is ended and the failure is logged. Unlike PrintReferenceSheet, the chosen
    // printer stays current.
    EXPECT_EQ(countOf(trace, "EndDoc"), 0u);
    EXPECT_NE(log().find("LabelPrinter:Calibrate A4"), std::string::npos);
    EXPECT_EQ(CurrentPrinter::instance().profile().name, "Letter Only");
}

TEST_F(CalibrationSheet, TheSheetsAreCallableByName) {
    LabelPrinter engine(host);
    // callMethod takes Variants in the method's parameter order.
    std::vector<Variant> a4{Variant(std::string("Zero"))};
    EXPECT_TRUE(engine.callMethod("CalibrateA4", a4).toBool().value());
    std::vector<Variant> custom{Variant(std::string("Zero")), Variant(false),
                                Variant(std::int32_t{2}), Variant(std::int32_t{3})};
    EXPECT_TRUE(engine.callMethod("CalibrateCustom", custom).toBool().value());
    // Without a correction the caller's values come back reset, through its variables.
    std::vector<Variant> reference{Variant(std::string("Zero")),
                                   Variant(false),
                                   Variant(false),
                                   Variant(false),
                                   Variant(1.5f),
                                   Variant(2.0f),
                                   Variant(1.1f),
                                   Variant(0.9f)};
    EXPECT_TRUE(engine.callMethod("PrintReferenceSheet", reference).toBool().value());
    // Index 4 is el and index 6 is ew; the reset values are written back into the argument vector.
    EXPECT_EQ(reference[4].toSingle().value(), 0);
    EXPECT_EQ(reference[6].toSingle().value(), 1);
    std::vector<Variant> missing{Variant(std::string("No Such Printer"))};
    // An unknown printer name comes back as false, not as an error.
    EXPECT_FALSE(engine.callMethod("CalibrateA4", missing).toBool().value());
}

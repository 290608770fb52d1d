#include "framework/printers/PrinterObject.h"

#include "framework/base/HostError.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/TraceLog.h"
#include "framework/gdi/detail/DeviceContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

// A 1440 dpi printer, so the trace shows twips, writing to a temporary folder.
class PrinterObjectTest : public ::testing::Test {
protected:
    PrinterObjectTest() {
        PrinterProfile p = PrinterProfile::builtinPdf();
        p.name = "Test 1440";
        p.dpiX = p.dpiY = 1440;
        p.port = (dir.path() / "out.pdf").string();
        CurrentPrinter::instance().select(p);
        findDC(CurrentPrinter::instance().hdc())->trace = std::make_unique<TraceLog>();
    }
    ~PrinterObjectTest() override {
        CurrentPrinter::instance().select(PrinterProfile::builtinPdf());
    }
    TraceLog& trace() { return *findDC(CurrentPrinter::instance().hdc())->trace; }

    test::TempDir dir;
};

} // namespace

TEST_F(PrinterObjectTest, PrintMovesTheCursorToTheShiftedLeftEdgeOnTheNextLine) {
    PrinterObject p;
    p.setScaleMode(PrinterObject::scaleInches);
    p.setScaleLeft(-1); // x 0 now stands one inch into the printable area
    p.setCurrentX(1);
    p.setCurrentY(2);
    p.print("one");
    EXPECT_EQ(p.currentX(), -1);
    EXPECT_DOUBLE_EQ(p.currentY(), 2 + p.textHeight("A"));
    const auto texts = trace().named("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].args, (std::vector<double>{2880, 2880}));
    // A new scale mode puts the origin shift back to 0.
    p.setScaleMode(PrinterObject::scaleTwips);
    EXPECT_EQ(p.scaleLeft(), 0);
    p.line(0, 0, 567, 0);
    EXPECT_EQ(trace().named("LineTo").back().args, (std::vector<double>{567, 0}));
    p.endDoc();
    EXPECT_EQ(trace().named("EndDoc").size(), 1u);
}

TEST_F(PrinterObjectTest, MeasuresInTheScaleModeAndConvertsMillimetres) {
    PrinterObject p;
    EXPECT_DOUBLE_EQ(PrinterObject::millimetresToTwipsX(10), 567);
    EXPECT_DOUBLE_EQ(PrinterObject::millimetresToTwipsY(1), 56.7);
    const double twips = p.textWidth("Calibration");
    p.setScaleMode(PrinterObject::scaleInches);
    EXPECT_DOUBLE_EQ(p.textWidth("Calibration"), twips / 1440);
    EXPECT_NEAR(p.pageWidth(), 11906, 1); // A4, in twips whatever the scale mode
    EXPECT_THROW(p.setPaperSize(12345), HostError);
    EXPECT_EQ(p.paperSize(), DMPAPER_A4);
    // Nothing drawn: ending the document sends no page.
    p.endDoc();
    EXPECT_TRUE(trace().named("StartDoc").empty());
}

// What keeps a barcode element from printing, as the print engine asks before every label: a
// code that gives no symbol (a wrong check digit for all four symbologies among them), an
// element too narrow for one dot per module at the printer's resolution, and an SSCC whose
// counter carried past its serial reference.

#include "barcodes/BarcodeTestSupport.h"
#include "barcodes/elements/EANCode.h"
#include "barcodes/elements/EanCode128.h"
#include "barcodes/elements/ITFCode.h"
#include "support/TwipContext.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

class PrintProblemTest : public ::testing::Test {
protected:
    test::FailingHost host;
    test::TwipContext printer203 = test::TwipContext::printer(203);
};

template <class E>
void sized(E& e, std::int32_t width) {
    e.setPWidth(width);
    e.setPHeight(1440);
}

} // namespace

TEST_F(PrintProblemTest, NoWrongCheckDigitPrintsInAnySymbology) {
    EANCode ean13(host), upca(host), ean8(host);
    ITFCode itf(host);
    upca.setCodeType(static_cast<std::int16_t>(CodeTypes::ctUPCA));
    ean8.setCodeType(static_cast<std::int16_t>(CodeTypes::ctEAN8));
    ean13.setText("5012345678901"); // ...900
    upca.setText("0036000291453");  // ...452
    ean8.setText("96385075");       // ...074
    itf.setText("15012345678906");  // ...907
    BarcodeElement* all[] = {&ean13, &upca, &ean8, &itf};
    for (BarcodeElement* e : all) {
        sized(*e, 5760);
        SCOPED_TRACE(e->elementClassName());
        EXPECT_EQ(e->CodeStatus(), 1);
        EXPECT_FALSE(e->hasSymbol());
        EXPECT_EQ(e->PrintProblem(printer203).rfind("CodeStatus 1: Invalid check digit", 0), 0u)
            << e->PrintProblem(printer203);
        const test::TwipTrace page(600);
        e->LPrint(page);
        EXPECT_TRUE(page.calls("Rectangle").empty() && page.calls("FillRect").empty());
    }
}

// The label: an EAN-13 element 700 twips wide on a 203-dpi printer has 99 dots for the
// 109 modules it spans, so its modules would be 0 dots and nothing would print.
TEST_F(PrintProblemTest, TooNarrowForOneDotPerModuleSaysWhatItNeedsAndHas) {
    EANCode ean(host);
    sized(ean, 700);
    EXPECT_EQ(ean.PrintProblem(printer203),
              "too narrow at 203 dpi: the symbol needs 109 dots (774 twips) wide, the element "
              "has 700 twips (99 dots)");
    sized(ean, 774);
    EXPECT_EQ(ean.PrintProblem(printer203), "");
    // Turned, the symbol runs down the element.
    ean.setOrientation(orientations::Up);
    ean.setPHeight(700);
    EXPECT_NE(ean.PrintProblem(printer203).find("high, the element has 700 twips"),
              std::string::npos);

    EanCode128 gs1(host); // (10)123456: 7 values, 112 modules
    sized(gs1, 700);
    EXPECT_NE(gs1.PrintProblem(printer203).find("needs 112 dots"), std::string::npos);
    ITFCode itf(host); // 14 digits: 289 units
    sized(itf, 2000);
    EXPECT_NE(itf.PrintProblem(printer203).find("needs 289 dots"), std::string::npos);
}

// An SSCC counter covers all 17 digits; with SSCCPrefix the element knows where the serial
// reference starts and refuses a code whose counter carried into the company prefix.
TEST_F(PrintProblemTest, SsccCounterStopsAtTheEndOfItsSerialReference) {
    EanCode128 e(host);
    sized(e, 8000);
    e.setSSCCPrefix("10614141");
    // Extension 1, GS1 Company Prefix 0614141, serial reference 999999998, 999999999.
    e.setText("(00)[+]10614141999999998");
    EXPECT_EQ(e.CodeStatus(), 0);
    e.DoLabelIncrement();
    EXPECT_EQ(e.Text(), "(00)106141419999999991");
    EXPECT_EQ(e.CodeStatus(), 0);
    e.DoLabelIncrement(); // carries into the company prefix: 0614142
    EXPECT_EQ(e.CodeStatus(), 10);
    EXPECT_FALSE(e.hasSymbol());
    EXPECT_EQ(e.PrintProblem(printer203),
              "CodeStatus 10: The SSCC 106141420000000001 at position 1 does not start with "
              "10614141 (SSCCPrefix: extension digit and GS1 Company Prefix): its serial "
              "reference is used up, expecting a new serial range");

    // Without SSCCPrefix a stored text keeps its behaviour.
    EanCode128 stored(host);
    stored.setText("(00)[+]10614141999999999");
    stored.DoLabelIncrement();
    EXPECT_EQ(stored.CodeStatus(), 0);
    EXPECT_EQ(stored.Text().substr(0, 12), "(00)10614142");
}

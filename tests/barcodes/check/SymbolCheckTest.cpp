// The conformance check of a barcode as it will print, and its promise: every symbol it lets
// through (no FAIL) is read back by an independent reader as the data the check names.

#include "barcodes/check/SymbolCheck.h"

#include "barcodes/BarcodeTestSupport.h"
#include "barcodes/RasterPage.h"
#include "barcodes/elements/EANCode.h"
#include "barcodes/elements/EanCode128.h"
#include "barcodes/elements/ITFCode.h"
#include "barcodes/symbols/Gs1Encoder.h"

#include <ZXing/ReadBarcode.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace bw;

namespace {

DotPitch at(int dpi) {
    return DotPitch{1440.0 / dpi, 1440.0 / dpi};
}

const SymbolFinding* finding(const std::vector<SymbolFinding>& all, std::string_view check) {
    for (const SymbolFinding& f : all)
        if (f.check == check) return &f;
    return nullptr;
}

bool fails(const std::vector<SymbolFinding>& all) {
    return std::any_of(all.begin(), all.end(),
                       [](const SymbolFinding& f) { return f.verdict == Verdict::FAIL; });
}

// What zxing-cpp reads of the element printed on a raster page: FNC1 separators as GS.
std::string readBack(BarcodeElement& e, int dpi) {
    constexpr int margin = 360;
    e.setPLeft(margin);
    e.setPTop(margin);
    test::RasterPage page(dpi, e.PWidth() + 2 * margin, e.PHeight() + 2 * margin);
    e.LPrint(page);
    const std::vector<std::uint8_t> lum = page.luminance();
    const ZXing::Result r = ZXing::ReadBarcode(
        {lum.data(), page.surfaceWidth(), page.surfaceHeight(), ZXing::ImageFormat::Lum});
    return r.isValid() ? r.text() : "(unreadable)";
}

// The data as a reader returns it: GS1 AI text without brackets, GS after variable fields.
std::string asRead(const SymbolFacts& f) {
    if (f.symbology != "GS1-128") return f.data;
    std::string raw = Gs1Encoder::InsertFunc1(f.data);
    for (std::size_t at = raw.find("\u2020"); at != std::string::npos; at = raw.find("\u2020"))
        raw.replace(at, 3, "\x1d");
    return raw;
}

} // namespace

TEST(SymbolCheck, EverySymbolItPassesReadsBackAsItsData) {
    test::FailingHost host;
    using Make = std::function<std::unique_ptr<BarcodeElement>()>;
    const auto ean = [&](std::int16_t type, const char* code, std::int32_t width) -> Make {
        return [=, &host] {
            auto e = std::make_unique<EANCode>(host);
            e->setCodeType(type);
            e->setText(code);
            e->setPWidth(width);
            e->setPHeight(1300);
            return e;
        };
    };
    const Make makers[] = {
        ean(0, "5012345678900", 2000),
        ean(5, "0036000291452", 2000),
        ean(1, "96385074", 1600),
        [&] {
            auto e = std::make_unique<ITFCode>(host);
            e->setText("15012345678907");
            e->setPWidth(5760);
            e->setPHeight(2000);
            return std::unique_ptr<BarcodeElement>(std::move(e));
        },
        [&] {
            auto e = std::make_unique<EanCode128>(host);
            e->setText("(01)09506000134352(10)ABC123");
            e->setPWidth(5200);
            e->setPHeight(1500);
            return std::unique_ptr<BarcodeElement>(std::move(e));
        },
    };
    int read = 0;
    for (const Make& make : makers)
        for (int dpi : {203, 300, 600}) {
            std::unique_ptr<BarcodeElement> e = make();
            const auto findings = SymbolCheck::check(*e, at(dpi));
            SCOPED_TRACE(testing::Message() << e->symbolFacts().symbology << " at " << dpi);
            if (fails(findings)) continue;
            EXPECT_EQ(readBack(*e, dpi), asRead(e->symbolFacts()));
            ++read;
        }
    EXPECT_EQ(read, 15); // none of these fails at any of the three resolutions
}

TEST(SymbolCheck, FindingsOfAnEan13AtTwoResolutions) {
    test::FailingHost host;
    EANCode e(host); // 5012345678900 on 2000 x 1300 twips
    e.setText("5012345678900");
    e.setPWidth(2000);
    e.setPHeight(1300);

    const auto fine = SymbolCheck::check(e, at(600));
    EXPECT_EQ(finding(fine, "symbol")->detail, "EAN-13 5012345678900");
    EXPECT_EQ(finding(fine, "X-dimension")->verdict, Verdict::OK);
    EXPECT_EQ(finding(fine, "X-dimension")->detail,
              "0.296 mm (7 dots at 600 dpi), 90% of the GS1 nominal 0.330 mm, expecting 0.264 to "
              "0.660 mm");
    // The element's fixed margins: 8 modules before; 6 and the 70 dots left over after.
    EXPECT_EQ(finding(fine, "quiet zones")->verdict, Verdict::WARN);
    EXPECT_EQ(finding(fine, "quiet zones")->detail,
              "8.0X before, 16.0X after within the element, expecting 11X and 7X");
    EXPECT_EQ(finding(fine, "colours")->verdict, Verdict::OK);
    EXPECT_EQ(finding(fine, "human-readable")->detail, "\"5 012345 678900\"");

    const auto coarse = SymbolCheck::check(e, at(203));
    EXPECT_EQ(finding(coarse, "X-dimension")->verdict, Verdict::WARN); // 2 dots: 0.250 mm
    EXPECT_FALSE(fails(coarse));
}

// Red light makes red bars vanish and dark backgrounds swallow the bars.
TEST(SymbolCheck, ColoursAScannerCannotTellApartFail) {
    test::FailingHost host;
    struct Case {
        std::int32_t bars, background;
        Verdict verdict;
    } cases[] = {
        {0x000000, 0xFFFFFF, Verdict::OK},   // black on white
        {0x800000, 0xFFFFFF, Verdict::OK},   // dark blue bars read as black
        {0x0000FF, 0xFFFFFF, Verdict::FAIL}, // red bars
        {0x000000, 0x400000, Verdict::FAIL}, // dark blue background
        {0xFFFFFF, 0x000000, Verdict::FAIL}, // inverted
        {0x000000, 0x5A5AFF, Verdict::OK},   // on a light red ground
        {0x606060, 0xFFFFFF, Verdict::WARN}, // grey bars: 62%
    };
    for (const Case& c : cases) {
        EANCode e(host);
        e.setPWidth(2000);
        e.setPHeight(1300);
        e.setTextColor(c.bars);
        e.setBackColor(c.background);
        EXPECT_EQ(finding(SymbolCheck::check(e, at(300)), "colours")->verdict, c.verdict)
            << std::hex << c.bars << " on " << c.background;
    }
}

TEST(SymbolCheck, NoSymbolOrNoRoomFailsAndSaysWhy) {
    test::FailingHost host;
    EANCode wrong(host);
    wrong.setText("5012345678901");
    const auto a = SymbolCheck::check(wrong, at(300));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].verdict, Verdict::FAIL);
    EXPECT_EQ(a[0].detail, "CodeStatus 1: Invalid check digit '1', expecting '0'");

    EANCode narrow(host);
    narrow.setPWidth(700);
    narrow.setPHeight(1300);
    const auto b = SymbolCheck::check(narrow, at(203));
    EXPECT_EQ(b.back().verdict, Verdict::FAIL);
    EXPECT_EQ(b.back().check, "width");
}

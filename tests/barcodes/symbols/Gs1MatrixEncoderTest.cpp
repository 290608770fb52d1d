// The GS1 2D encoder: each carrier read back from its module matrix by an independent reader,
// with the symbology identifier a checkout looks for; and the data it refuses before libzint,
// whose own older checks would accept it or refuse what is valid today.

#include "barcodes/symbols/Gs1MatrixEncoder.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace bw;

namespace {

// The matrix as grey pixels, `scale` pixels a module, inside its quiet zone.
ZXing::Result readMatrix(const Gs1MatrixSymbol& s) {
    constexpr int scale = 4;
    const int q = s.quietModules;
    const int width = (s.columns + 2 * q) * scale;
    const int height = (s.rows + 2 * q) * scale;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height, 255);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c)
            if (s.dark(r, c))
                for (int y = 0; y < scale; ++y)
                    for (int x = 0; x < scale; ++x)
                        grey[static_cast<std::size_t>(((r + q) * scale + y) * width +
                                                      (c + q) * scale + x)] = 0;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::QRCode);
    return ZXing::ReadBarcode({grey.data(), width, height, ZXing::ImageFormat::Lum}, hints);
}

} // namespace

TEST(Gs1MatrixEncoder, EveryCarrierReadsBackWithItsSymbologyIdentifier) {
    const std::string gs = "\x1D";
    struct Case {
        const char* text;
        Gs1Carrier carrier;
        const char* identifier;
        std::string read;
        const char* readable;
    } cases[] = {
        /*0*/ {"(01)09521234543213(10)ABC123(17)261231", Gs1Carrier::DataMatrix, "]d2",
               "010952123454321310ABC123" + gs + "17261231",
               "(01)09521234543213(10)ABC123(17)261231"},
        // A GTIN-13 padded; (7011), added in 2022, that libzint 2.11 calls invalid; a fixed
        // length AI last needs no separator, a variable one in the middle does.
        /*1*/
        {"(01)9521234543213(10)L/1(7011)251231", Gs1Carrier::DataMatrix, "]d2",
         "0109521234543213"
         "10L/1" +
             gs + "7011251231",
         "(01)09521234543213(10)L/1(7011)251231"},
        /*2*/
        {"(01)09521234543213(10)ABC123(17)261231", Gs1Carrier::DigitalLinkQR, "]Q1",
         "https://id.gs1.org/01/09521234543213/10/ABC123?17=261231",
         "https://id.gs1.org/01/09521234543213/10/ABC123?17=261231"},
        /*3*/
        {"(01)09521234543213(21)A/B", Gs1Carrier::DigitalLinkDataMatrix, "]d1",
         "https://id.gs1.org/01/09521234543213/21/A%2FB",
         "https://id.gs1.org/01/09521234543213/21/A%2FB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Gs1MatrixSymbol s = Gs1MatrixEncoder::encode(c.text, c.carrier, "https://id.gs1.org");
        ASSERT_TRUE(s.encoded()) << s.error;
        EXPECT_EQ(s.rows, s.columns); // square symbols only
        EXPECT_EQ(s.quietModules, c.carrier == Gs1Carrier::DigitalLinkQR ? 4 : 1);
        EXPECT_EQ(s.scanned, c.read);
        EXPECT_EQ(s.symbologyIdentifier, c.identifier);
        EXPECT_EQ(s.readable, c.readable);
        const ZXing::Result r = readMatrix(s);
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(r.text(), c.read);
        EXPECT_EQ(r.symbologyIdentifier(), c.identifier);
    }
}

TEST(Gs1MatrixEncoder, RefusesDataTheTableRefusesAndDataNoSymbolHolds) {
    struct Case {
        std::string text;
        Gs1Carrier carrier;
        std::string domain;
        Gs1MatrixStatus status;
        const char* error; // its start
    } cases[] = {
        // libzint 2.11 only warns about a 13th month.
        /*0*/ {"(01)09521234543213(17)261331", Gs1Carrier::DataMatrix, "",
               Gs1MatrixStatus::InvalidData, "Invalid value '261331' in AI (17) at position 23"},
        /*1*/
        {"(01)09521234543213(10)A B", Gs1Carrier::DataMatrix, "", Gs1MatrixStatus::InvalidData,
         "Invalid character space at position 24 in AI (10)"},
        /*2*/
        {"01)09521234543213", Gs1Carrier::DataMatrix, "", Gs1MatrixStatus::NotWellFormed,
         "Invalid character '0' at position 1, expecting '('"},
        /*3*/
        {"(2345)X", Gs1Carrier::DigitalLinkQR, "https://id.gs1.org", Gs1MatrixStatus::UnknownAi,
         "Unknown AI (2345) at position 1"},
        // 13 digits would be a GTIN-13, padded; 11 are none.
        /*4*/
        {"(01)09521234543", Gs1Carrier::DataMatrix, "", Gs1MatrixStatus::WrongLength,
         "AI (01) at position 1 has 11 characters of data"},
        /*5*/
        {"(01)09521234543213", Gs1Carrier::DigitalLinkQR, "ftp://x", Gs1MatrixStatus::BadDomain,
         "Invalid Digital Link domain 'ftp://x'"},
        /*6*/
        {"(01)09521234543213", Gs1Carrier::DigitalLinkQR,
         "https://x.example/" + std::string(3000, 'a'), Gs1MatrixStatus::TooLong,
         "The data (3036 characters) does not fit a QR Code symbol: "},
        /*7*/
        {"(01)09521234543213", static_cast<Gs1Carrier>(3), "", Gs1MatrixStatus::BadCarrier,
         "Invalid carrier 3, expecting 0 (GS1 DataMatrix)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const Gs1MatrixSymbol s = Gs1MatrixEncoder::encode(c.text, c.carrier, c.domain);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << s.error;
        EXPECT_TRUE(s.modules.empty());
    }
}

// The required pairings hold across every carrier on a pack, so they warn and never refuse.
TEST(Gs1MatrixEncoder, PairingsWarnWithoutRefusing) {
    const Gs1MatrixSymbol s =
        Gs1MatrixEncoder::encode("(10)ABC123", Gs1Carrier::DataMatrix, "https://id.gs1.org");
    ASSERT_TRUE(s.encoded()) << s.error;
    ASSERT_EQ(s.pairingWarnings.size(), 1u);
    EXPECT_EQ(s.pairingWarnings[0].rfind("AI (10) needs (01), (02)", 0), 0u)
        << s.pairingWarnings[0];
}

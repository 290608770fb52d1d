// GS1 2D symbols printed by smmain on raster printers at 203, 300 and 600 dpi in every
// orientation, read back by an independent reader with the symbology identifier a checkout
// expects; a serial counter that advances per label, and one that outgrows its AI.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

using nlohmann::json;

// The page is a grid in twips, with one row per carrier and one column per orientation. Each cell
// is 1800 by 2200 and its top-left sits at 200 + column × 2000 across and 200 + row × 2400 down.
// Carrier 2 at orientation 3 therefore sits at 6200, 5000.
constexpr int cellWidth = 1800, cellHeight = 2200, pitchX = 2000, pitchY = 2400, edge = 200;

// There is one label per page, placed at the page's top-left, with the pitch equal to the label
// size. The printer named here is only the file's default, because print commands may name
// another.
json page(const std::string& printer, double width, double height) {
    return {{"printer", printer}, {"across", 1},         {"down", 1},
            {"firstTop", 0},      {"firstLeft", 0},      {"hPitch", width},
            {"vPitch", height},   {"unit", 6},           {"orientation", 1},
            {"paper", 3},         {"labelWidth", width}, {"labelHeight", height}};
}

// Every symbol gets the same cell size, so readCell can find it again from its left and top alone.
json element(const std::string& name, int left, int top, int carrier, int orientation,
             const std::string& text) {
    return {{"name", name},
            {"class", "GS1Code2D"},
            {"tag", "P"},
            {"properties",
             {{"PLeft", left},
              {"PTop", top},
              {"PWidth", cellWidth},
              {"PHeight", cellHeight},
              {"Orientation", orientation},
              {"Carrier", carrier}}},
            {"set", {{"Text", text}}}};
}

struct Reading {
    std::string text;
    std::string identifier;
};

// The symbol in a cell of the page (twips), with a margin of white around it.
Reading readCell(const PngPicture& png, int dpi, int left, int top) {
    // Twips convert to pixels rounded down. At 203 dpi, a 1800-twip cell is 1800 × 203 / 1440 =
    // 253.75, so 253 pixels.
    const auto px = [dpi](int twips) { return twips * dpi / 1440; };
    // The crop reaches 10 pixels beyond the cell on each side. Pixels that fall outside the
    // picture stay white (255), so a cell at the page edge still gets a quiet zone.
    const int x0 = px(left) - 10, y0 = px(top) - 10;
    const int w = px(cellWidth) + 20, h = px(cellHeight) + 20;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x0 + x >= 0 && y0 + y >= 0 && x0 + x < png.width() && y0 + y < png.height())
                grey[std::size_t(y) * w + x] = png.luminance(x0 + x, y0 + y);
    ZXing::DecodeHints hints;
    // Only DataMatrix and QR Code are tried, the two formats the three carriers here produce.
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::QRCode);
    const ZXing::Result r = ZXing::ReadBarcode({grey.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    // An unreadable crop yields a text no expectation can equal and an empty identifier, so the
    // failure is reported against the cell named by SCOPED_TRACE.
    if (!r.isValid()) return {"(unreadable)", ""};
    return {r.text(), r.symbologyIdentifier()};
}

class SmmainGs1Code2DTest : public ::testing::Test {
protected:
    // Three raster printers, Raster 203, Raster 300 and Raster 600, all writing PNG pages, go into
    // printers.json, which smmain is pointed at through BWCTRLS_PRINTERS.
    SmmainGs1Code2DTest() {
        json printers = {{"printers", json::array()}};
        for (int dpi : {203, 300, 600})
            printers["printers"].push_back({{"name", "Raster " + std::to_string(dpi)},
                                            {"port", "page.png"},
                                            {"format", "png"},
                                            {"dpi", {dpi, dpi}},
                                            {"offset", {0, 0}},
                                            {"maxCopies", 999},
                                            {"customSize", true},
                                            {"papers", {{"9", {210, 297}}}}});
        std::ofstream(dir.path() / "printers.json") << printers.dump(2);
    }
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                              "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    }
    void write(const json& label) { std::ofstream(dir.path() / "label.json") << label.dump(2); }

    TempDir dir;
};

} // namespace

TEST_F(SmmainGs1Code2DTest, EveryCarrierReadsBackAtEveryResolutionAndOrientation) {
    // This is the GS1 group separator, which a reader returns between a variable-length AI's data
    // and the next AI.
    const std::string gs = "\x1D";
    const std::string text = "(01)09521234543213(10)ABC123(17)261231";
    const std::string uri = "https://id.gs1.org/01/09521234543213/10/ABC123?17=261231";
    // The table is indexed by the Carrier value. Carrier 0 reads back as the bare element string
    // with identifier ]d2, and carriers 1 and 2 read back as the Digital Link URI under ]Q1 and
    // ]d1. In the element string, (01) and (17) are fixed-length and need no separator, while (10)
    // ABC123 is variable, so the separator falls between it and 17261231.
    const struct {
        int carrier;
        const char* identifier;
        std::string read;
    } carriers[] = {
        {0, "]d2", "010952123454321310ABC123" + gs + "17261231"},
        {1, "]Q1", uri},
        {2, "]d1", uri},
    };
    // This builds twelve symbols, each named S plus its carrier digit and orientation digit, all
    // carrying the same text.
    json controls = json::array();
    for (int c = 0; c < 3; ++c)
        for (int o = 0; o < 4; ++o)
            controls.push_back(element("S" + std::to_string(c) + std::to_string(o),
                                       edge + o * pitchX, edge + c * pitchY, c, o, text));
    write({{"format", "bwctrls-label"},
           {"version", 1},
           {"page", page("Raster 203", 150, 135)},
           {"controls", controls}});
    // The same label goes to each printer in turn, with --printer overriding the file's Raster
    // 203. The cell positions stay fixed in twips while their pixel positions scale with the dpi.
    for (int dpi : {203, 300, 600}) {
        const std::string out = "page" + std::to_string(dpi) + ".png";
        const SmmainResult r = smmain({"print", "label.json", "--printer",
                                       "Raster " + std::to_string(dpi), "-o", out, "--quiet"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Output named pageN.png is read back as pageN-1.png, the file written for page 1.
        const PngPicture png(dir.path() / ("page" + std::to_string(dpi) + "-1.png"));
        ASSERT_TRUE(png.ok());
        for (int c = 0; c < 3; ++c)
            for (int o = 0; o < 4; ++o) {
                SCOPED_TRACE(std::to_string(dpi) + " dpi, carrier " + std::to_string(c) +
                             ", orientation " + std::to_string(o));
                const Reading read = readCell(png, dpi, edge + o * pitchX, edge + c * pitchY);
                EXPECT_EQ(read.text, carriers[c].read);
                EXPECT_EQ(read.identifier, carriers[c].identifier);
            }
    }
}

// A serial that advances with every label printed (a per-impression counter) travels in the
// URI; the counter grows rather than wrap, and the label whose serial would outgrow AI (21)'s
// 20 characters is not printed.
TEST_F(SmmainGs1Code2DTest, SerialCountersAdvanceAndStopWhereTheAiEnds) {
    // The [++] counter starts at a 20-digit serial ending in 98, so label 1 carries ...98 and
    // label 2 carries ...99. Label 3 would need the 21-digit 100000000000000000000, past the 20
    // characters AI (21) allows.
    write({{"format", "bwctrls-label"},
           {"version", 1},
           {"page", page("Raster 300", 40, 45)},
           {"controls", json::array({element("Dl", 100, 100, 1, 0,
                                             "(01)09521234543213(21)[++]99999999999999999998")})}});
    const SmmainResult r = smmain({"print", "label.json", "-n", "3", "-o", "dl.png", "--quiet"});
    // Exit status 7 marks a run stopped part way through, here after two labels; the message names
    // label 3 of 3.
    EXPECT_EQ(r.exitCode, 7) << r.err;
    EXPECT_NE(r.err.find("run stopped before label 3 of 3: \"Dl\" (GS1Code2D) cannot print it: "
                         "CodeStatus 3: AI (21) at position 19 has 21 characters of data, "
                         "expecting 1 to 20"),
              std::string::npos)
        << r.err;
    for (int label : {1, 2}) {
        const PngPicture png(dir.path() / ("dl-" + std::to_string(label) + ".png"));
        ASSERT_TRUE(png.ok());
        EXPECT_EQ(readCell(png, 300, 100, 100).text,
                  "https://id.gs1.org/01/09521234543213/21/9999999999999999999" +
                      std::string(label == 1 ? "8" : "9"));
    }
    // Only the two good labels are written, and no file appears for the third.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "dl-3.png"));
    const json saved = json::parse(fileText(dir.path() / "label.json"));
    // The saved counter has grown to 21 digits rather than wrapping to zeros, and the file keeps
    // that value even though its label was refused.
    EXPECT_EQ(saved["controls"][0]["set"]["Text"],
              "(01)09521234543213(21)[++]100000000000000000000");
}

TEST_F(SmmainGs1Code2DTest, BadDataAndBadDomainsRefuseTheFile) {
    // Month 13 in the (17) date makes the element string invalid, and exit status 3 refuses the
    // file.
    json bad = element("Dl", 100, 100, 1, 0, "(01)09521234543213(17)261331");
    write({{"format", "bwctrls-label"},
           {"version", 1},
           {"page", page("Raster 300", 40, 45)},
           {"controls", json::array({bad})}});
    SmmainResult r = smmain({"print", "label.json", "-o", "x.png"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("Invalid value '261331' in AI (17) at position 23, expecting a date "
                         "YYMMDD (day 00 allowed)"),
              std::string::npos)
        << r.err;

    json domain = element("Dl", 100, 100, 1, 0, "(01)09521234543213");
    // A plain-http Domain is refused with the same status 3 as bad data.
    domain["properties"]["Domain"] = "http://example.com";
    write({{"format", "bwctrls-label"},
           {"version", 1},
           {"page", page("Raster 300", 40, 45)},
           {"controls", json::array({domain})}});
    r = smmain({"print", "label.json", "-o", "x.png"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("Invalid Digital Link domain 'http://example.com'"), std::string::npos)
        << r.err;
}

// check reports on the symbol without printing it: its size in modules and the text a reader gets
// back, with <GS> standing for the separator.
TEST_F(SmmainGs1Code2DTest, CheckReportsModuleSizeQuietZoneAndTheDecodedData) {
    write({{"format", "bwctrls-label"},
           {"version", 1},
           {"page", page("Raster 203", 40, 45)},
           {"controls", json::array({element("Dm", 100, 100, 0, 0,
                                             "(01)09521234543213(10)ABC123(17)261231")})}});
    const SmmainResult r = smmain({"check", "label.json"});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    // The X-dimension line is matched only up to its label, so its measured value is not pinned.
    for (const char* line :
         {"OK    \"Dm\": symbol: GS1 DataMatrix 20 x 20 modules, read as ]d2 "
          "010952123454321310ABC123<GS>17261231\n",
          "\"Dm\": X-dimension: ", "OK    \"Dm\": quiet zone: 1X on every side",
          "OK    \"Dm\": human-readable: \"(01)09521234543213(10)ABC123(17)261231\"\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

} // namespace bw::test

namespace bw::test {

// The dual-marked example: the Digital Link QR Code carries the label's GTIN, its lot and its
// best-before month, computed from the production date as the printed best-before is, and its
// batch counter advances with the printed lot number; a space ends the counter, so the date
// token after it stays in the file as it is.
TEST_F(SmmainGs1Code2DTest, DualMarkedExampleCarriesTheLotOfItsLabel) {
    std::filesystem::copy_file(std::filesystem::path(BW_SOURCE_DIR) / "examples" /
                                   "food-label-2d.json",
                               dir.path() / "label.json");
    // --date fixes the production date at 2025-11-15, so the best-before token adds 10 months to
    // reach September 2026, which reads back as 260900 with day 00.
    const SmmainResult r = smmain({"print", "label.json", "--printer", "Raster 300", "-o",
                                   "pack.png", "--quiet", "--date", "2025-11-15"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PngPicture png(dir.path() / "pack-1.png");
    ASSERT_TRUE(png.ok());
    // First slot at 4.6 mm, 15.1 mm (261, 856 twips); the element at 4400, 520 in it.
    const Reading read = readCell(png, 300, 261 + 4400, 856 + 520);
    EXPECT_EQ(read.text, "https://id.gs1.org/01/05012345678900/10/0041?15=260900");
    EXPECT_EQ(read.identifier, "]Q1");
    const json saved = json::parse(fileText(dir.path() / "label.json"));
    // Printing one label moves each lot counter from the printed 0041 to 0042 in the saved file.
    // The date token after the space stays unexpanded.
    for (const json& c : saved["controls"]) {
        if (c["name"] == "LotNumber") {
            EXPECT_EQ(c["set"]["Text"], "Lot [+]0042");
        } else if (c["name"] == "DigitalLink") {
            EXPECT_EQ(c["set"]["Text"], "(01)05012345678900(10)[+]0042 (15)[bestbefore:+10m]");
        }
    }
}

} // namespace bw::test

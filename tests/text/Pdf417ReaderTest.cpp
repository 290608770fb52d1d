// PDF417 symbols of AutoText printed by smmain on raster printers, read back by an independent
// reader; the symbol stays upright whatever the element's orientation.

#include "framework/gdi/TraceLog.h"
#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/TwipContext.h"
#include "text/AutoText.h"
#include "text/Pdf417Encoder.h"

#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

using nlohmann::json;

// Four elements in a 2 x 2 grid, one per straight orientation.
constexpr int cellLeft[] = {200, 4300, 200, 4300};
constexpr int cellTop[] = {200, 200, 3200, 3200};
constexpr int cellWidth = 3900, cellHeight = 2900;

json label(const std::string& data) {
    json controls = json::array();
    for (int o = 0; o < 4; ++o)
        controls.push_back({{"name", "Symbol" + std::to_string(o)},
                            {"class", "AutoText"},
                            {"tag", "P"},
                            {"properties",
                             {{"PLeft", cellLeft[o]},
                              {"PTop", cellTop[o]},
                              {"PWidth", cellWidth},
                              {"PHeight", cellHeight},
                              {"orientation", o},
                              {"BorderStyle", 0},
                              {"FontMaximum", 60},
                              {"Font",
                               {{"Name", "BW Bars"},
                                {"Size", 3},
                                {"Bold", false},
                                {"Italic", false},
                                {"Underline", false},
                                {"Strikethrough", false},
                                {"Charset", 0}}}}},
                            {"set", {{"Text", "!-!*" + data}}}});
    return {{"format", "bwctrls-label"},
            {"version", 1},
            {"page",
             {{"printer", "Raster"},
              {"across", 1},
              {"down", 1},
              {"firstTop", 0},
              {"firstLeft", 0},
              {"hPitch", 150},
              {"vPitch", 110},
              {"unit", 6},
              {"orientation", 1},
              {"paper", 3},
              {"labelWidth", 150},
              {"labelHeight", 110}}},
            {"controls", controls}};
}

std::string readPdf417(const PngPicture& page, int dpi, int o) {
    const auto px = [dpi](int twips) { return twips * dpi / 1440; };
    const int x0 = px(cellLeft[o]) - 20, y0 = px(cellTop[o]) - 20;
    const int w = px(cellWidth) + 40, h = px(cellHeight) + 40;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x0 + x < page.width() && y0 + y < page.height())
                grey[std::size_t(y) * w + x] = page.luminance(x0 + x, y0 + y);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    const ZXing::Result r = ZXing::ReadBarcode({grey.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    return r.isValid() ? r.text() : "(unreadable)";
}

// Dark and light runs from the first dark pixel along the middle of the first element's first row.
std::vector<int> startRuns(const PngPicture& page, int dpi) {
    const int y = (cellTop[0] + 28) * dpi / 1440;
    int x = cellLeft[0] * dpi / 1440 - 4;
    while (x < page.width() && page.luminance(x, y) > 128) ++x;
    std::vector<int> runs;
    for (bool dark = true; runs.size() < 3; dark = !dark) {
        int n = 0;
        while (x < page.width() && (page.luminance(x, y) <= 128) == dark) ++n, ++x;
        runs.push_back(n);
    }
    return runs;
}

} // namespace

TEST(Pdf417Reader, SymbolsReadBackOnWholeDotsAtEveryResolutionAndOrientation) {
    const TempDir dir;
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
    const std::vector<std::string> env = {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                                          "BWCTRLS_PRINTERS=" +
                                              (dir.path() / "printers.json").string()};

    for (const std::string data : {"Café Crème · 2026", "LOT 0041 BEST BEFORE 2026-03-15"}) {
        std::ofstream(dir.path() / "symbol.json") << label(data).dump(2);
        for (int dpi : {203, 300, 600}) {
            const std::string out = "page" + std::to_string(dpi) + ".png";
            // Only symbols that pass the check are printed: these must read back.
            const SmmainResult checked =
                SmmainProcess(
                    dir.path(),
                    {"check", "symbol.json", "--printer", "Raster " + std::to_string(dpi)}, env)
                    .run();
            ASSERT_EQ(checked.exitCode, 0) << checked.out;
            EXPECT_THAT(checked.out, ::testing::HasSubstr("OK    \"Symbol0\": PDF417: "));
            const SmmainResult r =
                SmmainProcess(dir.path(),
                              {"print", "symbol.json", "--printer", "Raster " + std::to_string(dpi),
                               "-o", out, "--quiet"},
                              env)
                    .run();
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const PngPicture page(dir.path() / ("page" + std::to_string(dpi) + "-1.png"));
            ASSERT_TRUE(page.ok());
            for (int o = 0; o < 4; ++o)
                EXPECT_EQ(readPdf417(page, dpi, o), data) << dpi << " dpi, orientation " << o;
            // The start pattern across the first row: 8 modules dark, 1 light, 1 dark, each
            // module a whole number of dots (a quarter of the 60-twip font height, rounded).
            const int module = std::max(1, static_cast<int>(std::lround(15.0 * dpi / 1440)));
            EXPECT_EQ(startRuns(page, dpi), (std::vector<int>{8 * module, module, module}))
                << dpi << " dpi";
        }
    }
}

TEST(Pdf417Encoder, RowsOfBarFontCharactersOrAClearError) {
    const std::string symbol = encodePdf417("Café Crème · 2026");
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = symbol.find("\r\n", at)) != std::string::npos;
         at = end + 2)
        rows.push_back(symbol.substr(at, end - at));
    ASSERT_GE(rows.size(), 3u);
    for (const std::string& row : rows) {
        // 10 data columns: 17 x (10 + 4) + 1 = 239 modules, in 60 characters of 4.
        EXPECT_EQ(row.size(), 60u);
        // Start pattern 8 bars, 1 space, 1 bar, 1 space, 1 bar, 1 space, 1 bar, 3 spaces.
        EXPECT_EQ(row.substr(0, 4), "PPFE") << row;
        EXPECT_EQ(row.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos);
    }
    EXPECT_EQ(symbol.substr(symbol.size() - 2), "\r\n");

    // 1200 bytes of byte compaction need 1000 codewords; 10 columns hold at most 835.
    std::string tooLong;
    for (int i = 0; i < 1200; ++i) tooLong += "é";
    try {
        encodePdf417(tooLong);
        ADD_FAILURE() << "1200 characters encoded";
    } catch (const Pdf417Error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("2400 bytes of data, 10 columns"));
    }
    EXPECT_THROW(encodePdf417(""), Pdf417Error);
}

// Data no symbol holds fails before anything is drawn, and the print says so; an element
// whose font is not the bar font shows the symbol's characters.
TEST(Pdf417Element, TooMuchDataDrawsNothingAndOtherFontsDrawTheRowsAsText) {
    const TempDir data;
    RecordingHost host;
    host.setDataDirectory(data.withSeparator());
    AutoText e(host);
    e.setPWidth(4000);
    e.setPHeight(2000);
    FontDesc font = e.Font();
    font.name = "BW Bars";
    e.setFont(font);
    std::string tooLong = "!-!*";
    for (int i = 0; i < 1200; ++i) tooLong += "é";
    e.setText(tooLong);
    const auto page = TwipContext::trace();
    e.LPrint(page);
    EXPECT_TRUE(gdi::GetTrace(page)->named("TextOut").empty());
    EXPECT_TRUE(gdi::GetTrace(page)->named("Rectangle").empty());
    ASSERT_FALSE(host.messageBoxes.empty());
    EXPECT_EQ(host.messageBoxes.back().text, "AutoText:LPRINT:HitError");
    const std::string log = fileText(data.path() / "BWERROR.LOG");
    EXPECT_THAT(log, ::testing::HasSubstr("AutoText:LPrint"));
    EXPECT_THAT(log, ::testing::HasSubstr("2400 bytes of data"));

    font.name = "Arial";
    e.setFont(font);
    e.setText("!-!*Lot 41");
    gdi::GetTrace(page)->clear();
    e.LPrint(page);
    const std::vector<TraceCall> rows = gdi::GetTrace(page)->named("TextOut");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].text.substr(0, 4), "PPFE");
    EXPECT_EQ(rows[0].args, (std::vector<double>{0, 0}));
    EXPECT_EQ(rows[1].args, (std::vector<double>{0, 8640 - 3})); // FontMaximum less 3 twips
}

} // namespace bw::test

// smmain calibrate: the sheets print where a ruler expects them, whatever the printer's
// offset, and options a sheet does not take are refused before anything prints.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/TempDir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

class SmmainCalibrateTest : public ::testing::Test {
protected:
    SmmainCalibrateTest() {
        std::ofstream(dir.path() / "printers.json") << R"({ "printers": [
            { "name": "Raster", "port": "raster.png", "format": "png", "dpi": [200, 200] },
            { "name": "Raster Offset", "port": "offset.png", "format": "png", "dpi": [200, 200],
              "offset": [50, 40] },
            { "name": "Out Of Register", "port": "shifted.png", "format": "png",
              "dpi": [200, 200], "misregister": [24, 16] } ] })";
    }
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                              "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    }

    // The first dark row going down the column x: the top line of the sheet's box.
    static int firstInkRow(const PngPicture& png, int x) {
        for (int y = 0; y < png.height(); ++y)
            if (png.luminance(x, y) < 128) return y;
        return -1;
    }
    static int firstInkColumn(const PngPicture& png, int y) {
        for (int x = 0; x < png.width(); ++x)
            if (png.luminance(x, y) < 128) return x;
        return -1;
    }

    TempDir dir;
};

TEST_F(SmmainCalibrateTest, LinesAAndCStandTenMillimetresFromThePaperEdges) {
    for (const std::string printer : {"Raster", "Raster Offset"}) {
        SCOPED_TRACE(printer);
        const SmmainResult r = smmain({"calibrate", "a4", "--printer", printer, "-o", "a4.png"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const PngPicture png(dir.path() / "a4-1.png");
        ASSERT_TRUE(png.ok());
        // 10 mm at 200 dpi is 78.7 pixels from the paper's edge; the printer draws line A at
        // 567 twips less its offset into the printable area, which the page adds back.
        EXPECT_NEAR(firstInkRow(png, png.width() / 4), 78.7, 1.0);
        EXPECT_NEAR(firstInkColumn(png, png.height() * 3 / 4), 78.7, 1.0);
    }
}

// What a user does: print the sheet, measure lines A and C on the paper, put the corrections
// in the label file, and the label lands in its slot although the printer prints out of
// register (here 24 and 16 pixels right and down, which nothing but the paper shows).
TEST_F(SmmainCalibrateTest, MeasuredCorrectionsPutTheLabelInItsSlot) {
    constexpr double pixelsPerMm = 200 / 25.4;
    ASSERT_EQ(smmain({"calibrate", "a4", "--printer", "Out Of Register", "-o", "a4.png"}).exitCode,
              0);
    const PngPicture sheet(dir.path() / "a4-1.png");
    ASSERT_TRUE(sheet.ok());
    const double measuredTop = firstInkRow(sheet, sheet.width() / 4) / pixelsPerMm;
    const double measuredLeft = firstInkColumn(sheet, sheet.height() * 3 / 4) / pixelsPerMm;
    // Expected minus measured, in whole millimetres as the label file takes them.
    const int left = static_cast<int>(std::lround(10 - measuredLeft));
    const int top = static_cast<int>(std::lround(10 - measuredTop));
    EXPECT_EQ(left, -3);
    EXPECT_EQ(top, -2);

    // One label 20 mm from the paper's top and left edges, a framed text at its corner.
    const auto label = [&](bool corrected) {
        nlohmann::json file = {{"format", "bwctrls-label"},
                               {"version", 1},
                               {"page",
                                {{"printer", "Out Of Register"},
                                 {"across", 1},
                                 {"down", 1},
                                 {"firstTop", 20},
                                 {"firstLeft", 20},
                                 {"hPitch", 60},
                                 {"vPitch", 30},
                                 {"unit", 6},
                                 {"orientation", 1},
                                 {"paper", 1},
                                 {"labelWidth", 60},
                                 {"labelHeight", 30}}},
                               {"controls",
                                {{{"name", "Frame"},
                                  {"class", "AutoText"},
                                  {"tag", "P"},
                                  {"properties",
                                   {{"PLeft", 0},
                                    {"PTop", 0},
                                    {"PWidth", 1440},
                                    {"PHeight", 720},
                                    {"text", "slot"},
                                    {"BorderStyle", 1}}}}}}};
        if (corrected) file["compensate"] = {{"left", left}, {"top", top}};
        std::ofstream(dir.path() / "label.json") << file.dump(2);
        const SmmainResult r = smmain({"print", "label.json", "-q", "-o", "label.png"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const PngPicture page(dir.path() / "label-1.png");
        // The frame's top and left sides, found along lines through its middle (it is one
        // inch wide and half an inch high: 200 by 100 pixels).
        const int x = static_cast<int>(20 * pixelsPerMm) + 100;
        const int y = static_cast<int>(20 * pixelsPerMm) + 50;
        return std::pair{firstInkColumn(page, y) / pixelsPerMm, firstInkRow(page, x) / pixelsPerMm};
    };
    const auto [leftBefore, topBefore] = label(false);
    EXPECT_GT(leftBefore, 22.5); // 3 mm off its slot before
    const auto [leftAfter, topAfter] = label(true);
    EXPECT_NEAR(leftAfter, 20, 0.2);
    EXPECT_NEAR(topAfter, 20, 0.2);
    EXPECT_GT(topBefore, topAfter + 1.5);
}

TEST_F(SmmainCalibrateTest, RefusesOptionsTheSheetDoesNotTake) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"a4", "--landscape"}, 2, "the a4 sheet does not take --landscape"},
        {{"custom", "--correct"}, 2, "the custom sheet does not take --correct"},
        {{"custom", "--left", "1.5"}, 2, "--left takes whole millimetres"},
        {{"custom", "--left", "3", "--top", "-3"}, 2, "add up to 0 or less"},
        {{"reference", "--left", "2"}, 2, "need --correct"},
        {{"reference", "--correct", "--width-scale", "0"}, 2, "--width-scale takes a factor"},
        {{"a4", "--printer", "Nowhere"}, 4, "no printer named \"Nowhere\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"calibrate"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.exitCode != 4) args.insert(args.end(), {"--printer", "Raster", "-o", "x.png"});
        SCOPED_TRACE(c.message);
        const SmmainResult r = smmain(args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "x-1.png"));
    }
}

} // namespace
} // namespace bw::test

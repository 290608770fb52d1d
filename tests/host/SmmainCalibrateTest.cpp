// smmain calibrate: the sheets print where a ruler expects them, whatever the printer's
// offset, and options a sheet does not take are refused before anything prints.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace bw::test {
namespace {

class SmmainCalibrateTest : public ::testing::Test {
protected:
    SmmainCalibrateTest() {
        std::ofstream(dir.path() / "printers.json") << R"({ "printers": [
            { "name": "Raster", "port": "raster.png", "format": "png", "dpi": [200, 200] },
            { "name": "Raster Offset", "port": "offset.png", "format": "png", "dpi": [200, 200],
              "offset": [50, 40] } ] })";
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

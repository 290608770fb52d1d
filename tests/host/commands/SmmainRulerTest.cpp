// smmain ruler: a ruler drawn as the designer shows it, and lengths it cannot count refused.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace bw::test {
namespace {

TEST(SmmainRulerTest, DrawsTheGraduationAndRefusesWhatItCannotCount) {
    TempDir dir;
    const auto smmain = [&](std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
            .run();
    };
    // 800 pixels, 4 divisions: full marks every 200 pixels, half marks between, 40 high.
    ASSERT_EQ(smmain({"ruler", "h", "--length", "4", "--width", "800", "-o", "r.png"}).exitCode, 0);
    const PngPicture png(dir.path() / "r.png");
    ASSERT_TRUE(png.ok());
    EXPECT_LT(png.luminance(200, 2), 128);  // a full mark reaches the top
    EXPECT_GT(png.luminance(100, 2), 128);  // a half mark does not
    EXPECT_LT(png.luminance(100, 20), 128); // but reaches two thirds up
    EXPECT_GT(png.luminance(150, 20), 128);

    const SmmainResult r = smmain({"ruler", "v", "--length", "400", "-o", "x.png"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("32,767 steps"), std::string::npos) << r.err;
}

} // namespace
} // namespace bw::test

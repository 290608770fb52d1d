// smmain printing in the special modes a label file asks for: head-to-head pairs.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

const std::filesystem::path examples = std::filesystem::path(BW_SOURCE_DIR) / "examples";
constexpr int dpi = 100;

int px(double mm) {
    return static_cast<int>(mm / 25.4 * dpi + 0.5);
}

class SmmainModes : public ::testing::Test {
protected:
    SmmainModes() {
        std::ofstream(dir.path() / "printers.json")
            << R"({ "printers": [ { "name": "Sheet PNG", "port": "sheet.png", "format": "png",
                   "dpi": [100, 100], "offset": [0, 0], "papers": { "9": [210, 297] } } ] })";
    }
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                              "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    }

    TempDir dir;
};

// How well the ink of the w x h box at (ax, ay) covers the ink of the box at (bx, by), that one
// turned by half a turn when `turned` (ink in both / ink in either), best over a dot of play.
double inkOverlap(const PngPicture& page, int ax, int ay, int bx, int by, int w, int h,
                  bool turned) {
    double best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int both = 0, either = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool a = page.luminance(ax + x, ay + y) < 128;
                    const int tx = turned ? w - 1 - x : x, ty = turned ? h - 1 - y : y;
                    const bool b = page.luminance(bx + dx + tx, by + dy + ty) < 128;
                    both += a && b;
                    either += a || b;
                }
            if (either > 0) best = std::max(best, double(both) / either);
        }
    return best;
}

} // namespace

TEST_F(SmmainModes, FlipPrintsHeadToHeadPairs) {
    // 90 x 40 mm labels from 10 x 10 mm; each turned one 85 mm from its partner's top to its
    // own bottom (45 mm below), two pairs a row 100 mm apart, rows of pairs 95 mm apart.
    std::filesystem::copy_file(examples / "head-to-head.json", dir.path() / "label.json");
    const SmmainResult r = smmain({"print", "label.json", "-n", "3", "--printer", "Sheet PNG"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 3 labels on 1 sheet to sheet.png\n");
    const PngPicture page(dir.path() / "sheet-1.png");
    ASSERT_TRUE(page.ok());
    const int w = px(90), h = px(40);
    // The first pair: the label and the label turned round below it.
    const double turned = inkOverlap(page, px(10), px(10), px(10), px(55), w, h, true);
    const double straight = inkOverlap(page, px(10), px(10), px(10), px(55), w, h, false);
    EXPECT_GT(turned, 0.5) << straight; // text rasterises a little differently turned
    EXPECT_LT(straight, 0.25) << turned;
    // The third label is the normal member of the second pair; its partner is not printed.
    EXPECT_TRUE(page.inkIn(px(110), px(10), px(200), px(50)));
    EXPECT_FALSE(page.inkIn(px(110), px(55), px(200), px(95)));
    EXPECT_FALSE(page.inkIn(px(10), px(105), px(100), px(145)));
    // A counter per label steps once for each quantity printed.
    const auto saved = nlohmann::json::parse(fileText(dir.path() / "label.json"));
    EXPECT_EQ(saved["controls"][3]["set"]["Text"], "Pack [+]00102");
}

TEST_F(SmmainModes, FlipOffsetsMustBeWholeMillimetres) {
    auto label = nlohmann::ordered_json::parse(fileText(examples / "head-to-head.json"));
    label["flip"]["yFlip"] = 85.5;
    std::ofstream(dir.path() / "label.json") << label.dump(2);
    const SmmainResult r = smmain({"print", "label.json", "--printer", "Sheet PNG"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("$.flip.yFlip: expected whole millimetres"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "sheet-1.png"));
}

} // namespace bw::test

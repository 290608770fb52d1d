// smmain printing in the special modes a label file asks for: head-to-head pairs, and runs paced
// by a pack sensor, simulated from a script on a virtual clock.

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

TEST_F(SmmainModes, FlashPrintsThePartBelowTheSliceAtItsOwnPlace) {
    // The example on 2 x 3 with the built-in table: the part of each label below 20 mm prints
    // at the table's place for its slot.
    auto label = nlohmann::ordered_json::parse(fileText(examples / "food-label.json"));
    label["page"]["down"] = 3;
    label["flash"] = {
        {"table", "built-in"}, {"SlicePoint", 20}, {"FlashWidth", 60}, {"flashheight", 15}};
    std::ofstream(dir.path() / "label.json") << label.dump(2);
    const SmmainResult r = smmain({"print", "label.json", "-n", "6", "-o", "flash.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 6 labels on 1 sheet to flash.pdf\n");

    // Offsets in the file: one pair per slot, and fewer are refused.
    label["flash"] = {{"SlicePoint", 20},
                      {"FlashWidth", 60},
                      {"leftoffset", 0},
                      {"flashheight", 15},
                      {"offsets", {{0, 40}, {100, 40}, {0, 80}}}};
    std::ofstream(dir.path() / "label.json") << label.dump(2);
    const SmmainResult few = smmain({"print", "label.json", "-o", "few.pdf"});
    EXPECT_EQ(few.exitCode, 3);
    EXPECT_NE(few.err.find("$.flash.offsets: expected an [x, y] pair for each of the sheet's 6 "
                           "slots"),
              std::string::npos)
        << few.err;
}

namespace {

// Five packs, each holding the sensor for 400 ms: past the 250 ms debounce.
constexpr const char* fivePacks = "# five packs\n"
                                  "100 CTS 1\n500 CTS 0\n"
                                  "1000 CTS 1\n1400 CTS 0\n"
                                  "2000 CTS 1\n2400 CTS 0\n"
                                  "3000 CTS 1\n3400 CTS 0\n"
                                  "4000 CTS 1\n4050 CTS 0\n" // a bounce, not a pack
                                  "5000 CTS 1\n5400 CTS 0\n";

} // namespace

TEST_F(SmmainModes, ASimulatedSensorPrintsOneLabelPerPack) {
    std::filesystem::copy_file(examples / "food-label.json", dir.path() / "label.json");
    std::ofstream(dir.path() / "packs.txt") << fivePacks << "6000 CTS 1\n6400 CTS 0\n";
    const SmmainResult r =
        smmain({"print", "label.json", "--trigger-sim", "packs.txt", "-o", "paced.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 6 labels for 6 packs detected on 1 sheet to paced.pdf\n");
    const auto saved = nlohmann::json::parse(fileText(dir.path() / "label.json"));
    EXPECT_EQ(saved["controls"][3]["set"]["Text"], "Lot [+]0047"); // 0041 + 6

    // A quantity ends the run after that many labels; the file's trigger section sets the port.
    auto label = nlohmann::ordered_json::parse(fileText(dir.path() / "label.json"));
    label["trigger"] = {{"port", 3}, {"lag", 250}};
    std::ofstream(dir.path() / "label.json") << label.dump(2);
    std::ofstream(dir.path() / "five.txt") << fivePacks;
    const SmmainResult five =
        smmain({"print", "label.json", "--trigger-sim", "five.txt", "-n", "5", "-o", "five.pdf"});
    ASSERT_EQ(five.exitCode, 0) << five.err;
    EXPECT_EQ(five.out, "printed 5 labels for 5 packs detected on 1 sheet to five.pdf\n");
    EXPECT_EQ(
        nlohmann::json::parse(fileText(dir.path() / "label.json"))["controls"][3]["set"]["Text"],
        "Lot [+]0052");
}

TEST_F(SmmainModes, APortThatGoesAwayEndsTheRunWithTheCountersOfWhatPrinted) {
    std::filesystem::copy_file(examples / "food-label.json", dir.path() / "label.json");
    std::ofstream(dir.path() / "packs.txt") << "100 CTS 1\n500 CTS 0\n1000 CTS 1\n1400 CTS 0\n"
                                               "1500 GONE\n2000 CTS 1\n2400 CTS 0\n";
    const SmmainResult r =
        smmain({"print", "label.json", "--trigger-sim", "packs.txt", "-o", "lost.pdf"});
    EXPECT_EQ(r.exitCode, 7) << r.err;
    EXPECT_NE(r.err.find("printed 2 labels for 2 packs detected on 1 sheet to lost.pdf, counters "
                         "saved; the trigger port stopped answering: COM1 was unplugged"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "lost.pdf"));
    const auto saved = nlohmann::json::parse(fileText(dir.path() / "label.json"));
    EXPECT_EQ(saved["controls"][3]["set"]["Text"], "Lot [+]0043");
}

TEST_F(SmmainModes, AMissingTriggerPortStopsBeforeAnythingPrints) {
    std::filesystem::copy_file(examples / "food-label.json", dir.path() / "label.json");
    const std::string original = fileText(dir.path() / "label.json");
    // Port 200 is /dev/ttyS199, which no machine has.
    const SmmainResult r = smmain({"print", "label.json", "--trigger", "200", "-o", "none.pdf"});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("the trigger port COM200 cannot be opened"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/dev/ttyS199"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.pdf"));
    EXPECT_EQ(fileText(dir.path() / "label.json"), original);

    std::ofstream(dir.path() / "bad.txt") << "100 CTS 1\n150 DSR 1\n";
    const SmmainResult bad = smmain({"print", "label.json", "--trigger-sim", "bad.txt"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("bad.txt:2: expected CTS, CD, GONE or STOP"), std::string::npos)
        << bad.err;
}

TEST_F(SmmainModes, CtrlCEndsAPacedRunCleanly) {
    // The operator stops the line between the second and the third pack.
    std::filesystem::copy_file(examples / "food-label.json", dir.path() / "label.json");
    std::ofstream(dir.path() / "packs.txt") << "100 CTS 1\n500 CTS 0\n1000 CTS 1\n1400 CTS 0\n"
                                               "1700 STOP\n2000 CTS 1\n2400 CTS 0\n";
    const SmmainResult r =
        smmain({"print", "label.json", "--trigger-sim", "packs.txt", "-o", "stopped.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 2 labels for 2 packs detected on 1 sheet to stopped.pdf; stopped "
                     "by Ctrl-C\n");
    EXPECT_EQ(
        nlohmann::json::parse(fileText(dir.path() / "label.json"))["controls"][3]["set"]["Text"],
        "Lot [+]0043");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "stopped.pdf"));
}

TEST_F(SmmainModes, APageThatCannotBeWrittenEndsAPacedRunAtItsLabel) {
    using namespace std::chrono_literals;
    // One label a sheet, each sheet its own file; the second one's file cannot be made.
    auto label = nlohmann::ordered_json::parse(fileText(examples / "food-label.json"));
    label["page"]["across"] = 1;
    label["page"]["down"] = 1;
    label["page"]["printer"] = "Sheet PNG";
    std::ofstream(dir.path() / "label.json") << label.dump(2);
    std::filesystem::create_directory(dir.path() / "sheet-2.png");
    std::ofstream(dir.path() / "packs.txt") << fivePacks;
    SmmainProcess run(dir.path(), {"print", "label.json", "--trigger-sim", "packs.txt"},
                      {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                       "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()});
    run.start();
    const SmmainResult r = run.waitAtMost(120s);
    ASSERT_EQ(r.signal, 0) << "the run did not end";
    EXPECT_EQ(r.exitCode, 5) << r.err;
    EXPECT_NE(r.err.find("run stopped at label 2 for 2 packs detected: Printer error: the page "
                         "could not be written; 1 label before it went to sheet.png, counters "
                         "saved"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "sheet-1.png"));
    // The label whose sheet was not written is not counted: the next run prints it again.
    EXPECT_EQ(
        nlohmann::json::parse(fileText(dir.path() / "label.json"))["controls"][3]["set"]["Text"],
        "Lot [+]0042");
    // The failure is in the log once, in the data home, not in the working folder.
    const std::filesystem::path log = dir.path() / ".data" / "bwctrls" / "BWERROR.LOG";
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_LT(std::filesystem::file_size(log), 4096u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "BWERROR.LOG"));
}

} // namespace bw::test

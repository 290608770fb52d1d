// smmain printing to the queues of a private CUPS server: the job that arrives (its pages,
// their size and resolution, where the labels' ink is, a barcode that reads) and the failures
// a user meets at a real printer, each with the label file's counters left as they were.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/CupsTestSupport.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <cstdlib>
#include <cups/cups.h>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace bw::test {
namespace {

// Every test works on its own copy of this example in the temporary directory, so a print that
// advances the counters never touches the file in the source tree.
const std::filesystem::path example =
    std::filesystem::path(BW_SOURCE_DIR) / "examples" / "food-label.json";

// What zxing reads from a picture whose dark dots are given.
std::string readEan(const std::vector<std::uint8_t>& lum, int width, int height) {
    // Only EAN-13 is allowed, so zxing tries no other symbology. The picture is one byte per dot,
    // row by row, width times height bytes. A failed read returns "(unreadable)", which shows
    // plainly in the failing comparison.
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    const ZXing::Result r =
        ZXing::ReadBarcode({lum.data(), width, height, ZXing::ImageFormat::Lum}, hints);
    return r.isValid() ? r.text() : "(unreadable)";
}

// Takes the number after "as job <queue>-" in smmain's output, so "as job Thermal203-17" gives 17.
// It returns 0 when no such text is found, which callers assert against.
int jobIdIn(const std::string& out, const std::string& queue) {
    std::smatch m;
    return std::regex_search(out, m, std::regex("as job " + queue + "-([0-9]+)")) ? std::stoi(m[1])
                                                                                  : 0;
}

class SmmainCupsTest : public ::testing::Test {
protected:
    // The requirement check runs before the server is created. Then the example is copied and its
    // text kept in `original`, which later tests compare with to prove the counters did not move.
    void SetUp() override {
        BW_REQUIRE_CUPS();
        cups.emplace();
        std::filesystem::copy_file(example, label);
        original = fileText(label);
    }

    std::vector<std::string> environment(const std::string& server = {}) const {
        return {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string(),
                "CUPS_SERVER=" + (server.empty() ? cups->server() : server)};
    }
    SmmainResult smmain(std::vector<std::string> args, std::string server = {}) {
        return SmmainProcess(dir.path(), std::move(args), environment(server)).run();
    }

    // `dir` must stay declared before `label`, because members initialise in declaration order and
    // `label` is built from `dir.path()`.
    TempDir dir;
    std::filesystem::path label = dir.path() / "food-label.json";
    std::string original;
    // Optional, so the server is created only in SetUp, after the requirement check.
    std::optional<PrivateCups> cups;
};

TEST_F(SmmainCupsTest, ThirtyLabelsGoToAnOfficeQueueAsOneJobWithEveryLabelInItsSlot) {
    cups->addQueue("Office", officePpd());
    const SmmainResult listed = smmain({"printers"});
    EXPECT_NE(listed.out.find(
                  "Office  cups, 300x300 dpi, papers Letter, A4 default, facts from the queue"),
              std::string::npos)
        << listed.out;

    // Thirty labels at 14 a sheet is 14 + 14 + 2, so 3 sheets, sent as one job.
    const SmmainResult r = smmain({"print", label.string(), "--printer", "Office", "-n", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("printed 30 labels on 3 sheets to printer Office as job Office-"),
              std::string::npos)
        << r.out;
    // Waits until the server is idle, so the device file holds the whole job before it is read.
    ASSERT_TRUE(cups->waitIdle());
    EXPECT_NE(fileText(label), original) << "the counters advanced";

    // 14 labels a sheet: the first sheet twice, then a sheet of 2.
    const std::string pdf = cups->device("Office").string();
    const std::string pages = (dir.path() / "pages").string();
    // The page count goes to a file because `std::system` returns only the exit status; the file
    // is read back as "3\n".
    ASSERT_EQ(std::system(("qpdf --check '" + pdf + "' > /dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("qpdf --show-npages '" + pdf + "' > '" + pages + "'").c_str()), 0);
    EXPECT_EQ(fileText(pages), "3\n");
    // Renders only page 3, at 300 dpi in gray. With `-singlefile` the output name is the given
    // name plus ".png", with no page suffix.
    const std::string png = (dir.path() / "page").string();
    ASSERT_EQ(
        std::system(("pdftoppm -r 300 -gray -png -f 3 -l 3 -singlefile '" + pdf + "' '" + png + "'")
                        .c_str()),
        0);
    const PngPicture page(png + ".png");
    ASSERT_TRUE(page.ok());
    // A4 is 210 mm wide, and 210 / 25.4 × 300 = 2480.3 dots.
    EXPECT_NEAR(page.width(), 2480, 1); // A4 at 300 dpi
    // Sheet 3 holds labels 29 and 30: the first row's two slots, nothing below.
    const auto dots = [](double mm) { return static_cast<int>(mm / 25.4 * 300 + 0.5); };
    EXPECT_TRUE(page.inkIn(dots(4.6), dots(15.1), dots(4.6 + 99.1), dots(15.1 + 38.1)));
    // The second slot starts at 106.2 mm, which is 4.6 plus a 101.6 mm pitch.
    EXPECT_TRUE(page.inkIn(dots(106.2), dots(15.1), dots(106.2 + 99.1), dots(15.1 + 38.1)));
    // These three checks find no ink 1 mm below the first row, above it, or left of it. The top
    // and left bands stop 2 dots short of the slot to allow for rounding.
    EXPECT_FALSE(page.inkIn(0, dots(15.1 + 38.1 + 1), page.width(), page.height()));
    EXPECT_FALSE(page.inkIn(0, 0, page.width(), dots(15.1) - 2));
    EXPECT_FALSE(page.inkIn(0, 0, dots(4.6) - 2, page.height()));
}

TEST_F(SmmainCupsTest, AThermalQueueGetsRasterWithBarsOnWholeDotsThatScan) {
    cups->addQueue("Thermal203", thermalPpd());
    // One label 99.1 x 38.1 mm on a custom stock of 101.6 x 40 mm, 1 mm from its corner.
    nlohmann::json file = nlohmann::json::parse(original);
    // `update` merges only the keys given, so the rest of the example's page settings stay.
    file["page"].update(nlohmann::json{{"printer", "Thermal203"},
                                       {"across", 1},
                                       {"down", 1},
                                       {"firstTop", 1},
                                       {"firstLeft", 1},
                                       {"hPitch", 101.6},
                                       {"vPitch", 40},
                                       {"paper", 3}});
    std::ofstream(label) << file.dump(2);
    const SmmainResult r = smmain({"print", label.string(), "-n", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int job = jobIdIn(r.out, "Thermal203");
    ASSERT_GT(job, 0) << r.out;
    ASSERT_TRUE(cups->waitIdle());
    // Three identical labels: one page and a copy count for the whole job.
    EXPECT_EQ(cups->jobAttribute(job, "copies"), "3");
    const auto pages = readRaster(cups->device("Thermal203"));
    ASSERT_EQ(pages.size(), 1u);
    const ReceivedRaster& page = pages[0];
    EXPECT_EQ(page.bitsPerPixel, 1);
    EXPECT_EQ(page.dpiX, 203);
    // 4 in × 203 = 812 dots. The height is 40 / 25.4 × 203 = 319.7, which rounds to 320.
    EXPECT_EQ(page.width, 812);  // 101.6 mm
    EXPECT_EQ(page.height, 320); // 40 mm

    std::vector<std::uint8_t> lum(page.dots.size());
    // A nonzero raster dot is ink, so it becomes luminance 0 (black); every other dot becomes 255.
    for (std::size_t i = 0; i < lum.size(); ++i) lum[i] = page.dots[i] ? 0 : 255;
    EXPECT_EQ(readEan(lum, page.width, page.height), "5012345678900");

    // The barcode element: PLeft 3498, PTop 540, 2000 x 1060 twips, after the 1 mm corner.
    const auto dot = [](double twips) { return static_cast<int>(twips * 203 / 1440 + 0.5); };
    const int left = dot(3498 + 56.7), right = dot(3498 + 56.7 + 2000);
    const int row = dot(540 + 56.7 + 300); // through the bars, clear of the digits
    // From the gap after the ingredients text to past the barcode's right edge.
    int first = -1, last = -1;
    // The scan reaches 15 dots past each side of the element, so ink spilling outside its box is
    // found and fails the bounds checks below.
    for (int x = left - 15; x < right + 15; ++x)
        if (page.dark(x, row)) {
            if (first < 0) first = x;
            last = x;
        }
    std::vector<int> runs; // bars and spaces from the first bar to the last
    // The `first >= 0` guard leaves the loop empty when no ink was found. That makes the
    // `runs.empty()` assertion fail instead of scanning from -1.
    for (int x = first; first >= 0 && x <= last;) {
        int end = x;
        while (end <= last && page.dark(end, row) == page.dark(x, row)) ++end;
        runs.push_back(end - x);
        x = end;
    }
    EXPECT_GE(first, left);
    EXPECT_LE(last, right);
    // Every bar and space is a whole number of modules of the same number of dots.
    ASSERT_FALSE(runs.empty());
    // The narrowest run is taken as the module, and each bar and space must be a whole multiple of
    // it. With a module of 2, runs of 2, 4 and 6 pass; a run of 3 fails.
    const int module = *std::ranges::min_element(runs);
    ASSERT_GE(module, 1);
    for (int run : runs)
        EXPECT_EQ(run % module, 0) << "run of " << run << " dots, module " << module;
}

// A label printer holding 100 x 150 mm labels, though its 60 x 40 mm medium is listed first.
TEST_F(SmmainCupsTest, AFileWithoutPaperPrintsOnTheQueuesDefaultMediumAndAPaperItLacksFails) {
    // Sizes are in points: 170.08 × 113.39 is 59.97 × 39.86 mm, and 288 × 432 is 4 × 6 in, or
    // 101.6 × 152.4 mm. The larger size is made the default.
    cups->addQueue("Labels",
                   makePpd("Labels 203", 203, "application/vnd.cups-raster",
                           {{"w170h113", 170.08, 113.39, 0}, {"w288h432", 288, 432, 0}}, false));
    cups->setOption("Labels", "PageSize", "w288h432");
    nlohmann::json file = nlohmann::json::parse(original);
    // The whole page object is replaced and has no paper key, so the queue's default medium
    // decides the paper.
    file["page"] = {{"printer", "Labels"}, {"across", 1},       {"down", 1},   {"firstTop", 0},
                    {"firstLeft", 0},      {"hPitch", 0},       {"vPitch", 0}, {"unit", 6},
                    {"labelWidth", 100},   {"labelHeight", 150}};
    // Returns the text actually written, so later checks compare the file with exactly what was
    // saved.
    const auto write = [&] {
        std::ofstream(label) << file.dump(2);
        return fileText(label);
    };
    std::string saved = write();
    const SmmainResult checked = smmain({"check", label.string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.out;
    EXPECT_NE(checked.out.find("OK    label: paper: none named, so printer \"Labels\"'s own: "
                               "101.6 x 152.4 mm"),
              std::string::npos)
        << checked.out;
    const SmmainResult printed = smmain({"print", label.string(), "-n", "1"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    ASSERT_TRUE(cups->waitIdle());
    const auto pages = readRaster(cups->device("Labels"));
    ASSERT_EQ(pages.size(), 1u);
    // 4 in and 6 in at 203 dpi are 812 and 1218 dots.
    EXPECT_EQ(pages[0].width, 812);   // 4 in at 203 dpi
    EXPECT_EQ(pages[0].height, 1218); // 6 in

    // Each is refused before anything prints, the counters as they were: a paper the queue
    // does not have, named with what it has; and no paper on a queue whose default is too small.
    struct Case {
        std::optional<int> paper;
        std::string pageSize;
        std::vector<std::string> said;
    } cases[] = {
        {1,
         "w288h432",
         {"FAIL  label: paper: the label file asks for A4 (210 x 297 mm), which printer "
          "\"Labels\" does not have (it has 59.97 x 39.86 mm",
          ", 101.6 x 152.4 mm"}},
        {std::nullopt,
         "w170h113",
         {"OK    label: paper: none named, so printer \"Labels\"'s own: 59.97 x 39.86 mm",
          "FAIL  label: slots: label 1 (row 1, column 1) reaches"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageSize);
        cups->setOption("Labels", "PageSize", c.pageSize);
        // Paper is erased first, so the second case's file has no paper even though the first case
        // set one.
        file["page"].erase("paper");
        if (c.paper) file["page"]["paper"] = *c.paper;
        saved = write();
        const SmmainResult check = smmain({"check", label.string()});
        // A failing check exits with 8. The print that follows is refused with the same code, and
        // the file text stays as saved.
        EXPECT_EQ(check.exitCode, 8);
        for (const std::string& s : c.said)
            EXPECT_NE(check.out.find(s), std::string::npos) << s << "\n" << check.out;
        const SmmainResult refused = smmain({"print", label.string(), "-n", "1"});
        EXPECT_EQ(refused.exitCode, 8) << refused.err;
        EXPECT_NE(refused.err.find("nothing printed"), std::string::npos) << refused.err;
        EXPECT_EQ(fileText(label), saved);
    }
    ASSERT_TRUE(cups->waitIdle());
    // Still only the single page from the print before the cases, so neither refused print sent
    // anything.
    EXPECT_EQ(readRaster(cups->device("Labels")).size(), 1u) << "nothing more arrived";
}

TEST_F(SmmainCupsTest, ARefusedJobOrAnUnreachableServerLeavesTheCountersAsTheyWere) {
    cups->addQueue("Office", officePpd());
    cups->rejectJobs("Office");
    const SmmainResult refused =
        smmain({"print", label.string(), "--printer", "Office", "-n", "5"});
    // A queue that rejects jobs gives exit code 5; a server that cannot be reached gives 4. In
    // both cases the file is compared with `original`.
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_NE(refused.err.find("the print queue Office refused the job"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("are as they were"), std::string::npos) << refused.err;
    EXPECT_EQ(fileText(label), original);

    const SmmainResult unreachable =
        smmain({"print", label.string(), "--printer", "Office", "-n", "5"}, "127.0.0.1:1");
    EXPECT_EQ(unreachable.exitCode, 4); // the queue could not even be listed
    EXPECT_NE(unreachable.err.find("the print server at 127.0.0.1:1 cannot be reached"),
              std::string::npos)
        << unreachable.err;
    EXPECT_EQ(fileText(label), original);
    const SmmainResult listed = smmain({"printers"}, "127.0.0.1:1");
    // Listing printers still succeeds with an unreachable server; the problem is reported only on
    // stderr.
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.err.find("127.0.0.1:1 cannot be reached, so its queues are not listed"),
              std::string::npos)
        << listed.err;
}

TEST_F(SmmainCupsTest, APacedRunSendsEachPacksLabelAsItsOwnJob) {
    cups->addQueue("Thermal203", thermalPpd());
    // A roll: one label a sheet.
    nlohmann::json file = nlohmann::json::parse(original);
    file["page"].update(nlohmann::json{{"printer", "Thermal203"},
                                       {"across", 1},
                                       {"down", 1},
                                       {"firstTop", 1},
                                       {"firstLeft", 1},
                                       {"hPitch", 101.6},
                                       {"vPitch", 40},
                                       {"paper", 3}});
    std::ofstream(label) << file.dump(2);
    // Three times CTS goes to 1 and back to 0, which smmain counts as three packs. On a one-label
    // roll each pack becomes its own job.
    std::ofstream(dir.path() / "packs.txt")
        << "100 CTS 1\n500 CTS 0\n1000 CTS 1\n1400 CTS 0\n2000 CTS 1\n2400 CTS 0\n";
    const SmmainResult r = smmain({"print", label.string(), "--trigger-sim", "packs.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("printed 3 labels for 3 packs detected on 3 sheets to printer "
                         "Thermal203 as 3 jobs, the last Thermal203-"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("; sent: completed by the server"), std::string::npos) << r.out;
    ASSERT_TRUE(cups->waitIdle());
    cups_job_t* jobs = nullptr;
    // `CUPS_WHICHJOBS_ALL` counts completed jobs too. The list is freed at once, because only the
    // count is used.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Thermal203", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(nlohmann::json::parse(fileText(label))["controls"][3]["set"]["Text"], "Lot [+]0044");

    // A queue that refuses: the run stops at the first label, with the server's reason, and
    // the counters are those of the labels the queue took.
    cups->rejectJobs("Thermal203");
    // Taken after the successful run, so the refused run must leave the counters as the three
    // printed labels left them.
    const std::string before = fileText(label);
    const SmmainResult refused = smmain({"print", label.string(), "--trigger-sim", "packs.txt"});
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_NE(
        refused.err.find("run stopped at label 1: the print queue Thermal203 refused the job"),
        std::string::npos)
        << refused.err;
    EXPECT_EQ(fileText(label), before);
}

TEST_F(SmmainCupsTest, AHeadToHeadPairOnARollIsOneJob) {
    cups->addQueue("Thermal203", thermalPpd());
    // A roll whose sheet holds one pair: the label and the same label turned below it.
    nlohmann::json file = nlohmann::json::parse(original);
    file["page"].update(nlohmann::json{{"printer", "Thermal203"},
                                       {"across", 1},
                                       {"down", 2},
                                       {"firstTop", 1},
                                       {"firstLeft", 1},
                                       {"hPitch", 101.6},
                                       {"vPitch", 40},
                                       {"paper", 3}});
    // Two labels down a sheet with a flip: four packs fill 2 sheets, sent as 2 jobs.
    file["flip"] = {{"yFlip", 40}};
    std::ofstream(label) << file.dump(2);
    std::ofstream(dir.path() / "packs.txt") << "100 CTS 1\n500 CTS 0\n1000 CTS 1\n1400 CTS 0\n"
                                               "2000 CTS 1\n2400 CTS 0\n3000 CTS 1\n3400 CTS 0\n";
    const SmmainResult r = smmain({"print", label.string(), "--trigger-sim", "packs.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("printed 4 labels for 4 packs detected on 2 sheets to printer "
                         "Thermal203 as 2 jobs"),
              std::string::npos)
        << r.out;
    ASSERT_TRUE(cups->waitIdle());
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Thermal203", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 2);
}

TEST_F(SmmainCupsTest, TheCustomSheetOnALabelQueueIsOneLabelLong) {
    cups->addQueue("Thermal203", thermalPpd());
    const SmmainResult r = smmain({"calibrate", "custom", "--printer", "Thermal203"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(cups->waitIdle());
    const auto pages = readRaster(cups->device("Thermal203"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 812); // 4 in
    // 6 × 203 = 1218 dots, well short of an A4-length page.
    EXPECT_LE(pages[0].height, 6 * 203) << "a label, not a page of A4 (2375 dots)";
}

TEST_F(SmmainCupsTest, AServerThatStopsAnsweringIsGivenUpOnNamingIt) {
    using namespace std::chrono_literals;
    cups->addQueue("Office", officePpd());
    // The server is frozen before the listing and thawed before any assertion, so a failed
    // expectation cannot leave it frozen for teardown.
    cups->freeze();
    const auto start = std::chrono::steady_clock::now();
    const SmmainResult listed = smmain({"printers"});
    const auto took = std::chrono::steady_clock::now() - start;
    cups->thaw();
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.err.find("the print server at " + cups->server() + " did not answer"),
              std::string::npos)
        << listed.err;
    // Asked once, given up after 10 s.
    EXPECT_LT(took, 20s);
}

TEST_F(SmmainCupsTest, SigtermEndsARunWaitingOnAServerThatStoppedAnswering) {
    using namespace std::chrono_literals;
    cups->addQueue("Office", officePpd());
    std::ofstream(dir.path() / "packs.txt") << "100 CTS 1\n500 CTS 0\n";
    // The server takes connections and never answers.
    cups->freeze();
    SmmainProcess run(
        dir.path(), {"print", label.string(), "--printer", "Office", "--trigger-sim", "packs.txt"},
        environment());
    run.start();
    // The pause gives smmain time to reach its wait on the frozen server. Timing starts at the
    // signal, not at the start of the process.
    std::this_thread::sleep_for(1500ms); // it waits on the server by now
    const auto sent = std::chrono::steady_clock::now();
    run.signal(SIGTERM);
    // The 20 s limit keeps the test from hanging if the signal is not acted on. The 2 s bound and
    // exit code 7 are what is actually checked.
    const SmmainResult r = run.waitAtMost(20s);
    const auto took = std::chrono::steady_clock::now() - sent;
    cups->thaw();
    EXPECT_EQ(r.exitCode, 7) << r.err;
    EXPECT_LT(took, 2s);
    EXPECT_NE(r.err.find("stopped while waiting on the printer"), std::string::npos) << r.err;
    EXPECT_EQ(fileText(label), original);
}

} // namespace
} // namespace bw::test

// smmain as a user runs it: printing a label file onto its sheet, counters saved back, and
// the failures a user meets (no such printer, nothing to print, nowhere to write, a full
// disk), each with its exit code and the label file left as it was.

#include "bwctrls/Version.h"
#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace bw::test {
namespace {

const std::filesystem::path example =
    std::filesystem::path(BW_SOURCE_DIR) / "examples" / "food-label.json";

// The example's sheet in millimetres: A4, 2 across, 7 down.
constexpr double firstLeft = 4.6, firstTop = 15.1, pitchX = 101.6, pitchY = 38.1;
constexpr double labelWidth = 99.1, labelHeight = 38.1;
constexpr int renderDpi = 50;

int px(double mm) {
    return static_cast<int>(mm / 25.4 * renderDpi + 0.5);
}

class SmmainTest : public ::testing::Test {
protected:
    SmmainTest() {
        std::filesystem::copy_file(example, label);
        original = fileText(label);
    }

    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args), environment()).run();
    }
    std::vector<std::string> environment() const {
        return {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()};
    }
    std::string tokenText() const {
        return nlohmann::json::parse(fileText(label))["controls"][3]["set"]["Text"];
    }
    std::string pdfText(const std::string& pdf) {
        const std::string txt = (dir.path() / "text.txt").string();
        const std::string command = "pdftotext '" + (dir.path() / pdf).string() + "' '" + txt + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return fileText(txt);
    }

    TempDir dir;
    std::filesystem::path label = dir.path() / "food-label.json";
    std::string original;
};

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(SmmainTest, PrintsThirtyLabelsIntoTheSheetsSlotsAndAdvancesTheLot) {
    const SmmainResult r = smmain({"print", "food-label.json", "-n", "30", "-o", "labels.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 30 labels on 3 sheets to labels.pdf\n");

    // 14 labels a sheet: two full sheets (one page with two copies) and two labels.
    const std::string render = "pdftoppm -r " + std::to_string(renderDpi) + " -png '" +
                               (dir.path() / "labels.pdf").string() + "' '" +
                               (dir.path() / "page").string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0);
    const int labelsOnPage[] = {14, 14, 2};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const PngPicture picture(dir.path() / ("page-" + std::to_string(page) + ".png"));
        ASSERT_TRUE(picture.ok());
        EXPECT_NEAR(picture.width(), px(210), 1);
        EXPECT_NEAR(picture.height(), px(297), 1);
        for (int slot = 0; slot < 14; ++slot) {
            const double left = firstLeft + (slot % 2) * pitchX;
            const double top = firstTop + (slot / 2) * pitchY;
            EXPECT_EQ(picture.inkIn(px(left + 1), px(top + 1), px(left + labelWidth - 1),
                                    px(top + labelHeight - 1)),
                      slot < labelsOnPage[page - 1])
                << "slot " << slot;
        }
        // Nothing outside the slots: the margins and the gutter between the columns.
        EXPECT_FALSE(picture.inkIn(0, 0, px(210), px(firstTop - 0.5)));
        EXPECT_FALSE(picture.inkIn(0, 0, px(firstLeft - 0.5), px(297)));
        EXPECT_FALSE(picture.inkIn(px(firstLeft + labelWidth + 0.5), 0,
                                   px(firstLeft + pitchX - 0.5), px(297)));
        EXPECT_FALSE(picture.inkIn(0, px(firstTop + 7 * pitchY + 0.5), px(210), px(297)));
    }
    EXPECT_EQ(occurrences(pdfText("labels.pdf"), "Lot 0041"), 30);

    // The lot advanced once for the run, and the next run prints it.
    EXPECT_EQ(tokenText(), "Lot [+]0042");
    const SmmainResult again = smmain({"print", "food-label.json", "-n", "2", "-o", "next.pdf"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(occurrences(pdfText("next.pdf"), "Lot 0042"), 2);
    EXPECT_EQ(tokenText(), "Lot [+]0043");
}

TEST_F(SmmainTest, RasterPrinterWritesPagesAndAdvancesTheLot) {
    std::ofstream(dir.path() / "printers.json") << R"({ "printers": [
        { "name": "Raster 100", "port": "raster.png", "format": "png", "dpi": [100, 100] } ] })";
    const SmmainResult r =
        smmain({"print", "food-label.json", "-n", "16", "--printer", "Raster 100", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 16 labels on 2 sheets to raster.png\n");
    const PngPicture second(dir.path() / "raster-2.png");
    ASSERT_TRUE(second.ok());
    EXPECT_NEAR(second.width(), 827, 1); // A4 at 100 dpi
    // Labels 15 and 16 fill the first row of the second sheet; the second row stays blank.
    EXPECT_TRUE(second.inkIn(20, 61, 400, 208));
    EXPECT_TRUE(second.inkIn(420, 61, 810, 208));
    EXPECT_FALSE(second.inkIn(0, 212, 827, 1169));
    EXPECT_EQ(tokenText(), "Lot [+]0042");
}

TEST_F(SmmainTest, UnknownPrinterListsTheInstalledOnes) {
    std::ofstream(dir.path() / "printers.json") << R"({ "printers": [
        { "name": "Thermal 203", "port": "thermal.png", "format": "png", "dpi": [203, 203] } ] })";
    const SmmainResult r = smmain({"print", "food-label.json", "--printer", "Nope"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("no printer is named \"Nope\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Invalid Printer Name"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("installed printers:\n  PDF\n  Thermal 203"), std::string::npos) << r.err;
    EXPECT_EQ(fileText(label), original);

    const SmmainResult list = smmain({"printers"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out.rfind("* PDF ", 0), 0u) << list.out;
    EXPECT_NE(list.out.find("\n  Thermal 203  png, 203x203 dpi, thermal.png\n"), std::string::npos)
        << list.out;
}

TEST_F(SmmainTest, QuantitiesBelowOneAreRefused) {
    // A count of 0 is not a request: it would still step the counters.
    for (const char* quantity : {"0", "-1", "40000"}) {
        SCOPED_TRACE(quantity);
        const SmmainResult r =
            smmain({"print", "food-label.json", "-n", quantity, "-o", "labels.pdf"});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("32767"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "labels.pdf"));
        EXPECT_EQ(fileText(label), original);
    }
    // An output file whose name says another format than the printer writes.
    const SmmainResult named = smmain({"print", "food-label.json", "-o", "labels.png"});
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_NE(named.err.find("PDF writes PDF, so the file name must end in .pdf"),
              std::string::npos)
        << named.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "labels.png"));
}

TEST_F(SmmainTest, OutputThatCannotBeWrittenLeavesTheCountersAlone) {
    // Root may write in a read-only folder; /proc takes no new files from anyone.
    const std::filesystem::path readOnly = dir.path() / "read-only";
    std::filesystem::create_directory(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    const std::string unwritable = ::geteuid() == 0 ? "/proc/labels.pdf" : "read-only/labels.pdf";
    struct Case {
        std::string output;
        const char* message;
    };
    for (const Case& c : {Case{"missing/labels.pdf", "the folder missing does not exist"},
                          Case{unwritable, "no file can be made in"}}) {
        SCOPED_TRACE(c.output);
        const SmmainResult r = smmain({"print", "food-label.json", "-n", "3", "-o", c.output});
        EXPECT_EQ(r.exitCode, 5);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(fileText(label), original);
    }

    // A full disk: the document fails when it is finished, after the counters were saved;
    // they are put back, since the printer got nothing.
    SmmainProcess full(dir.path(), {"print", "food-label.json", "-n", "30", "-o", "labels.pdf"},
                       environment());
    full.limitFileSize(8 << 10);
    const SmmainResult r = full.run();
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_NE(r.err.find("could not be written to labels.pdf"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("are as they were"), std::string::npos) << r.err;
    EXPECT_EQ(fileText(label), original);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "labels.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "labels.pdf.part"));
}

TEST_F(SmmainTest, BadLabelFileNamesThePathAndExpectation) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(original);
    j["controls"][1]["properties"]["PWidth"] = "wide";
    std::ofstream(label) << j.dump(2);
    const SmmainResult r = smmain({"print", "food-label.json"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("food-label.json: $.controls[1].properties.PWidth: expected a whole "
                         "number from -2147483648 to 2147483647, found \"wide\""),
              std::string::npos)
        << r.err;
    EXPECT_EQ(smmain({"print", "nothing-here.json"}).exitCode, 3);
}

// A label path that names a pipe, a device (through a link) or a folder is refused at once,
// saying what it names: a pipe would wait for a writer forever, /dev/zero never ends.
TEST_F(SmmainTest, OddFilesAreRefusedAtOnceNamingWhatTheyAre) {
    const SmmainResult normal = smmain({"check", "food-label.json"});
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.json");
    std::filesystem::create_directory(dir.path() / "folder.json");
    const struct {
        const char* file;
        const char* found;
    } cases[] = {{"pipe.json", "is a named pipe (FIFO)"},
                 {"zero.json", "is a character device"},
                 {"folder.json", "is a folder"}};
    for (const auto& c : cases)
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"check", c.file},
              std::vector<std::string>{"preview", c.file, "-o", "odd.png"},
              std::vector<std::string>{"print", c.file, "-o", "odd.pdf"}}) {
            SCOPED_TRACE(command[0] + " " + c.file);
            SmmainProcess run(dir.path(), command, environment());
            run.start();
            // Far longer than a refusal takes: the limit only keeps a hang from hanging the test.
            const SmmainResult r = run.waitAtMost(std::chrono::seconds(20));
            EXPECT_EQ(r.exitCode, 3) << r.err;
            EXPECT_NE(r.err.find(std::string(c.file) + ": $: " + c.found), std::string::npos)
                << r.err;
            // Nothing of the file was read into memory.
            EXPECT_LT(r.peakMemoryKiB, normal.peakMemoryKiB + 8 * 1024);
        }
}

TEST_F(SmmainTest, PreviewDrawsOneLabelAndMovesNoCounter) {
    const SmmainResult r =
        smmain({"preview", "food-label.json", "-o", "label.png", "--dpi", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PngPicture picture(dir.path() / "label.png");
    ASSERT_TRUE(picture.ok());
    // 5618 x 2160 twips at 100 dpi.
    EXPECT_EQ(picture.width(), 390);
    EXPECT_EQ(picture.height(), 150);
    EXPECT_TRUE(picture.inkIn(0, 0, 390, 20)) << "the product name";
    EXPECT_TRUE(picture.inkIn(300, 110, 390, 130)) << "the lot number";
    EXPECT_EQ(fileText(label), original);
}

TEST_F(SmmainTest, HelpAndCatalogCommands) {
    const SmmainResult help = smmain({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* code : {"  0  ", "  3  ", "  4  ", "  5  ", "  6  "})
        EXPECT_NE(help.out.find(code), std::string::npos) << code;
    EXPECT_EQ(smmain({"print"}).exitCode, 2);
    const SmmainResult version = smmain({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "smmain " BWCTRLS_VERSION_STRING "\n");

    const SmmainResult classes = smmain({"classes"});
    EXPECT_NE(classes.out.find("AutoText\n"), std::string::npos) << classes.out;
    const SmmainResult properties = smmain({"properties", "autotext"});
    EXPECT_EQ(properties.exitCode, 0);
    EXPECT_NE(properties.out.find("PWidth"), std::string::npos);
    EXPECT_NE(properties.out.find("PWidth              Long      0                   twips"),
              std::string::npos)
        << properties.out;
    EXPECT_NE(properties.out.find("(read-only)"), std::string::npos);
    EXPECT_NE(properties.out.find("DoLabelIncrement()"), std::string::npos);
    EXPECT_EQ(smmain({"properties", "Nope"}).exitCode, 2);
}

TEST_F(SmmainTest, SkipStepsTheCountersWithoutPrinting) {
    const SmmainResult skipped = smmain({"skip", "food-label.json", "-n", "5"});
    ASSERT_EQ(skipped.exitCode, 0) << skipped.err;
    EXPECT_EQ(skipped.out, "skipped 5 labels: the counters of food-label.json were stepped\n");
    EXPECT_EQ(tokenText(), "Lot [+]0042"); // one label number a step, as a run of 5 would
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));

    // The next run prints the number after the spoiled one.
    const SmmainResult next = smmain({"print", "food-label.json", "-n", "1", "-o", "next.pdf"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(occurrences(pdfText("next.pdf"), "Lot 0042"), 1);

    const std::string before = fileText(label);
    for (const char* bad : {"0", "-1", "40000"}) {
        EXPECT_EQ(smmain({"skip", "food-label.json", "-n", bad}).exitCode, 2) << bad;
        EXPECT_EQ(fileText(label), before) << bad;
    }
    EXPECT_EQ(smmain({"skip", "missing.json"}).exitCode, 3);
    // Without a count, one label is skipped.
    ASSERT_EQ(smmain({"skip", "food-label.json"}).exitCode, 0);
    EXPECT_EQ(tokenText(), "Lot [+]0044");
}

// The first column and row with ink on a page rendered at renderDpi.
std::pair<int, int> inkCorner(const PngPicture& page) {
    int x = 0, y = 0;
    while (x < page.width() && !page.inkIn(x, 0, x + 1, page.height())) ++x;
    while (y < page.height() && !page.inkIn(0, y, page.width(), y + 1)) ++y;
    return {x, y};
}

TEST_F(SmmainTest, CompensationMovesTheFirstLabelAndScalesThePitch) {
    ASSERT_EQ(smmain({"print", "food-label.json", "-o", "plain.pdf"}).exitCode, 0);
    nlohmann::json file = nlohmann::json::parse(fileText(label));
    // (A larger factor would put the second column past the paper's edge, which is refused.)
    file["compensate"] = {{"left", 1}, {"top", 5}, {"hPitchFactor", 1.02}, {"vPitchFactor", 1}};
    std::ofstream(label) << file.dump(2);
    const SmmainResult r = smmain({"print", "food-label.json", "-n", "2", "-o", "moved.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const auto render = [&](const char* pdf, const char* png) {
        const std::string command = "pdftoppm -r " + std::to_string(renderDpi) +
                                    " -png -singlefile '" + (dir.path() / pdf).string() + "' '" +
                                    (dir.path() / png).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return dir.path() / (std::string(png) + ".png");
    };
    const PngPicture plain(render("plain.pdf", "plain"));
    const PngPicture moved(render("moved.pdf", "moved"));
    ASSERT_TRUE(plain.ok() && moved.ok());
    const auto [px0, py0] = inkCorner(plain);
    const auto [mx0, my0] = inkCorner(moved);
    EXPECT_NEAR(mx0 - px0, px(1), 1);
    EXPECT_NEAR(my0 - py0, px(5), 1);
    // The second label sits 2 % further along: its slot starts 101.6 x 1.02 mm after the first.
    const int second = px(firstLeft + 1 + pitchX * 1.02);
    EXPECT_FALSE(moved.inkIn(second - px(1.5), 0, second - 1, moved.height()));
    EXPECT_TRUE(moved.inkIn(second, 0, second + px(5), moved.height()));
}

TEST_F(SmmainTest, EveryPdfPassesPreflightWithoutWarnings) {
    // Several slots a page play the same label recording; the sheet copies repeat pages.
    const SmmainResult r = smmain({"print", "food-label.json", "-n", "30", "-o", "labels.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string report = (dir.path() / "qpdf.txt").string();
    const int status = std::system(
        ("qpdf --check '" + (dir.path() / "labels.pdf").string() + "' > '" + report + "' 2>&1")
            .c_str());
    EXPECT_EQ(status, 0) << fileText(report);
    EXPECT_EQ(fileText(report).find("WARNING"), std::string::npos) << fileText(report);
}

} // namespace
} // namespace bw::test

// The egg box example, as a user runs it from the repository's root: curved text, both kinds
// of health mark, a PDF417 symbol and a picture in four orientations all draw, and no picture
// fails to load.
namespace bw::test {

TEST(SmmainExamples, EggBoxLabelPreviewsEveryElement) {
    const TempDir dir;
    const std::filesystem::path source = std::filesystem::path(BW_SOURCE_DIR) / "examples";
    std::filesystem::create_directories(dir.path() / "examples");
    std::filesystem::copy(source / "pictures", dir.path() / "examples" / "pictures");
    std::filesystem::copy_file(source / "egg-box-label.json",
                               dir.path() / "examples" / "egg-box-label.json");
    const SmmainResult r =
        SmmainProcess(dir.path(),
                      {"preview", "examples/egg-box-label.json", "-o", "egg.png", "--dpi", "100"},
                      {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
            .run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Could not load"), std::string::npos) << r.err;
    const PngPicture picture(dir.path() / "egg.png");
    ASSERT_TRUE(picture.ok());
    const auto px = [](int twips) { return twips * 100 / 1440; };
    // Each element's area, in twips: the curved texts' circle, the health marks, the symbol
    // and the four pictures.
    struct Area {
        int left, top, right, bottom;
    };
    const Area areas[] = {{150, 150, 2550, 2550},   {725, 925, 1975, 1775},
                          {2800, 150, 4360, 1150},  {2700, 1350, 5580, 1950},
                          {150, 2750, 850, 3450},   {1000, 2750, 1700, 3450},
                          {1850, 2750, 2550, 3450}, {2700, 2750, 3400, 3450}};
    for (const Area& a : areas)
        EXPECT_TRUE(picture.inkIn(px(a.left), px(a.top), px(a.right), px(a.bottom)))
            << a.left << ", " << a.top;
}

} // namespace bw::test

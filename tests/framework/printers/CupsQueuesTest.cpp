// The queues of a private CUPS server as the printer catalog lists them, and documents handed
// to them as jobs, read back from what the queue's device received.

#include "framework/printers/CupsQueues.h"

#include "framework/gdi/Gdi.h"
#include "framework/printers/CurrentPrinter.h"
#include "framework/printers/PrinterCatalog.h"
#include "support/CupsTestSupport.h"
#include "support/FileText.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cups/cups.h>
#include <fstream>
#include <gtest/gtest.h>

using namespace bw;
using test::PrivateCups;

namespace {

class CupsQueuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        BW_REQUIRE_CUPS();
        cups.emplace();
        std::ofstream(printersFile) << R"({ "printers": [
          { "name": "KnownRaw", "port": "x.png", "format": "png", "dpi": [300, 300],
            "offset": [6, 6], "maxCopies": 50, "papers": { "300": [100, 150] } } ] })";
    }
    void TearDown() override { CurrentPrinter::instance().select(PrinterProfile::builtinPdf()); }

    test::TempDir dir;
    std::filesystem::path printersFile = dir.path() / "printers.json";
    test::ScopedEnv printers{"BWCTRLS_PRINTERS", printersFile.c_str()};
    std::optional<PrivateCups> cups;
};

// Prints one page with a black square 1 inch from the paper's corner on the current printer.
bool printSquare(const std::string& title, int copies = 1) {
    CurrentPrinter& printer = CurrentPrinter::instance();
    DEVMODE settings = printer.settings();
    settings.dmCopies = copies;
    printer.applySettings(settings);
    const HDC hdc = printer.hdc();
    if (gdi::StartDoc(hdc, DOCINFO{title, ""}) <= 0) return false;
    gdi::StartPage(hdc);
    const int dpi = printer.profile().dpiX;
    const RECT square{dpi - printer.profile().offsetX, dpi - printer.profile().offsetY,
                      2 * dpi - printer.profile().offsetX, 2 * dpi - printer.profile().offsetY};
    gdi::FillRect(hdc, square, gdi::GetStockObject(BLACK_BRUSH));
    gdi::EndPage(hdc);
    return gdi::EndDoc(hdc) > 0;
}

} // namespace

TEST_F(CupsQueuesTest, EachQueueComesWithItsOwnFactsAndSaysWhereTheyCameFrom) {
    cups->addQueue("Office", test::officePpd());
    cups->addQueue("Thermal203", test::thermalPpd());
    cups->addQueue("KnownRaw"); // raw: no media, no resolution
    cups->addQueue("Raw");
    const PrinterCatalog catalog = PrinterCatalog::load();
    EXPECT_TRUE(catalog.printServerProblem().empty());

    const struct {
        const char* name;
        const char* format;
        int dpi;
        const char* factsFrom;
        bool customSize;
        int offset; // dots
        int maxCopies;
        std::vector<int> papers;
    } cases[] = {
        {"Office", "cups", 300, "queue", false, 50, 9999, {DMPAPER_LETTER, DMPAPER_A4}},
        {"Thermal203", "cups-raster", 203, "queue", true, 0, 9999, {257, 258}},
        {"KnownRaw", "cups-raster", 300, "printers file", true, 6, 50, {300}},
        {"Raw",
         "cups",
         600,
         "built-in defaults",
         true,
         0,
         9999,
         {DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_A4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = catalog.find(c.name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->format, c.format);
        EXPECT_EQ(p->dpiX, c.dpi);
        EXPECT_EQ(p->dpiY, c.dpi);
        EXPECT_EQ(p->factsFrom, c.factsFrom);
        EXPECT_EQ(p->customSize, c.customSize);
        EXPECT_EQ(p->offsetX, c.offset);
        EXPECT_EQ(p->offsetY, c.offset);
        EXPECT_EQ(p->maxCopies, c.maxCopies);
        std::vector<int> codes;
        for (const auto& [code, size] : p->papers) codes.push_back(code);
        EXPECT_EQ(codes, c.papers);
    }
    // Each medium has its own printable area: Letter's 18-point margin is 75 dots.
    const auto office = catalog.find("Office");
    ASSERT_TRUE(office);
    EXPECT_EQ(office->papers.at(DMPAPER_A4).offsetX, 50);
    EXPECT_EQ(office->papers.at(DMPAPER_LETTER).offsetY, 75);
    DEVMODE letter;
    letter.dmPaperSize = DMPAPER_LETTER;
    const HDC hdc = gdi::CreatePrinterDC(*office, letter);
    EXPECT_EQ(gdi::GetDeviceCaps(hdc, PHYSICALOFFSETX), 75);
    EXPECT_EQ(gdi::GetDeviceCaps(hdc, PHYSICALWIDTH), 2550); // 8.5 in
    gdi::DeleteDC(hdc);

    // The file's entry named like a queue became that queue: it is listed once.
    EXPECT_EQ(std::ranges::count_if(catalog.printers(),
                                    [](const PrinterProfile& p) { return p.name == "KnownRaw"; }),
              1);
    // The thermal printer's stock codes stand for its 4 x 2 in and 4 x 6 in labels.
    std::vector<std::pair<double, double>> sizes;
    const auto thermal = catalog.find("Thermal203");
    ASSERT_TRUE(thermal);
    for (const auto& [code, size] : thermal->papers)
        sizes.emplace_back(std::round(size.widthMM * 10) / 10, std::round(size.heightMM * 10) / 10);
    std::ranges::sort(sizes);
    EXPECT_EQ(sizes, (std::vector<std::pair<double, double>>{{101.6, 50.8}, {101.6, 152.4}}));
    // Its driver's default, 4 x 6 in, is the paper it starts on.
    ASSERT_TRUE(thermal->papers.contains(thermal->defaultPaper));
    EXPECT_NEAR(thermal->papers.at(thermal->defaultPaper).heightMM, 152.4, 0.1);
    EXPECT_EQ(thermal->startingPaper(), thermal->defaultPaper);
}

TEST_F(CupsQueuesTest, ADocumentGoesToTheQueueAsOneJobAndItsFileIsRemoved) {
    cups->addQueue("Office", test::officePpd());
    cups->addQueue("Thermal203", test::thermalPpd());
    const PrinterCatalog catalog = PrinterCatalog::load();
    const test::TempDir spool;
    const test::ScopedEnv temporary("TMPDIR", spool.path().c_str());

    CurrentPrinter::instance().select(*catalog.find("Office"));
    ASSERT_TRUE(printSquare("granola run"));
    const JobOutcome pdfJob = gdi::GetLastJob(CurrentPrinter::instance().hdc());
    EXPECT_TRUE(pdfJob.submitted) << pdfJob.message;
    EXPECT_GT(pdfJob.jobId, 0);
    ASSERT_TRUE(cups->waitIdle());
    EXPECT_EQ(test::fileText(cups->device("Office")).substr(0, 5), "%PDF-");
    EXPECT_EQ(cups->jobAttribute(pdfJob.jobId, "job-name"), "granola run");
    // On the paper the page was set up for, never scaled to fit.
    EXPECT_EQ(cups->jobAttribute(pdfJob.jobId, "media"), "iso_a4_210x297mm");
    EXPECT_EQ(cups->jobAttribute(pdfJob.jobId, "print-scaling"), "none");

    // A one-page document with copies goes as one page and an IPP copy count.
    CurrentPrinter::instance().select(*catalog.find("Thermal203"));
    ASSERT_TRUE(printSquare("thermal run", 3));
    const JobOutcome rasterJob = gdi::GetLastJob(CurrentPrinter::instance().hdc());
    EXPECT_TRUE(rasterJob.submitted) << rasterJob.message;
    ASSERT_TRUE(cups->waitIdle());
    EXPECT_EQ(cups->jobAttribute(rasterJob.jobId, "copies"), "3");
    const auto pages = test::readRaster(cups->device("Thermal203"));
    ASSERT_EQ(pages.size(), 1u);
    const test::ReceivedRaster& page = pages[0];
    EXPECT_EQ(page.bitsPerPixel, 1);
    EXPECT_EQ(page.dpiX, 203);
    EXPECT_EQ(page.width, 812); // its default paper, 4 x 6 in, at 203 dpi
    EXPECT_EQ(page.height, 1218);
    // The square covers exactly the dots from 203 to 405 both ways.
    for (const auto& [x, y, dark] : {std::tuple{203, 203, true},
                                     {405, 300, true},
                                     {300, 405, true},
                                     {202, 300, false},
                                     {406, 300, false},
                                     {300, 202, false}})
        EXPECT_EQ(page.dark(x, y), dark) << x << "," << y;

    // A colour printer that takes no PDF gets 8 bits per colour.
    cups->addQueue("Colour", test::makePpd("Colour 150", 150, "application/vnd.cups-raster",
                                           {{"A4", 595.28, 841.89, 0}}, false, true));
    const auto colour = PrinterCatalog::load().find("Colour");
    ASSERT_TRUE(colour);
    EXPECT_FALSE(colour->monochrome);
    EXPECT_EQ(colour->format, "cups-raster");
    CurrentPrinter::instance().select(*colour);
    ASSERT_TRUE(printSquare("colour run"));
    ASSERT_TRUE(cups->waitIdle());
    const auto colourPages = test::readRaster(cups->device("Colour"));
    ASSERT_EQ(colourPages.size(), 1u);
    EXPECT_EQ(colourPages[0].bitsPerPixel, 24);
    EXPECT_TRUE(colourPages[0].dark(200, 200));
    EXPECT_FALSE(colourPages[0].dark(100, 200));

    for (const auto& entry : std::filesystem::directory_iterator(spool.path()))
        ADD_FAILURE() << "spooled document left behind: " << entry.path();
}

TEST_F(CupsQueuesTest, AQueueThatRefusesGoneOrUnreachableFailsTheDocumentAndSaysWhy) {
    cups->addQueue("Office", test::officePpd());
    const PrinterProfile office = *PrinterCatalog::load().find("Office");
    CurrentPrinter::instance().select(office);
    const struct {
        const char* what;
        std::function<void()> breakIt;
        const char* message;
    } cases[] = {
        {"refusing", [&] { cups->rejectJobs("Office"); }, "refused the job"},
        {"deleted", [&] { cups->removeQueue("Office"); }, "has no queue Office"},
        {"stopped", [&] { cups->stop(); }, "cannot be reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        EXPECT_FALSE(printSquare("run"));
        const JobOutcome job = gdi::GetLastJob(CurrentPrinter::instance().hdc());
        EXPECT_FALSE(job.submitted);
        EXPECT_NE(job.message.find(c.message), std::string::npos) << job.message;
    }
}

TEST(CupsQueues, AnUnreachableServerIsAProblemOfTheListingNotAnError) {
    test::ScopedEnv server("CUPS_SERVER", "127.0.0.1:1");
    cupsSetServer(nullptr);
    const PrinterCatalog catalog = PrinterCatalog::load();
    EXPECT_NE(catalog.printServerProblem().find("127.0.0.1:1 cannot be reached"), std::string::npos)
        << catalog.printServerProblem();
    EXPECT_EQ(catalog.printers().front().name, "PDF");
}

// A serialised run (a counter per printed label) records what holds once and draws only the
// changing elements onto each slot; its PDF places the steady layers as shared forms and
// writes the changing elements' own operators. Its pages must look like those of the same run
// recorded whole for every label and written by cairo page by page (`--whole-labels
// --cairo-pdf`): compared pixel by pixel at 300 dpi, as PDF pages rendered by poppler and as
// the pages of a 300 dpi raster printer.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bw::test {
namespace {

const std::filesystem::path examples = std::filesystem::path(BW_SOURCE_DIR) / "examples";

struct Case {
    const char* what;
    const char* example;
    int control;            // the element that gets the serial
    const char* text;       // its token text; empty: its own text followed by a serial
    int largestDifference;  // 0: the pages are equal pixel for pixel
    nlohmann::json moved{}; // properties changed to make it overlap its neighbours
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class SmmainSerialRun : public ::testing::TestWithParam<Case> {
protected:
    SmmainSerialRun() {
        // The pictures some examples show are named relative to the working folder.
        std::filesystem::create_directories(dir.path() / "examples");
        std::filesystem::copy(examples / "pictures", dir.path() / "examples" / "pictures",
                              std::filesystem::copy_options::recursive);
        // Printers whose dots are the rendering's pixels: what lands on whole dots (bars and
        // modules) then has no edge half a pixel off, where a renderer's rounding of a 1e-12
        // difference would move it by a whole pixel.
        std::ofstream(dir.path() / "printers.json") << R"({ "printers": [
            { "name": "PDF 300", "port": "out.pdf", "format": "pdf", "dpi": [300, 300] },
            { "name": "Raster 300", "port": "raster.png", "format": "png", "dpi": [300, 300] } ] })";
    }

    // The example with a serial, and the labels that fill one sheet and start the next.
    int writeLabel(const Case& c) {
        auto label = nlohmann::ordered_json::parse(fileText(examples / c.example));
        auto& control = label["controls"][c.control];
        const std::string own = control["properties"].value("text", std::string());
        control["set"]["Text"] = *c.text ? std::string(c.text) : own + " No.[++]0001";
        for (const auto& [key, value] : c.moved.items()) control["properties"][key] = value;
        original = label.dump(2);
        const int perSheet = label["page"]["across"].get<int>() * label["page"]["down"].get<int>();
        return std::min(perSheet + 1, 15);
    }

    SmmainResult print(const std::string& file, int quantity, std::vector<std::string> extra) {
        std::ofstream(dir.path() / file) << original; // every run starts from the same serial
        std::vector<std::string> args{"print", file, "-n", std::to_string(quantity), "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        return SmmainProcess(dir.path(), args,
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                              "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    }

    void expectSamePages(const std::string& layered, const std::string& whole, int pages,
                         int largestDifference) {
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(layered + " page " + std::to_string(page));
            const std::string n = "-" + std::to_string(page) + ".png";
            const PngPicture a(dir.path() / (layered + n));
            const PngPicture b(dir.path() / (whole + n));
            ASSERT_TRUE(a.ok());
            ASSERT_TRUE(b.ok());
            ASSERT_EQ(a.width(), b.width());
            ASSERT_EQ(a.height(), b.height());
            const PngPicture::Difference d = a.differenceFrom(b);
            if (largestDifference == 0) {
                EXPECT_EQ(d.pixels, 0);
            } else {
                // Anti-aliased edge pixels of the curve only.
                EXPECT_LE(d.largest, largestDifference) << d.pixels << " pixels differ";
                EXPECT_LT(d.pixels, 1000);
            }
        }
    }

    void render(const std::string& pdf, const std::string& prefix) {
        const std::string command = "pdftoppm -r 300 -png -l 2 '" + (dir.path() / pdf).string() +
                                    "' '" + (dir.path() / prefix).string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Segments of the pages that cairo drew into forms of their own: placed unclipped, with no
    // matrix, in a graphics state of their own.
    int cairoDrawnSegments(const std::string& pdf) {
        const std::filesystem::path expanded = dir.path() / (pdf + ".qdf");
        const std::string command = "qpdf --qdf --object-streams=disable '" +
                                    (dir.path() / pdf).string() + "' '" + expanded.string() + "'";
        if (std::system(command.c_str()) != 0) return -1;
        std::istringstream lines(fileText(expanded));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("q /X") && line.ends_with(" Do Q")) ++count;
        return count;
    }

    TempDir dir;
    std::string original;
};

TEST_P(SmmainSerialRun, PagesLookAsWhenEveryLabelIsRecordedWhole) {
    const Case& c = GetParam();
    const int quantity = writeLabel(c);

    const SmmainResult layered =
        print("a.json", quantity, {"--printer", "PDF 300", "-o", "layered.pdf"});
    ASSERT_EQ(layered.exitCode, 0) << layered.err;
    const SmmainResult whole =
        print("b.json", quantity,
              {"--printer", "PDF 300", "-o", "whole.pdf", "--whole-labels", "--cairo-pdf"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(fileText(dir.path() / "a.json"), fileText(dir.path() / "b.json"))
        << "both runs save the same counters";
    // Whole labels as forms: one form a label, placed once.
    const SmmainResult wholeForms =
        print("c.json", quantity, {"--printer", "PDF 300", "-o", "forms.pdf", "--whole-labels"});
    ASSERT_EQ(wholeForms.exitCode, 0) << wholeForms.err;
    render("layered.pdf", "layered");
    render("whole.pdf", "whole");
    render("forms.pdf", "forms");
    expectSamePages("layered", "whole", 2, c.largestDifference);
    expectSamePages("forms", "whole", 2, 0);
    // Every changing element is written as operators; none falls back to a form of its own.
    EXPECT_EQ(cairoDrawnSegments("layered.pdf"), 0);
    // Shared forms make the serialised document the smaller one.
    EXPECT_LT(std::filesystem::file_size(dir.path() / "layered.pdf"),
              std::filesystem::file_size(dir.path() / "whole.pdf"));

    const SmmainResult rasterLayered = print("a.json", quantity, {"--printer", "Raster 300"});
    ASSERT_EQ(rasterLayered.exitCode, 0) << rasterLayered.err;
    for (int page = 1; page <= 2; ++page)
        std::filesystem::rename(dir.path() / ("raster-" + std::to_string(page) + ".png"),
                                dir.path() / ("rasterLayered-" + std::to_string(page) + ".png"));
    const SmmainResult rasterWhole =
        print("b.json", quantity, {"--printer", "Raster 300", "--whole-labels"});
    ASSERT_EQ(rasterWhole.exitCode, 0) << rasterWhole.err;
    // A raster page composites each recording as it is played, so a curve's edge may round
    // one step apart.
    expectSamePages("rasterLayered", "raster", 2, c.largestDifference == 0 ? 0 : 1);
}

// Straight text, barcodes and pictures land on exactly the same pixels. A curve (the band behind
// curved text, a health mark's oval) is held to 1/256 of the unit of the surface it is drawn on:
// of a printer dot in a recording, of a PDF point on the page, so the grey of its anti-aliased
// edge may differ a little at 300 dpi.
const Case cases[] = {
    {"text serial", "food-label.json", 3, "Lot [+]0041 No.[++]000001", 0},
    {"GS1 DataMatrix serial beside an EAN-13", "food-label-2d.json", 6,
     "(01)05012345678900(10)0041 (21)[++]1001", 0},
    {"serial below a nutrition table", "granola-back-eu.json", 7, "Lot [+]0041 No.[++]01", 0},
    {"serial above front-of-pack lozenges", "granola-front-fop.json", 0, "", 0},
    {"serial beside US nutrition facts", "us-granola-2016.json", 3, "", 0},
    {"curved serial", "egg-box-label.json", 0, "FREE RANGE [++]0001", 32},
    {"serial in a health mark's oval, among pictures and a PDF417 symbol", "egg-box-label.json", 3,
     "UK\nAB123\nEC [++]01", 32},
    // The serial's coloured background overlaps the ingredients (drawn before it) and the
    // storage line and barcode (drawn after it), up to the label's right edge (past it, the
    // label is refused before it prints).
    {"overlapping serial up to the edge", "food-label.json", 3, "Lot [+]0041 No.[++]000001", 0,
     nlohmann::json{{"PLeft", 2600},
                    {"PTop", 900},
                    {"PWidth", 3015},
                    {"PHeight", 1150},
                    {"BackColor", 0xC0E0FF}}},
};

INSTANTIATE_TEST_SUITE_P(Examples, SmmainSerialRun, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string name;
                             for (const char ch : std::string(param.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

} // namespace
} // namespace bw::test

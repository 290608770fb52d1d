// Every example, printed to PDF around shared forms (the default), must give the pages cairo's
// own pages give (`--cairo-pdf`) at 300 dpi, with the same barcodes read back from them, and a
// file that qpdf finds sound and Ghostscript opens.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace bw::test {
namespace {

namespace fs = std::filesystem;
// The examples are read straight from the source tree, and only their .json files are printed; the
// pictures folder and products.csv beside them are copied into the working folder by the
// constructor.
const fs::path examples = fs::path(BW_SOURCE_DIR) / "examples";

class SmmainFormsPdf : public ::testing::Test {
protected:
    SmmainFormsPdf() {
        // The pictures some examples show are named relative to the working folder.
        fs::create_directories(dir.path() / "examples");
        fs::copy(examples / "pictures", dir.path() / "examples" / "pictures",
                 fs::copy_options::recursive);
        fs::copy_file(examples / "products.csv", dir.path() / "products.csv");
    }

    // Prints `example` afresh, three labels (or the data's rows), to `pdf`.
    void print(const fs::path& example, const std::string& pdf, std::vector<std::string> extra) {
        // Every print reuses label.json in the working folder, so the copy must overwrite the
        // previous example's file; each example is printed twice under that one name.
        fs::copy_file(example, dir.path() / "label.json", fs::copy_options::overwrite_existing);
        std::vector<std::string> args{"print", "label.json", "-q", "-o", pdf};
        // products.json merges rows 1 to 4 of products.csv, and every other example prints three
        // copies; both PDFs of a pair take the same arguments apart from the extra ones.
        if (example.filename() == "products.json")
            args.insert(args.end(), {"--data", "products.csv", "--rows", "1-4"});
        else
            args.insert(args.end(), {"-n", "3"});
        args.insert(args.end(), extra.begin(), extra.end());
        // The registry variable points into the temporary folder, so both runs of an example and
        // all later examples share the one registry kept there.
        const SmmainResult r =
            SmmainProcess(dir.path(), args,
                          {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
                .run();
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    int run(const std::string& command) { return std::system(command.c_str()); }

    // pdftoppm writes one PNG per page as prefix-1.png, prefix-2.png and so on. Pages are counted
    // by probing those names until one is missing, so a render that writes nothing counts as 0
    // pages.
    int render(const std::string& pdf, const std::string& prefix) {
        run("pdftoppm -r 300 -png '" + (dir.path() / pdf).string() + "' '" +
            (dir.path() / prefix).string() + "'");
        int pages = 0;
        while (fs::exists(dir.path() / (prefix + "-" + std::to_string(pages + 1) + ".png")))
            ++pages;
        return pages;
    }

    // The text of a symbol of each kind on a page.
    static std::vector<std::string> symbols(const fs::path& png) {
        const PngPicture picture(png);
        const std::vector<std::uint8_t> grey = picture.greyLevels();
        const ZXing::ImageView image(grey.data(), picture.width(), picture.height(),
                                     ZXing::ImageFormat::Lum);
        std::vector<std::string> out;
        for (const ZXing::BarcodeFormat format :
             {ZXing::BarcodeFormat::EAN13, ZXing::BarcodeFormat::Code128, ZXing::BarcodeFormat::ITF,
              ZXing::BarcodeFormat::DataMatrix, ZXing::BarcodeFormat::QRCode,
              ZXing::BarcodeFormat::PDF417}) {
            ZXing::DecodeHints hints;
            hints.setFormats(format);
            if (const ZXing::Result r = ZXing::ReadBarcode(image, hints); r.isValid())
                out.push_back(r.text());
        }
        return out;
    }

    TempDir dir;
};

TEST_F(SmmainFormsPdf, EveryExamplePrintsAsCairoPrintsIt) {
    int examplesSeen = 0;
    int symbolsRead = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".json") continue;
        ++examplesSeen;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        print(entry.path(), name + "-forms.pdf", {});
        print(entry.path(), name + "-cairo.pdf", {"--cairo-pdf"});
        const int pages = render(name + "-forms.pdf", name + "-forms");
        ASSERT_GT(pages, 0);
        ASSERT_EQ(render(name + "-cairo.pdf", name + "-cairo"), pages);
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const std::string n = "-" + std::to_string(page) + ".png";
            const fs::path forms = dir.path() / (name + "-forms" + n);
            const fs::path cairo = dir.path() / (name + "-cairo" + n);
            const PngPicture a(forms), b(cairo);
            ASSERT_TRUE(a.ok() && b.ok());
            ASSERT_EQ(a.width(), b.width());
            ASSERT_EQ(a.height(), b.height());
            // The two renderings must agree pixel for pixel, not merely in size.
            EXPECT_EQ(a.differenceFrom(b).pixels, 0);
            const std::vector<std::string> read = symbols(forms);
            EXPECT_EQ(read, symbols(cairo));
            // Symbols are counted only from the forms pages; the cairo pages are only compared
            // against them.
            symbolsRead += static_cast<int>(read.size());
        }
        const fs::path pdf = dir.path() / (name + "-forms.pdf");
        EXPECT_EQ(run("qpdf --check '" + pdf.string() + "' > /dev/null"), 0);
        const fs::path errors = dir.path() / "gs.txt";
        // Ghostscript's nullpage device interprets every page without writing any output. Its
        // stdout and stderr both go to gs.txt, which must stay empty, so a warning fails the test
        // even when the exit status is 0.
        EXPECT_EQ(run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage '" + pdf.string() +
                      "' > '" + errors.string() + "' 2>&1"),
                  0);
        EXPECT_EQ(fileText(errors), "");
    }
    // These minimums keep the test from passing with an empty examples folder or with no barcode
    // read at all.
    EXPECT_GE(examplesSeen, 10);
    EXPECT_GE(symbolsRead, 10) << "the examples' barcodes were read";
}

} // namespace
} // namespace bw::test

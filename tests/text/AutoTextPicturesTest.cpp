#include "framework/component/PropertyBag.h"
#include "framework/gdi/TraceLog.h"
#include "support/BmpWriter.h"
#include "support/FileText.h"
#include "support/Pixels.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/TwipContext.h"
#include "text/AutoText.h"

#include <cairo.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace bw;
using ::testing::HasSubstr;

namespace {

// Pixel (x, y) of the test pictures: red and green say where it came from.
std::uint32_t colourAt(int x, int y) {
    return std::uint32_t((10 + 7 * x) & 0xFF) << 16 | std::uint32_t((10 + 11 * y) & 0xFF) << 8 |
           0x50u;
}

// A 24-bit bottom-up BMP of `w` × `h` pixels coloured by colourAt.
std::vector<std::byte> bmpPicture(int w, int h) {
    test::BmpFile f;
    f.width = w;
    f.height = h;
    const int stride = (w * 3 + 3) / 4 * 4;
    f.pixels.assign(std::size_t(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colourAt(x, y);
            std::uint8_t* p = &f.pixels[std::size_t(h - 1 - y) * stride + std::size_t(x) * 3];
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
        }
    return f.bytes();
}

void writeFile(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A PNG with an alpha channel: its left half transparent, its right half colourAt's colours.
void writePng(const std::filesystem::path& path, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p =
                reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(s));
            p[x] = x < w / 2 ? 0u : 0xFF000000u | colourAt(x, y);
        }
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

class PictureTest : public ::testing::Test {
protected:
    PictureTest() {
        host.setDataDirectory(data.withSeparator());
        e.setPWidth(1000);
        e.setPHeight(500);
    }
    std::string log() const { return test::fileText(data.path() / "BWERROR.LOG"); }
    std::string file(const std::string& name) const { return (data.path() / name).string(); }
    // The StretchBlt calls of one print on a trace context.
    std::vector<TraceCall> print(const char* op = "StretchBlt") {
        const auto page = test::TwipContext::trace();
        e.LPrint(page);
        return gdi::GetTrace(page)->named(op);
    }

    test::TempDir data;
    test::RecordingHost host;
    AutoText e{host};
};

} // namespace

// Every picture pixel takes the same whole number of dots, the largest that fits both ways
// (the trace context has a dot a twip); a picture too large for the box is scaled down
// uniformly and averaged; "Stretch" (the tag or the property) fills the box.
TEST_F(PictureTest, PicturesKeepTheirProportionsInWholeDotsOrStretch) {
    writeFile(file("p101x51.bmp"), bmpPicture(101, 51));
    writeFile(file("p21x51.bmp"), bmpPicture(21, 51));
    writeFile(file("p300x200.bmp"), bmpPicture(300, 200));
    writeFile(file("p2000x100.bmp"), bmpPicture(2000, 100));
    struct Case {
        const char* picture;
        std::int16_t border;
        const char* tag;
        bool stretch;
        int width, height;
        std::vector<double> args; // x, y, w, h of the copy, then the source region
        double mode;              // the stretch mode of the copy
    } cases[] = {
        // #0 9 dots a pixel both ways: 909 x 459, centred.
        {"p101x51.bmp",
         BorderStyles::bsNone,
         "",
         false,
         1000,
         500,
         {46, 20, 909, 459, 0, 0, 101, 51},
         COLORONCOLOR},
        // #1 inside the border, stretched by the tag: 970 x 470 at (15, 15).
        {"p101x51.bmp",
         BorderStyles::bsSingleline,
         "Stretch",
         false,
         1000,
         500,
         {15, 15, 970, 470, 0, 0, 101, 51},
         COLORONCOLOR},
        // #2 the same through the property, as a label file can say it.
        {"p101x51.bmp",
         BorderStyles::bsSingleline,
         "P",
         true,
         1000,
         500,
         {15, 15, 970, 470, 0, 0, 101, 51},
         COLORONCOLOR},
        // #3 narrow: 9 dots a pixel (the height decides), centred across.
        {"p21x51.bmp",
         BorderStyles::bsNone,
         "",
         false,
         1000,
         500,
         {406, 20, 189, 459, 0, 0, 21, 51},
         COLORONCOLOR},
        // #4 a 3:2 photo in a 2000 x 1400 box keeps 3:2 and stays inside: 6 dots a pixel.
        {"p300x200.bmp",
         BorderStyles::bsNone,
         "",
         false,
         2000,
         1400,
         {100, 100, 1800, 1200, 0, 0, 300, 200},
         COLORONCOLOR},
        // #5 larger than its box: scaled down to fit, half size, averaged.
        {"p2000x100.bmp",
         BorderStyles::bsNone,
         "",
         false,
         1000,
         500,
         {0, 225, 1000, 50, 0, 0, 2000, 100},
         HALFTONE},
    };
    for (const Case& c : cases) {
        e.setPWidth(c.width);
        e.setPHeight(c.height);
        e.setBorderStyle(c.border);
        e.setTag(c.tag);
        e.setStretch(c.stretch);
        e.setDisplayImage(file(c.picture));
        ASSERT_EQ(e.contentKind(), ATType::A_Graphic);
        const auto page = test::TwipContext::trace();
        e.LPrint(page);
        const std::vector<TraceCall> copies = gdi::GetTrace(page)->named("StretchBlt");
        ASSERT_EQ(copies.size(), 1u) << c.picture;
        std::vector<double> args(copies[0].args.begin(), copies[0].args.begin() + 8);
        EXPECT_EQ(args, c.args) << c.picture << " " << c.tag;
        const std::vector<TraceCall> modes = gdi::GetTrace(page)->named("SetStretchBltMode");
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.front().args[0], c.mode) << c.picture;
    }
    EXPECT_EQ(host.beeps, 0);
}

// A 3 x 3 picture drawn on pixels, one twip a pixel: 66 dots a pixel, the whole picture
// shown (its last row and column too), turned as the orientation reads.
TEST_F(PictureTest, QuarterTurnsFollowTheOrientation) {
    writeFile(file("p3x3.bmp"), bmpPicture(3, 3));
    e.setBorderStyle(BorderStyles::bsNone);
    e.setPWidth(200);
    e.setPHeight(200);
    struct Case {
        std::int16_t orientation;
        int source[4][2]; // the source pixel shown at top left, top right, bottom left, right
    } cases[] = {
        {orientations::Normal, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
        // down: the left column, read bottom to top, becomes the top row.
        {orientations::down, {{0, 2}, {0, 0}, {2, 2}, {2, 0}}},
        {orientations::UpSideDown, {{2, 2}, {0, 2}, {2, 0}, {0, 0}}},
        {orientations::Up, {{2, 0}, {2, 2}, {0, 0}, {0, 2}}},
    };
    const int at[4][2] = {{30, 30}, {170, 30}, {30, 170}, {170, 170}};
    for (const Case& c : cases) {
        e.setOrientation(c.orientation);
        e.setDisplayImage(file("p3x3.bmp"));
        const HDC page = gdi::CreateTraceDC(1440, 1440, 200, 200);
        e.LPrint(page);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(test::pixel(page, at[k][0], at[k][1]),
                      colourAt(c.source[k][0], c.source[k][1]))
                << "orientation " << c.orientation << ", corner " << k;
        gdi::DeleteDC(page);
    }
    // The print engine turns a label by its orientation alone: the picture follows at once.
    for (const Case& c : {cases[0], cases[3], cases[0], cases[2]}) {
        e.setOrientation(c.orientation);
        const HDC page = gdi::CreateTraceDC(1440, 1440, 200, 200);
        e.LPrint(page);
        EXPECT_EQ(test::pixel(page, 30, 30), colourAt(c.source[0][0], c.source[0][1]))
            << "orientation " << c.orientation << " without a new DisplayImage";
        gdi::DeleteDC(page);
    }
}

TEST_F(PictureTest, PngPicturesLoadWithTransparencyOnWhite) {
    writePng(file("logo.png"), 41, 21);
    e.setBorderStyle(BorderStyles::bsNone);
    e.setPWidth(400);
    e.setPHeight(200);
    e.setDisplayImage(file("logo.png"));
    ASSERT_EQ(e.contentKind(), ATType::A_Graphic);
    const HDC page = gdi::CreateTraceDC(1440, 1440, 400, 200);
    e.LPrint(page);
    EXPECT_EQ(test::pixel(page, 5, 5), 0xFFFFFFu); // transparent: white
    // 9 dots a pixel: 369 x 189 at (16, 6).
    EXPECT_EQ(test::pixel(page, 16 + 30 * 9 + 4, 6 + 10 * 9 + 4), colourAt(30, 10));
    gdi::DeleteDC(page);
}

TEST_F(PictureTest, AFileThatDoesNotLoadBeepsSaysSoAndLeavesTheElementUsable) {
    writeFile(file("good.bmp"), bmpPicture(4, 4));
    std::vector<std::byte> truncated = bmpPicture(40, 40);
    truncated.resize(truncated.size() / 2);
    writeFile(file("truncated.bmp"), truncated);
    writeFile(file("text.bmp"), {std::byte{'h'}, std::byte{'i'}});
    // A PNG that says it is 100,000 pixels a side: refused before anything is allocated.
    std::vector<std::byte> huge(33, std::byte{0});
    const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,    13,
                                  'I',  'H', 'D', 'R', 0,    1,    0x86, 0xA0, 0, 1, 0x86, 0xA0};
    for (std::size_t i = 0; i < sizeof head; ++i) huge[i] = std::byte{head[i]};
    writeFile(file("huge.png"), huge);

    int beeps = 0;
    for (const char* name : {"missing.bmp", "truncated.bmp", "text.bmp", "huge.png"}) {
        e.setText("Jam");
        e.setDisplayImage(file("good.bmp"));
        e.setDisplayImage(file(name));
        EXPECT_EQ(host.beeps, ++beeps) << name;
        EXPECT_EQ(host.messageBoxes.back().text, "Could not load image file :\r\n" + file(name));
        EXPECT_EQ(e.contentKind(), ATType::A_Text) << name;
        EXPECT_EQ(e.DisplayImage(), "") << name;
        EXPECT_EQ(e.Text(), "") << name;
        // Nothing prints in its place, and the label is refused.
        for (const TraceCall& c : print("TextOut"))
            EXPECT_EQ(c.text.substr(0, c.text.find('|')), "") << name;
        const std::string problem = e.PrintProblem(test::TwipContext::trace());
        EXPECT_THAT(problem, HasSubstr("picture: the picture " + file(name))) << name;
    }
    EXPECT_THAT(log(), HasSubstr("100000 x 100000 pixels"));
    e.setText("Still works");
    std::vector<std::string> texts;
    for (const TraceCall& c : print("TextOut")) texts.push_back(c.text.substr(0, c.text.find('|')));
    EXPECT_EQ(texts, std::vector<std::string>{"Still works"});
}

// Loading trusts the saved name; the first drawing reads the file. A file gone by then draws
// nothing, not even the frame, and is logged once however many labels are printed.
TEST_F(PictureTest, APictureIsReadAtItsFirstDrawingAndAGoneFileIsLoggedOnce) {
    writeFile(file("logo.bmp"), bmpPicture(11, 6));
    PropertyBag bag;
    bag.write("DisplayImage", file("logo.bmp"), std::string());
    AutoText loaded(host);
    loaded.ReadProperties(bag);
    loaded.setPWidth(1000);
    loaded.setPHeight(500);
    EXPECT_EQ(loaded.contentKind(), ATType::A_Graphic);
    const auto page = test::TwipContext::trace();
    loaded.LPrint(page);
    EXPECT_EQ(gdi::GetTrace(page)->named("StretchBlt").size(), 1u);

    bag.write("DisplayImage", file("gone.bmp"), std::string());
    AutoText orphan(host);
    orphan.ReadProperties(bag);
    orphan.setPWidth(1000);
    orphan.setPHeight(500);
    const auto other = test::TwipContext::trace();
    gdi::GetTrace(other)->clear();
    for (int label = 0; label < 3; ++label) orphan.LPrint(other);
    EXPECT_TRUE(gdi::GetTrace(other)->named("Rectangle").empty());
    EXPECT_TRUE(gdi::GetTrace(other)->named("StretchBlt").empty());
    const std::vector<Finding> found = orphan.PrintFindings(other);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].verdict, Verdict::FAIL);
    EXPECT_THAT(found[0].detail, HasSubstr("gone.bmp could not be read"));
    const std::string text = log();
    const auto first = text.find("gone.bmp");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("gone.bmp", first + 1), std::string::npos);
    EXPECT_EQ(host.beeps, 0);
}

// Text replaces a picture however the two arrive; a failed load prints nothing, not the new
// element's "AutoText", also when Text is then set empty.
TEST_F(PictureTest, TextReleasesThePictureAndAFailedLoadPrintsNothing) {
    writeFile(file("logo.bmp"), bmpPicture(11, 6));
    const auto textOut = [](AutoText& t) {
        const auto page = test::TwipContext::trace();
        t.LPrint(page);
        std::vector<std::string> texts;
        for (const TraceCall& c : gdi::GetTrace(page)->named("TextOut"))
            if (c.text.find('|') != 0) texts.push_back(c.text.substr(0, c.text.find('|')));
        return std::make_pair(texts, gdi::GetTrace(page)->named("StretchBlt").size());
    };
    {
        AutoText t(host); // picture set, then text
        t.setPWidth(1000), t.setPHeight(500);
        t.setDisplayImage(file("logo.bmp"));
        t.setText("Now text");
        EXPECT_EQ(textOut(t), std::make_pair(std::vector<std::string>{"Now text"}, 0ul));
        EXPECT_EQ(t.DisplayImage(), "");
    }
    {
        AutoText t(host); // picture loaded, then its own saved text set again
        PropertyBag bag;
        bag.write("DisplayImage", file("logo.bmp"), std::string());
        bag.write("text", std::string("Now text"), std::string("AutoText"));
        t.ReadProperties(bag);
        t.setPWidth(1000), t.setPHeight(500);
        t.setText("Now text");
        EXPECT_EQ(textOut(t), std::make_pair(std::vector<std::string>{"Now text"}, 0ul));
    }
    for (const char* then : {"", "later"}) {
        AutoText t(host); // a picture that fails, then Text "" (or a real text)
        t.setPWidth(1000), t.setPHeight(500);
        t.setDisplayImage(file("missing.bmp"));
        t.setText(then);
        const std::vector<std::string> expected =
            *then ? std::vector<std::string>{then} : std::vector<std::string>{};
        EXPECT_EQ(textOut(t).first, expected) << then;
        EXPECT_EQ(t.PrintProblem(test::TwipContext::trace()).empty(), *then != 0) << then;
    }
}

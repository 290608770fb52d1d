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

// Whole scale factors keep every picture pixel the same size; "Stretch" fills the frame.
TEST_F(PictureTest, PicturesArePlacedWithWholeScaleFactorsOrStretched) {
    writeFile(file("p101x51.bmp"), bmpPicture(101, 51));
    writeFile(file("p21x51.bmp"), bmpPicture(21, 51));
    struct Case {
        const char* picture;
        std::int16_t border;
        const char* tag;
        std::vector<double> args; // x, y, w, h of the copy, then the source region
    } cases[] = {
        // #0 mx = 100, my = 50: sx = sy = 10; the picture covers 1000 x 500.
        {"p101x51.bmp", BorderStyles::bsNone, "", {0, 0, 1000, 500, 0, 0, 100, 50}},
        // #1 inside the border: 970 x 470 at (15, 15).
        {"p101x51.bmp", BorderStyles::bsSingleline, "Stretch", {15, 15, 970, 470, 0, 0, 100, 50}},
        // #2 sx = nearest(1000 / 20) = 50 > sy = 10: 200 wide, centred across.
        {"p21x51.bmp", BorderStyles::bsNone, "", {400, 0, 200, 500, 0, 0, 20, 50}},
    };
    for (const Case& c : cases) {
        e.setBorderStyle(c.border);
        e.setTag(c.tag);
        e.setDisplayImage(file(c.picture));
        ASSERT_EQ(e.contentKind(), ATType::A_Graphic);
        const std::vector<TraceCall> copies = print();
        ASSERT_EQ(copies.size(), 1u) << c.picture;
        std::vector<double> args(copies[0].args.begin(), copies[0].args.begin() + 8);
        EXPECT_EQ(args, c.args) << c.picture << " " << c.tag;
    }
    EXPECT_EQ(host.beeps, 0);
}

// The picture drawn on pixels, one twip a pixel: each picture pixel covers 100 x 100 twips.
// The region copied is (0, 0)-(mx, my), so of a 3 x 3 picture the 2 x 2 at its top left shows,
// turned as the orientation reads.
TEST_F(PictureTest, QuarterTurnsFollowTheOrientation) {
    writeFile(file("p3x3.bmp"), bmpPicture(3, 3));
    e.setBorderStyle(BorderStyles::bsNone);
    e.setPWidth(200);
    e.setPHeight(200);
    struct Case {
        std::int16_t orientation;
        int source[4][2]; // the source pixel shown at top left, top right, bottom left, right
    } cases[] = {
        {orientations::Normal, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // down: the left column, read bottom to top, becomes the top row.
        {orientations::down, {{0, 2}, {0, 1}, {1, 2}, {1, 1}}},
        {orientations::UpSideDown, {{2, 2}, {1, 2}, {2, 1}, {1, 1}}},
        {orientations::Up, {{2, 0}, {2, 1}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        e.setOrientation(c.orientation);
        e.setDisplayImage(file("p3x3.bmp"));
        const HDC page = gdi::CreateTraceDC(1440, 1440, 200, 200);
        e.LPrint(page);
        const int at[4][2] = {{50, 50}, {150, 50}, {50, 150}, {150, 150}};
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
        EXPECT_EQ(test::pixel(page, 50, 50), colourAt(c.source[0][0], c.source[0][1]))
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
    EXPECT_EQ(test::pixel(page, 305, 105), colourAt(30, 10));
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
    const std::string text = log();
    const auto first = text.find("gone.bmp");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("gone.bmp", first + 1), std::string::npos);
    EXPECT_EQ(host.beeps, 0);
}

// A page written around shared forms, with the changing drawing as PDF operators, must look
// as cairo's own page does, open cleanly in qpdf, poppler and Ghostscript, keep its text
// findable, and fall back to cairo only for what has no operator (a picture here).

#include "framework/gdi/Gdi.h"
#include "framework/gdi/PrinterProfile.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

using namespace bw;
using namespace bw::gdi;
namespace fs = std::filesystem;

namespace {

// Twips on whole dots of the 300 dpi printer (24 twips are 5 dots), as the engine's slots are.
constexpr int slotW = 2400;
constexpr int slotH = 1440;
constexpr int gap = 240;

void mapTwips(HDC hdc) {
    SetMapMode(hdc, MM_TWIPS);
}

HFONT arial(int height) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfFaceName = "Arial";
    return CreateFontIndirect(lf);
}

// What every label shares: a framed box, an ellipse and a line of text.
void drawSteady(HDC hdc) {
    const HPEN pen = CreatePen(PS_SOLID, 20, RGB(0, 0, 160));
    const HBRUSH brush = CreateSolidBrush(RGB(250, 220, 120));
    SelectObject(hdc, pen);
    SelectObject(hdc, brush);
    Rectangle(hdc, 30, -30, slotW - 30, -slotH + 30);
    Ellipse(hdc, 1500, -200, 2300, -700);
    const HFONT font = arial(220);
    SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    TextOut(hdc, 120, -120, "Oat Granola");
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(font);
    DeleteObject(brush);
    DeleteObject(pen);
}

// What changes from label to label: a serial, two lines in two fonts, a dashed rule and a
// filled triangle; and, when asked, a small picture, which has no operator of its own.
void drawChanging(HDC hdc, int serial, bool picture) {
    const HFONT font = arial(200);
    SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(200, 0, 0));
    TextOut(hdc, 120, -500, "No." + std::to_string(1000 + serial).substr(1));
    SetTextColor(hdc, RGB(0, 0, 0));
    TextOut(hdc, 120, -760, "Lot 41 \xC3\x84pfel");
    const HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 120, 0));
    SelectObject(hdc, dashed);
    MoveToEx(hdc, 120, -1050);
    LineTo(hdc, 2200, -1050);
    const POINT triangle[] = {{1800, -1100}, {2200, -1100}, {2000, -1400}};
    const HBRUSH brush = CreateSolidBrush(RGB(0, 90, 200));
    SelectObject(hdc, brush);
    Polygon(hdc, triangle);
    if (picture) {
        const HDC memory = CreateCompatibleDC(hdc);
        const HBITMAP bitmap = CreateCompatibleBitmap(hdc, 8, 8);
        SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, 8, 8, memory, 0, 0, BLACKNESS);
        BitBlt(memory, 2, 2, 3, 3, memory, 0, 0, WHITENESS);
        StretchBlt(hdc, 120, -1150, 300, -300, memory, 0, 0, 8, 8, SRCCOPY);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    DeleteObject(dashed);
    DeleteObject(font);
}

class FormsDocument : public ::testing::Test {
protected:
    static HDC printer() {
        PrinterProfile p = PrinterProfile::builtinPdf();
        p.dpiX = p.dpiY = 300;
        DEVMODE settings;
        settings.dmPaperSize = DMPAPER_A4;
        return CreatePrinterDC(p, settings);
    }

    // Two pages of four slots; the steady drawing is one recording played into each slot,
    // the changing drawing goes straight onto the slot, as the engine does.
    void printSheets(PdfWriter writer, const fs::path& out) {
        const HDC hdc = printer();
        ASSERT_TRUE(SetPdfWriter(hdc, writer));
        const RECT frame{0, 0, GetDeviceCaps(hdc, HORZSIZE) * 100,
                         GetDeviceCaps(hdc, VERTSIZE) * 100};
        const HDC rec = CreateEnhMetaFile(hdc, &frame, "label");
        mapTwips(rec);
        drawSteady(rec);
        const HENHMETAFILE steady = CloseEnhMetaFile(rec);
        ASSERT_NE(steady, 0u);
        ASSERT_GT(StartDoc(hdc, DOCINFO{"sheets", out.string()}), 0);
        mapTwips(hdc);
        const RECT printable{0, 0, GetDeviceCaps(hdc, HORZSIZE) * 1440 * 10 / 254,
                             -GetDeviceCaps(hdc, VERTSIZE) * 1440 * 10 / 254};
        int serial = 0;
        for (int page = 0; page < 2; ++page) {
            ASSERT_GT(StartPage(hdc), 0);
            mapTwips(hdc);
            for (int slot = 0; slot < 4; ++slot) {
                const int x = 480 + (slot % 2) * (slotW + gap);
                const int y = 480 + (slot / 2) * (slotH + gap);
                SetWindowOrgEx(hdc, -x, y);
                POINT corner{0, 0};
                LPtoDP(hdc, std::span<POINT>(&corner, 1));
                POINT far{slotW, -slotH};
                LPtoDP(hdc, std::span<POINT>(&far, 1));
                const HRGN clip = CreateRectRgn(corner.x, corner.y, far.x, far.y);
                SelectClipRgn(hdc, clip);
                DeleteObject(clip);
                ASSERT_TRUE(PlayEnhMetaFile(hdc, steady, printable));
                const HDC direct = CreatePlayThroughDC(hdc, &frame, hdc, printable);
                ASSERT_NE(direct, 0u);
                mapTwips(direct);
                drawChanging(direct, ++serial, slot == 3);
                DeleteDC(direct);
            }
            SelectClipRgn(hdc, 0);
            ASSERT_GT(EndPage(hdc), 0);
        }
        ASSERT_GT(EndDoc(hdc), 0);
        DeleteEnhMetaFile(steady);
        DeleteDC(hdc);
    }

    int run(const std::string& command) { return std::system(command.c_str()); }

    bw::test::TempDir dir;
};

struct Difference {
    long pixels = 0;
    int largest = 0;
    int atX = 0, atY = 0; // where the largest is
};

Difference compare(const fs::path& a, const fs::path& b) {
    cairo_surface_t* x = cairo_image_surface_create_from_png(a.c_str());
    cairo_surface_t* y = cairo_image_surface_create_from_png(b.c_str());
    Difference d;
    const int w = cairo_image_surface_get_width(x), h = cairo_image_surface_get_height(x);
    if (cairo_surface_status(x) || cairo_surface_status(y) ||
        w != cairo_image_surface_get_width(y) || h != cairo_image_surface_get_height(y)) {
        d.pixels = -1;
    } else {
        const unsigned char* p = cairo_image_surface_get_data(x);
        const unsigned char* q = cairo_image_surface_get_data(y);
        const int stride = cairo_image_surface_get_stride(x);
        for (int row = 0; row < h; ++row)
            for (int i = 0; i < w * 4; ++i) {
                const int diff = std::abs(p[row * stride + i] - q[row * stride + i]);
                if (diff != 0 && i % 4 == 0) ++d.pixels;
                if (diff > d.largest) {
                    d.largest = diff;
                    d.atX = i / 4;
                    d.atY = row;
                }
            }
    }
    cairo_surface_destroy(x);
    cairo_surface_destroy(y);
    return d;
}

} // namespace

TEST_F(FormsDocument, PagesLookAsCairoWritesThemAndOpenEverywhere) {
    const fs::path forms = dir.path() / "forms.pdf";
    const fs::path cairo = dir.path() / "cairo.pdf";
    printSheets(PdfWriter::Forms, forms);
    printSheets(PdfWriter::Cairo, cairo);
    ASSERT_EQ(
        run("pdftoppm -r 300 -png '" + forms.string() + "' '" + (dir.path() / "f").string() + "'"),
        0);
    ASSERT_EQ(
        run("pdftoppm -r 300 -png '" + cairo.string() + "' '" + (dir.path() / "c").string() + "'"),
        0);
    for (const char* page : {"-1.png", "-2.png"}) {
        SCOPED_TRACE(page);
        const Difference d =
            compare(dir.path() / (std::string("f") + page), dir.path() / (std::string("c") + page));
        // The ellipses' anti-aliased edges may round a little apart; all else is the same.
        EXPECT_GE(d.pixels, 0);
        EXPECT_LT(d.pixels, 1000);
        EXPECT_LE(d.largest, 32) << "at " << d.atX << "," << d.atY;
    }
    EXPECT_EQ(run("qpdf --check '" + forms.string() + "' > /dev/null"), 0);
    const fs::path gsErrors = dir.path() / "gs.txt";
    EXPECT_EQ(run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage '" + forms.string() + "' > '" +
                  gsErrors.string() + "' 2>&1"),
              0);
    EXPECT_EQ(bw::test::fileText(gsErrors), "");
    // The serials and the other changing text are text a reader finds.
    const fs::path text = dir.path() / "text.txt";
    ASSERT_EQ(run("pdftotext '" + forms.string() + "' '" + text.string() + "'"), 0);
    const std::string found = bw::test::fileText(text);
    for (const char* serial : {"No.001", "No.004", "No.008", "Lot 41 \xC3\x84pfel"})
        EXPECT_NE(found.find(serial), std::string::npos) << serial;

    // The picture's slot alone is drawn by cairo, once a page; nothing else falls back.
    const fs::path expanded = dir.path() / "forms.qdf";
    ASSERT_EQ(run("qpdf --qdf --object-streams=disable '" + forms.string() + "' '" +
                  expanded.string() + "'"),
              0);
    std::istringstream lines(bw::test::fileText(expanded));
    int drawnByCairo = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("q /X") && line.ends_with(" Do Q")) ++drawnByCairo;
    EXPECT_EQ(drawnByCairo, 2);
}

TEST_F(FormsDocument, AFullDiskFailsTheDocumentAndLeavesNothing) {
    for (const PdfWriter writer : {PdfWriter::Forms, PdfWriter::Cairo}) {
        const fs::path out = dir.path() / "full.pdf";
        // The document is written beside its name first; there, /dev/full refuses every byte.
        fs::create_symlink("/dev/full", out.string() + ".part");
        const HDC hdc = printer();
        SetPdfWriter(hdc, writer);
        ASSERT_GT(StartDoc(hdc, DOCINFO{"full", out.string()}), 0);
        for (int page = 0; page < 20; ++page) {
            if (StartPage(hdc) <= 0) break;
            const HFONT font = arial(-40);
            SelectObject(hdc, font);
            TextOut(hdc, 100, 100, "Page " + std::to_string(page));
            SelectObject(hdc, GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
            if (EndPage(hdc) <= 0) break;
        }
        EXPECT_LT(EndDoc(hdc), 0);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(fs::symlink_status(out.string() + ".part")));
        DeleteDC(hdc);
    }
}

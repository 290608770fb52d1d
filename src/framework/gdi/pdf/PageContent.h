#pragma once
// One page of a forms document as PDF content operators. What a context draws on the page is
// taken in segments: a segment is everything drawn on one surface between two placements of a
// form (a label's steady layers, a slot's changing elements). A segment whose every operation
// has a PDF operator of its own (solid fills and strokes, text in an embeddable font, clips of
// rectangles) is written as operators; any other segment is drawn by cairo from its recording
// into a form of the carrier and placed, so nothing is ever left out or drawn wrong.

#include "framework/gdi/detail/CairoPtr.h"

#include <cairo.h>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace bw {
class FontFace;
}

namespace bw::pdf {

class FormsDocument;

class PageContent {
public:
    PageContent(FormsDocument& document, double width, double height);

    // Operations drawn on `surface` (a recording in page points, y down), read from `cr`'s
    // state. Each first makes `surface` the current segment's.
    void fill(cairo_surface_t* surface, cairo_t* cr);
    void stroke(cairo_surface_t* surface, cairo_t* cr);
    void glyphs(cairo_surface_t* surface, cairo_t* cr, const FontFace& face,
                const cairo_matrix_t& fontMatrix, std::span<const cairo_glyph_t> glyphs,
                std::span<const char32_t> text);
    // An operation with no operator here: its segment is drawn by cairo.
    void unrepresentable(cairo_surface_t* surface);

    // Places form `form` through `placement` (form space to page PDF space), clipped as `cr`'s
    // clip says; false when that clip has no rectangles (the caller draws it with cairo).
    bool placeForm(cairo_t* cr, int form, const cairo_matrix_t& placement);

    // Ends the current segment: its operators stay, or its recording becomes a placed form.
    // Returns whether the segment's surface had anything drawn on it.
    bool endSegment();
    // The surface of the current segment; null when none is open.
    cairo_surface_t* segmentSurface() const { return segment_.surface.get(); }

    // Ends the page: the content as written.
    std::string finish();
    // Object numbers of the forms and fonts the page names (as /X<number>).
    const std::set<int>& resources() const { return resources_; }
    const std::set<int>& fonts() const { return fonts_; }
    double width() const { return width_; }
    double height() const { return height_; }

private:
    // What the graphics state holds; it starts as PDF's own defaults, which every block
    // restores, since nothing is set outside the matrix blocks.
    struct Style {
        std::optional<std::uint32_t> fill = 0, stroke = 0; // 0xRRGGBB in force
        std::optional<double> lineWidth = 1, miterLimit = 10;
        int cap = 0, join = 0;
        std::optional<std::vector<double>> dash = std::vector<double>{};
        double dashOffset = 0;
    };
    // What the content has set up at its end: the clip block, the matrix block inside it.
    // An open text object, kept across text drawn one call after another as cairo keeps it:
    // its matrix, the line's origin in user space, where the PDF pen stands on the line and
    // where the glyphs' own advances have taken it (text space).
    struct Text {
        bool open = false;
        int font = 0;
        cairo_matrix_t matrix{};
        double penPdf = 0;
        double penAdvanced = 0;
    };
    struct State {
        int depth = 0;
        std::vector<cairo_rectangle_t> clip;
        // The clip block moves the origin to the slot's, so what follows in it is written the
        // same in every slot: PDF space.
        double originX = 0, originY = 0;
        cairo_matrix_t matrix{};
        Style style;
        Text text;
    };
    struct Segment {
        CairoSurface surface;
        std::size_t start = 0;
        State state;
        bool representable = true;
        bool drawn = false;
    };

    // Makes `surface` the current segment's; false when that segment already cannot be
    // written as operators.
    bool enter(cairo_surface_t* surface);
    // The clip of `cr` in page points; false when it is not made of rectangles.
    bool clipOf(cairo_t* cr, std::vector<cairo_rectangle_t>& rects);
    // Sets up the clip and the user space of `cr` for an operation; false when nothing of it
    // can show (an empty clip) or it cannot be written (the segment is then marked).
    bool prepare(cairo_t* cr);
    bool solidSource(cairo_t* cr, std::uint32_t& colour);
    // Readies a fill or stroke of `cr`'s path; false when it draws nothing or has no operator.
    bool beginPath(cairo_surface_t* surface, cairo_t* cr, bool stroking);
    void closeBlocks(int depth);
    void endText();
    void setClip(const std::vector<cairo_rectangle_t>& clip, double originX, double originY);
    void setMatrix(const cairo_matrix_t& m);
    void setColour(std::uint32_t colour, bool stroking);
    bool appendPath(cairo_t* cr);

    FormsDocument& document_;
    double width_, height_;
    std::string text_;
    State state_;
    Segment segment_;
    std::set<int> resources_; // forms and fonts
    std::set<int> fonts_;
    // Surfaces whose segment was ended while they were still drawn on: their recordings hold
    // what was written already, so they can never be turned into a form.
    std::vector<CairoSurface> continued_;
};

} // namespace bw::pdf

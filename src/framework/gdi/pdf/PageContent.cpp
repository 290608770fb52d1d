/*
 * Turns cairo's drawing on one page into PDF content operators in text_. Fills, strokes and glyph
 * runs are written directly when they use an opaque solid colour, a rectangular clip and, for
 * text, a font that can be embedded; carrier forms are placed with Do. Graphics state is held in
 * at most two nested q blocks: a clip block whose cm sets an origin, and a matrix block holding
 * cairo's user matrix. Cached colours, line style and text state keep repeated settings from being
 * written twice. Drawing is grouped into segments, one per run of calls on the same surface. When
 * any call of a segment cannot be written, endSegment discards the segment's operators and places
 * that surface's whole recording as a carrier form instead. finish closes the segment and every
 * block and hands over the text.
 */
#include "framework/gdi/pdf/PageContent.h"

#include "framework/gdi/FontFace.h"
#include "framework/gdi/pdf/EmbeddedFonts.h"
#include "framework/gdi/pdf/FormsDocument.h"
#include "framework/gdi/pdf/PdfNumbers.h"
#include "framework/gdi/pdf/SurfaceClip.h"

#include <algorithm>
#include <cmath>

namespace bw::pdf {

namespace {

// The comparison is exact, so any difference, however small, writes a new block.
bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 &&
           a.y0 == b.y0;
}

bool sameRects(const std::vector<cairo_rectangle_t>& a, const std::vector<cairo_rectangle_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
        return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
    });
}

std::uint32_t toByte(double channel) {
    // Channels are clamped to 0..1 and rounded, so 0.5 gives 128.
    return static_cast<std::uint32_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
}

// A glyph's two-byte code as a string of its own. Bytes that could end the string, or be
// taken for the space or delimiter between two tokens, are written as octal escapes, so that
// no place inside the string looks like a place where two content streams may meet.
void appendGlyph(std::string& out, std::uint16_t glyph) {
    out += '(';
    // The high byte comes first, as Identity-H reads two-byte codes. Glyph 0x2041 gives (\040A); a
    // zero byte is written as it is.
    for (const unsigned byte : {unsigned(glyph >> 8), unsigned(glyph & 0xFF)}) {
        switch (byte) {
        case ' ':
        case '\n':
        case '\r':
        case '\t':
        case '(':
        case ')':
        case '\\':
        case '[':
        case ']':
        case '<':
        case '>':
        case '/':
            out += '\\';
            // Three octal digits, so '(' becomes \050.
            out += static_cast<char>('0' + ((byte >> 6) & 7));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
            break;
        default:
            out += static_cast<char>(byte);
        }
    }
    out += ')';
}

} // namespace

PageContent::PageContent(FormsDocument& document, double width, double height)
    : document_(document), width_(width), height_(height) {
    // Reserved ahead to spare a page's text its early regrowth.
    text_.reserve(4096);
}

bool PageContent::enter(cairo_surface_t* surface) {
    // A call on another surface ends the current segment.
    if (segment_.surface.get() != surface) {
        if (segment_.surface) {
            // The interrupted surface is remembered. If a later segment of it on this page turns
            // out unrepresentable, it gets no form and the document is marked failed.
            continued_.push_back(shareSurface(segment_.surface.get()));
            endSegment();
        }
        segment_.surface = shareSurface(surface);
        // Where the segment's text begins, and the state at that point, kept to roll back to.
        segment_.start = text_.size();
        segment_.state = state_;
        segment_.representable = true;
        segment_.drawn = false;
    }
    segment_.drawn = true;
    // Returns false once the segment is unrepresentable; later calls then write nothing, since the
    // whole segment will be replaced.
    return segment_.representable;
}

void PageContent::unrepresentable(cairo_surface_t* surface) {
    enter(surface);
    segment_.representable = false;
}

bool PageContent::endSegment() {
    if (!segment_.surface) return false;
    const bool drawn = segment_.drawn;
    if (drawn && !segment_.representable) {
        // Back to where the segment began, and its whole recording placed as a form instead.
        text_.resize(segment_.start);
        state_ = segment_.state;
        // A surface already interrupted on this page gets form 0 and no carrier page, which marks
        // the document failed.
        const bool continued = std::ranges::any_of(
            continued_, [&](const CairoSurface& s) { return s.get() == segment_.surface.get(); });
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        // Identity and this page's own size: the carrier page matches the page, so the form's
        // space is the page's PDF space and needs no cm.
        const int form =
            continued ? 0
                      : document_.carrier().add(segment_.surface.get(), identity, width_, height_);
        if (form == 0) {
            document_.fail();
        } else {
            // All blocks are closed so the form draws in the page's unclipped, untransformed
            // space.
            closeBlocks(0);
            resources_.insert(form);
            text_ += "q /X";
            text_ += std::to_string(form);
            text_ += " Do Q\n";
        }
    }
    segment_ = Segment{};
    // True when the segment drew anything, whether written directly or as a form.
    return drawn;
}

bool PageContent::clipOf(cairo_t* cr, std::vector<cairo_rectangle_t>& rects) {
    const SurfaceClip* clip = SurfaceClip::of(cr);
    // With no clip information or a non-rectangular clip, the call cannot be written.
    if (!clip || !clip->rectangular) return false;
    // Unclipped means the whole page, in page points with y down.
    if (clip->clipped)
        rects = clip->rects;
    else
        rects.assign(1, cairo_rectangle_t{0, 0, width_, height_});
    return true;
}

bool PageContent::solidSource(cairo_t* cr, std::uint32_t& colour) {
    cairo_pattern_t* source = cairo_get_source(cr);
    double r = 0, g = 0, b = 0, a = 0;
    // Gradients, translucent colours and any operator other than OVER are refused.
    if (cairo_pattern_get_type(source) != CAIRO_PATTERN_TYPE_SOLID ||
        cairo_pattern_get_rgba(source, &r, &g, &b, &a) != CAIRO_STATUS_SUCCESS || a != 1.0 ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    // Packed as 0xRRGGBB, so (1, 0.5, 0) gives 0xFF8000.
    colour = toByte(r) << 16 | toByte(g) << 8 | toByte(b);
    return true;
}

bool PageContent::prepare(cairo_t* cr) {
    std::vector<cairo_rectangle_t> clip;
    if (!clipOf(cr, clip)) {
        // Marked unrepresentable, so the segment goes to a form.
        segment_.representable = false;
        return false;
    }
    if (clip.empty()) return false; // clipped away: nothing shows
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The clip block's origin is the user matrix's translation in PDF space, so the matrix block's
    // own translation starts at zero.
    if (state_.depth < 1 || !sameRects(clip, state_.clip)) setClip(clip, m.x0, height_ - m.y0);
    // A new clip also reopens the matrix block, because setClip closes it.
    if (state_.depth < 2 || !sameMatrix(m, state_.matrix)) setMatrix(m);
    return true;
}

void PageContent::endText() {
    if (!state_.text.open) return;
    text_ += "ET\n";
    state_.text = Text{};
}

void PageContent::closeBlocks(int depth) {
    endText();
    // Each Q pops one block; depth 0 means no block is open.
    for (; state_.depth > depth; --state_.depth) text_ += "Q\n";
    // Colours and line style set inside the matrix block are undone by its Q, so the cache must
    // forget them.
    if (depth < 2) state_.style = Style{};
}

void PageContent::setClip(const std::vector<cairo_rectangle_t>& clip, double originX,
                          double originY) {
    // A clip can only be narrowed inside a block, so both blocks are closed and a fresh one is
    // opened.
    closeBlocks(0);
    text_ += "q ";
    if (originX != 0 || originY != 0) {
        text_ += "1 0 0 1 ";
        appendNumberSpace(text_, originX);
        appendNumberSpace(text_, originY);
        text_ += "cm ";
    }
    state_.originX = originX;
    state_.originY = originY;
    // Page points, y down, into PDF's space, y up, from the block's origin.
    for (const cairo_rectangle_t& r : clip) {
        appendNumberSpace(text_, r.x - originX);
        // On an 842-point page, a rect at y 100 that is 50 high, with origin 0, gives y 692.
        appendNumberSpace(text_, height_ - r.y - r.height - originY);
        appendNumberSpace(text_, r.width);
        appendNumberSpace(text_, r.height);
        text_ += "re ";
    }
    // W n clips without painting anything.
    text_ += "W n\n";
    state_.depth = 1;
    state_.clip = clip;
}

void PageContent::setMatrix(const cairo_matrix_t& m) {
    closeBlocks(1);
    text_ += "q ";
    // cairo's y-down user space goes to PDF's y-up space: yx and yy are negated and the
    // translation is taken from the block's origin. An identity matrix at (10, 20) on an 842-point
    // page, with the origin prepare set at (10, 822), gives 1 0 0 -1 0 0 cm.
    appendNumberSpace(text_, m.xx);
    appendNumberSpace(text_, -m.yx);
    appendNumberSpace(text_, m.xy);
    appendNumberSpace(text_, -m.yy);
    appendNumberSpace(text_, m.x0 - state_.originX);
    appendNumberSpace(text_, height_ - m.y0 - state_.originY);
    text_ += "cm\n";
    state_.depth = 2;
    state_.matrix = m;
    state_.style = Style{};
}

void PageContent::setColour(std::uint32_t colour, bool stroking) {
    std::optional<std::uint32_t>& current = stroking ? state_.style.stroke : state_.style.fill;
    // An unchanged colour writes nothing; fill and stroke are cached apart.
    if (current == colour) return;
    current = colour;
    const double r = ((colour >> 16) & 255) / 255.0;
    const double g = ((colour >> 8) & 255) / 255.0;
    const double b = (colour & 255) / 255.0;
    // Equal channels write a single grey value with g or G.
    if (r == g && g == b) {
        appendNumberSpace(text_, r);
        text_ += stroking ? "G\n" : "g\n";
        return;
    }
    appendNumberSpace(text_, r);
    appendNumberSpace(text_, g);
    appendNumberSpace(text_, b);
    text_ += stroking ? "RG\n" : "rg\n";
}

bool PageContent::appendPath(cairo_t* cr) {
    cairo_path_t* path = cairo_copy_path(cr);
    if (path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        return false;
    }
    const auto point = [&](int i, int k) { return path->data[i + k].point; };
    // Coordinates are written in cairo's user space as they stand, since the matrix block maps
    // them.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& d = path->data[i];
        switch (d.header.type) {
        case CAIRO_PATH_MOVE_TO: {
            // A rectangle drawn corner to corner is written as one.
            const int n = path->num_data;
            // MOVE_TO and LINE_TO take two path entries (header and point) and CLOSE_PATH takes
            // one, so the three lines sit at i+2, i+4 and i+6 and the close at i+8.
            const int j = i + 2, k = i + 4, l = i + 6, c = i + 8;
            if (c < n && path->data[j].header.type == CAIRO_PATH_LINE_TO &&
                path->data[k].header.type == CAIRO_PATH_LINE_TO &&
                path->data[l].header.type == CAIRO_PATH_LINE_TO &&
                path->data[c].header.type == CAIRO_PATH_CLOSE_PATH) {
                const auto p0 = point(i, 1), p1 = point(j, 1), p2 = point(k, 1), p3 = point(l, 1);
                // Only an axis-aligned rectangle whose first side is horizontal qualifies; a
                // negative width or height is written as it is.
                if (p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x) {
                    appendNumberSpace(text_, p0.x);
                    appendNumberSpace(text_, p0.y);
                    appendNumberSpace(text_, p1.x - p0.x);
                    appendNumberSpace(text_, p2.y - p1.y);
                    text_ += "re\n";
                    // The close, and the move to the start that cairo adds after it.
                    i = c;
                    // The loop's step then moves past whichever entry i now points at.
                    if (i + 1 < n && path->data[i + 1].header.type == CAIRO_PATH_MOVE_TO) i += 1;
                    break;
                }
            }
            // A move that starts nothing (the last of a path, or before another move) is left.
            const int next = i + d.header.length;
            if (next >= n || path->data[next].header.type == CAIRO_PATH_MOVE_TO) break;
            appendNumberSpace(text_, point(i, 1).x);
            appendNumberSpace(text_, point(i, 1).y);
            text_ += "m\n";
            break;
        }
        case CAIRO_PATH_LINE_TO:
            appendNumberSpace(text_, point(i, 1).x);
            appendNumberSpace(text_, point(i, 1).y);
            text_ += "l\n";
            break;
        case CAIRO_PATH_CURVE_TO:
            for (int k = 1; k <= 3; ++k) {
                appendNumberSpace(text_, point(i, k).x);
                appendNumberSpace(text_, point(i, k).y);
            }
            text_ += "c\n";
            break;
        case CAIRO_PATH_CLOSE_PATH:
            text_ += "h\n";
            break;
        }
    }
    cairo_path_destroy(path);
    return true;
}

bool PageContent::beginPath(cairo_surface_t* surface, cairo_t* cr, bool stroking) {
    // enter runs first, so the segment sees the call even when it is refused.
    if (!enter(surface)) return false;
    std::uint32_t colour = 0;
    if (!solidSource(cr, colour)) {
        segment_.representable = false;
        return false;
    }
    if (!prepare(cr)) return false;
    // Path operators may not appear inside a text object.
    endText();
    setColour(colour, stroking);
    return true;
}

void PageContent::fill(cairo_surface_t* surface, cairo_t* cr) {
    if (!beginPath(surface, cr, false)) return;
    if (!appendPath(cr)) {
        segment_.representable = false;
        return;
    }
    // Even-odd fills use f* and nonzero fills use f.
    text_ += cairo_get_fill_rule(cr) == CAIRO_FILL_RULE_EVEN_ODD ? "f*\n" : "f\n";
}

void PageContent::stroke(cairo_surface_t* surface, cairo_t* cr) {
    if (!beginPath(surface, cr, true)) return;
    Style& s = state_.style;
    const double width = cairo_get_line_width(cr);
    // Each line-style setting is written only when it differs from the one cached for this matrix
    // block.
    if (s.lineWidth != width) {
        s.lineWidth = width;
        appendNumberSpace(text_, width);
        text_ += "w\n";
    }
    const int cap = static_cast<int>(cairo_get_line_cap(cr)); // butt, round, square: as PDF's
    if (s.cap != cap) {
        s.cap = cap;
        text_ += std::to_string(cap) + " J\n";
    }
    const int join = static_cast<int>(cairo_get_line_join(cr)); // miter, round, bevel: as PDF's
    if (s.join != join) {
        s.join = join;
        text_ += std::to_string(join) + " j\n";
    }
    const double miter = cairo_get_miter_limit(cr);
    if (s.miterLimit != miter) {
        s.miterLimit = miter;
        appendNumberSpace(text_, miter);
        text_ += "M\n";
    }
    std::vector<double> dashes(static_cast<std::size_t>(cairo_get_dash_count(cr)));
    double offset = 0;
    if (!dashes.empty()) cairo_get_dash(cr, dashes.data(), &offset);
    // An empty dash list makes a solid line.
    if (s.dash != dashes || s.dashOffset != offset) {
        s.dash = dashes;
        s.dashOffset = offset;
        text_ += '[';
        for (const double d : dashes) appendNumberSpace(text_, d);
        text_ += "] ";
        appendNumberSpace(text_, offset);
        text_ += "d\n";
    }
    if (!appendPath(cr)) {
        segment_.representable = false;
        return;
    }
    text_ += "S\n";
}

void PageContent::glyphs(cairo_surface_t* surface, cairo_t* cr, const FontFace& face,
                         const cairo_matrix_t& fontMatrix, std::span<const cairo_glyph_t> glyphs,
                         std::span<const char32_t> text) {
    // Nothing is drawn for an empty run, nor once the segment is unrepresentable.
    if (glyphs.empty() || !enter(surface)) return;
    std::uint32_t colour = 0;
    EmbeddedFonts::Font* font = solidSource(cr, colour) ? document_.fonts().fontFor(face) : nullptr;
    // Glyph space is y up, the user space here y down: the font matrix's second column flips.
    const double a = fontMatrix.xx, b = fontMatrix.yx, c = -fontMatrix.xy, d = -fontMatrix.yy;
    const double det = a * d - b * c;
    // A degenerate or non-finite font matrix cannot make a text matrix.
    if (!font || !std::isfinite(det) || det == 0) {
        segment_.representable = false;
        return;
    }
    // Codes are two bytes and must name glyphs the font has.
    for (const cairo_glyph_t& g : glyphs)
        if (g.index > 0xFFFF || g.index >= font->program.glyphCount()) {
            segment_.representable = false;
            return;
        }
    // prepare may close the blocks, and with them the text object; it runs only after every check
    // that could send the run to a form.
    if (!prepare(cr)) return;
    // A new colour ends the text object, as in cairo's pages: the next line starts afresh.
    if (state_.style.fill != colour) endText();
    setColour(colour, false);
    // The font is also recorded in fonts_, so resourcesOf lists it under /Font rather than
    // /XObject.
    fonts_.insert(font->object);
    resources_.insert(font->object);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const auto glyph = static_cast<std::uint16_t>(glyphs[i].index);
        auto& known = font->glyphText[glyph];
        // Text is recorded only for a glyph not yet known, one character per glyph by position; a
        // glyph past the end of text gets none.
        if (known.empty() && i < text.size()) known = std::u32string(1, text[i]);
    }
    // Glyphs are placed as cairo's own PDF pages place them, so both draw the very same
    // pixels: the text object stays open for text drawn next, a TJ adjustment is rounded to
    // a thousandth of the em and dropped under three, the error carried on to the next glyph;
    // a glyph off the line, or more than ten ems from where the advances left the pen, starts
    // a new line by a move written in cairo's precision.
    Text& t = state_.text;
    // The font size in Tf is 1, so the text matrix carries the whole scale and text space is
    // measured in ems.
    cairo_matrix_t matrix{a, b, c, d, glyphs.front().x, glyphs.front().y};
    // An open text object with the same scale continues, its pen moved with Td below.
    const bool sameScale =
        t.open && t.matrix.xx == a && t.matrix.yx == b && t.matrix.xy == c && t.matrix.yy == d;
    if (!t.open) {
        text_ += "BT\n";
        t.open = true;
    }
    if (!sameScale) {
        for (const double v : {a, b, c, d, matrix.x0, matrix.y0}) {
            appendTextNumber(text_, v);
            text_ += ' ';
        }
        text_ += "Tm\n";
        t.matrix = matrix;
        // penPdf is where PDF's pen stands after the adjustments written so far; penAdvanced is
        // the sum of advances since the line began.
        t.penPdf = t.penAdvanced = 0;
    }
    if (t.font != font->object) {
        t.font = font->object;
        text_ += "/X";
        text_ += std::to_string(font->object);
        text_ += " 1 Tf\n";
    }
    struct Placed {
        std::uint16_t glyph;
        double position; // text space, from the line's start
        double advance;  // em
    };
    std::vector<Placed> line;
    const auto flush = [&] {
        if (line.empty()) return;
        double pen = t.penPdf;
        bool advancesOnly = true;
        for (const Placed& p : line) {
            // When every glyph lies within a thousandth of an em of the pure advances, the line is
            // written with no adjustments at all.
            advancesOnly = advancesOnly && std::fabs(p.position - pen) <= 0.001;
            pen += p.advance;
        }
        // Each glyph a string of its own: a page sharing its beginning with the last one can
        // then share it up to the first glyph that changed.
        text_ += '[';
        for (const Placed& p : line) {
            if (!advancesOnly && p.position != t.penPdf) {
                // A TJ number n moves the pen back n/1000 em. A glyph at 0.512 em with the pen at
                // 0.500 writes -12. A gap of 0.002 rounds to -2 and is dropped, and the next glyph
                // is measured from the unmoved pen.
                long adjust = std::lround(-1000.0 * (p.position - t.penPdf));
                if (std::labs(adjust) < 3) adjust = 0;
                if (adjust != 0) text_ += std::to_string(adjust);
                t.penPdf -= double(adjust) / 1000.0;
            }
            appendGlyph(text_, p.glyph);
            t.penPdf += p.advance;
        }
        text_ += "]TJ\n";
        line.clear();
    };
    cairo_matrix_t toText = t.matrix;
    cairo_matrix_invert(&toText);
    // A unitsPerEm of zero is taken as one, keeping the division finite.
    const double unitsPerEm = std::max(font->program.facts().unitsPerEm, 1);
    for (const cairo_glyph_t& g : glyphs) {
        double x = g.x, y = g.y;
        // The glyph's position in the current line's text space, in ems.
        cairo_matrix_transform_point(&toText, &x, &y);
        if (std::fabs(x - t.penAdvanced) > 10 || std::fabs(y) > 0.001) {
            flush();
            cairo_matrix_t moved = t.matrix;
            moved.x0 = g.x;
            moved.y0 = g.y;
            cairo_matrix_t translate;
            // Td takes the new origin expressed in the current line's text space.
            cairo_matrix_multiply(&translate, &moved, &toText);
            for (double v : {translate.x0, translate.y0}) {
                appendTextNumber(text_, std::fabs(v) < 1e-6 ? 0 : v);
                text_ += ' ';
            }
            text_ += "Td\n";
            t.matrix = moved;
            toText = moved;
            cairo_matrix_invert(&toText);
            t.penPdf = t.penAdvanced = 0;
            // The glyph now starts the new line.
            x = 0;
        }
        const auto glyph = static_cast<std::uint16_t>(g.index);
        const double advance = font->program.advance(glyph) / unitsPerEm;
        line.push_back(Placed{glyph, x, advance});
        t.penAdvanced += advance;
    }
    flush();
}

bool PageContent::placeForm(cairo_t* cr, int form, const cairo_matrix_t& placement) {
    std::vector<cairo_rectangle_t> clip;
    // A non-rectangular clip returns false and writes nothing; the open segment is kept.
    if (!clipOf(cr, clip)) return false;
    // A form ends the current segment, so the next drawing call starts a new one after it.
    endSegment();
    endText();
    if (!clip.empty()) {
        // The placement's translation becomes the clip block's origin, in PDF space as setClip
        // takes it.
        if (state_.depth < 1 || !sameRects(clip, state_.clip))
            setClip(clip, placement.x0, placement.y0);
        // The form is placed inside the clip block only, never inside cairo's matrix block.
        closeBlocks(1);
        resources_.insert(form);
        // From the block's origin; a form draws in a graphics state of its own.
        cairo_matrix_t m = placement;
        m.x0 -= state_.originX;
        m.y0 -= state_.originY;
        // An identity placement writes a bare Do, with no q block around it.
        const bool moved =
            !(m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && m.x0 == 0 && m.y0 == 0);
        if (moved) {
            text_ += "q ";
            for (const double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) appendNumberSpace(text_, v);
            text_ += "cm ";
        }
        text_ += "/X";
        text_ += std::to_string(form);
        text_ += moved ? " Do Q\n" : " Do\n";
    }
    return true;
}

std::string PageContent::finish() {
    // Closing the segment may still roll it back into a form; closeBlocks then balances every q
    // with its Q.
    endSegment();
    closeBlocks(0);
    // The text is moved out rather than copied.
    return std::move(text_);
}

} // namespace bw::pdf

#pragma once
// The painting calls every drawing function ends in. On a page of a forms document they also
// write the operation as PDF operators (see pdf/PageContent.h); cairo always draws it too, so
// a segment that has no operators can be drawn from its recording. No drawing function
// paints on a context's surface any other way.

#include <cairo.h>
#include <memory>
#include <span>

namespace bw {

class FontFace;
namespace pdf {
class FormsDocument;
}

namespace paint {

void fill(cairo_t* cr);
void stroke(cairo_t* cr);
// Paints the source over the clip: never written as operators.
void paintSource(cairo_t* cr);
// Glyphs of `face` placed through `fontMatrix` (the font's em in user units); `text` holds the
// character each glyph stands for, for readers that extract text.
void glyphs(cairo_t* cr, const FontFace& face, const cairo_matrix_t& fontMatrix,
            std::span<const cairo_glyph_t> glyphs, std::span<const char32_t> text);

} // namespace paint

// The forms document whose page `surface` is drawn on; null for any other surface.
std::shared_ptr<pdf::FormsDocument> formsDocumentOf(cairo_surface_t* surface);
// Ties `surface` to `document`: what is drawn on it goes to the document's open page.
void tieToFormsDocument(cairo_surface_t* surface,
                        const std::shared_ptr<pdf::FormsDocument>& document);

} // namespace bw

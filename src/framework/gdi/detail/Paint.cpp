#include "framework/gdi/detail/Paint.h"

#include "framework/gdi/pdf/FormsDocument.h"

namespace bw {

namespace {

const cairo_user_data_key_t documentKey{};

pdf::PageContent* pageOf(cairo_surface_t* target, std::shared_ptr<pdf::FormsDocument>& holder) {
    holder = formsDocumentOf(target);
    return holder ? holder->page() : nullptr;
}

} // namespace

std::shared_ptr<pdf::FormsDocument> formsDocumentOf(cairo_surface_t* surface) {
    const auto* tie = static_cast<std::weak_ptr<pdf::FormsDocument>*>(
        cairo_surface_get_user_data(surface, &documentKey));
    return tie ? tie->lock() : nullptr;
}

void tieToFormsDocument(cairo_surface_t* surface,
                        const std::shared_ptr<pdf::FormsDocument>& document) {
    auto tie = std::make_unique<std::weak_ptr<pdf::FormsDocument>>(document);
    if (cairo_surface_set_user_data(surface, &documentKey, tie.get(), [](void* p) {
            std::unique_ptr<std::weak_ptr<pdf::FormsDocument>>(
                static_cast<std::weak_ptr<pdf::FormsDocument>*>(p));
        }) == CAIRO_STATUS_SUCCESS)
        tie.release();
}

namespace paint {

void fill(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_target(cr);
    std::shared_ptr<pdf::FormsDocument> document;
    if (pdf::PageContent* page = pageOf(target, document)) page->fill(target, cr);
    cairo_fill(cr);
}

void stroke(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_target(cr);
    std::shared_ptr<pdf::FormsDocument> document;
    if (pdf::PageContent* page = pageOf(target, document)) page->stroke(target, cr);
    cairo_stroke(cr);
}

void paintSource(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_target(cr);
    std::shared_ptr<pdf::FormsDocument> document;
    if (pdf::PageContent* page = pageOf(target, document)) page->unrepresentable(target);
    cairo_paint(cr);
}

void glyphs(cairo_t* cr, const FontFace& face, const cairo_matrix_t& fontMatrix,
            std::span<const cairo_glyph_t> glyphs, std::span<const char32_t> text) {
    cairo_surface_t* target = cairo_get_target(cr);
    std::shared_ptr<pdf::FormsDocument> document;
    if (pdf::PageContent* page = pageOf(target, document))
        page->glyphs(target, cr, face, fontMatrix, glyphs, text);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

} // namespace paint

} // namespace bw

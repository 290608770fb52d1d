#include "framework/gdi/detail/FormsPage.h"

#include "framework/gdi/detail/GdiObjects.h"
#include "framework/gdi/detail/Paint.h"
#include "framework/gdi/pdf/FormsDocument.h"

#include <cmath>

namespace bw {

std::shared_ptr<pdf::FormsDocument> formsDocumentOf(const DeviceContext& dc) {
    return formsDocumentOf(dc.surface());
}

void drawOnFormsPage(DeviceContext& dc, const std::shared_ptr<pdf::FormsDocument>& document,
                     const cairo_matrix_t& base) {
    const pdf::PageContent* page = document->page();
    const cairo_rectangle_t extents{0, 0, page ? page->width() : 1, page ? page->height() : 1};
    CairoSurface surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    tieToFormsDocument(surface.get(), document);
    dc.setSurface(std::move(surface), base);
}

void endPageSegment(DeviceContext& dc, pdf::FormsDocument& document) {
    pdf::PageContent* page = document.page();
    if (!page || page->segmentSurface() != dc.surface()) return;
    if (page->endSegment()) {
        const std::shared_ptr<pdf::FormsDocument> shared = formsDocumentOf(dc);
        if (shared) drawOnFormsPage(dc, shared, dc.baseMatrix());
    }
}

bool playAsForm(DeviceContext& dc, pdf::FormsDocument& document, RecordingObject& recording,
                const cairo_matrix_t& at, const cairo_matrix_t& atOrigin) {
    pdf::PageContent* page = document.page();
    if (!page) return false;
    // The slot's corner moves the form; anything else in the placement makes another form.
    if (at.xx != atOrigin.xx || at.yx != atOrigin.yx || at.xy != atOrigin.xy ||
        at.yy != atOrigin.yy)
        return false;
    endPageSegment(dc, document);
    int form = 0;
    for (const RecordingObject::Form& f : recording.forms) {
        const cairo_matrix_t& m = f.drawnThrough;
        if (f.document == document.serial() && m.xx == atOrigin.xx && m.yx == atOrigin.yx &&
            m.xy == atOrigin.xy && m.yy == atOrigin.yy && m.x0 == atOrigin.x0 &&
            m.y0 == atOrigin.y0)
            form = f.object;
    }
    if (form == 0) {
        form = document.carrier().add(recording.surface.get(), atOrigin, page->width(),
                                      page->height());
        if (form == 0) return false;
        recording.forms.push_back(RecordingObject::Form{document.serial(), atOrigin, form});
    }
    // The form is drawn in the carrier page's PDF space, y up; the slot's corner moves it by
    // the translation between the two placements, y turned up.
    cairo_matrix_t placement;
    cairo_matrix_init_translate(&placement, at.x0 - atOrigin.x0, -(at.y0 - atOrigin.y0));
    return page->placeForm(dc.cr(), form, placement);
}

} // namespace bw

#pragma once
// A printer context's page in a forms document: its surface is a recording tied to the
// document, renewed whenever what it drew has been written, so a segment that falls back to
// cairo holds only its own drawing.

#include "framework/gdi/detail/DeviceContext.h"

#include <memory>

namespace bw {

class RecordingObject;

// The forms document whose page `dc` draws on; null otherwise.
std::shared_ptr<pdf::FormsDocument> formsDocumentOf(const DeviceContext& dc);

// Gives `dc` a new recording surface of the document's open page, `base` mapping its device
// units to page points.
void drawOnFormsPage(DeviceContext& dc, const std::shared_ptr<pdf::FormsDocument>& document,
                     const cairo_matrix_t& base);

// Ends what `dc` drew on the page since the last form placement.
void endPageSegment(DeviceContext& dc, pdf::FormsDocument& document);

// Plays `recording` through `at` (its units to page points) onto `dc`'s forms page as a form
// of the document; `atOrigin` is the same placement with the slot's corner at the origin, so
// one form serves every slot. False when it could not be placed.
bool playAsForm(DeviceContext& dc, pdf::FormsDocument& document, RecordingObject& recording,
                const cairo_matrix_t& at, const cairo_matrix_t& atOrigin);

} // namespace bw

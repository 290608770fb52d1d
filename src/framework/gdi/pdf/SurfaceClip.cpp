/*
 * Ties a SurfaceClip to a cairo context as user data under a file-local key, with no destroy
 * function to free it.
 */
#include "framework/gdi/pdf/SurfaceClip.h"

namespace bw::pdf {

namespace {
const cairo_user_data_key_t clipKey{};
}

void SurfaceClip::tie(cairo_t* cr, const SurfaceClip* clip) {
    cairo_set_user_data(cr, &clipKey, const_cast<SurfaceClip*>(clip), nullptr);
}

const SurfaceClip* SurfaceClip::of(cairo_t* cr) {
    return static_cast<const SurfaceClip*>(cairo_get_user_data(cr, &clipKey));
}

} // namespace bw::pdf

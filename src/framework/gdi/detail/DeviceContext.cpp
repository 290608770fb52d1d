#include "framework/gdi/detail/DeviceContext.h"

#include "framework/gdi/detail/HandleTable.h"
#include "framework/gdi/detail/StockObjects.h"

#include <algorithm>

namespace bw {

DeviceContext::DeviceContext(DcKind k, const DeviceFacts& f) : kind(k), facts(f) {
    state.font = std::static_pointer_cast<FontObject>(stockObject(SYSTEM_FONT));
    state.pen = std::static_pointer_cast<PenObject>(stockObject(BLACK_PEN));
    state.brush = std::static_pointer_cast<BrushObject>(stockObject(WHITE_BRUSH));
    // A context draws on a 1 × 1 surface until it is given a real one (pages, bitmaps).
    setSurface(CairoSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)));
}

DeviceContext::~DeviceContext() {
    clearPath();
}

int DeviceContext::objectType() const {
    switch (kind) {
    case DcKind::Memory:
        return OBJ_MEMDC;
    case DcKind::Recording:
    case DcKind::PlayThrough: // elements draw on it as on a recording
        return OBJ_ENHMETADC;
    default:
        return OBJ_DC;
    }
}

void DeviceContext::setSurface(CairoSurface s) {
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    setSurface(std::move(s), identity);
}

void DeviceContext::setSurface(CairoSurface s, const cairo_matrix_t& base) {
    surface_ = std::move(s);
    cr_.reset(cairo_create(surface_.get()));
    pdf::SurfaceClip::tie(cr_.get(), &surfaceClip);
    base_ = base;
    cairo_set_matrix(cr_.get(), &base_);
    applyClip();
}

void DeviceContext::applyMapMode(int mode) {
    state.mapMode = mode;
    // Units per inch of the fixed modes; y grows upwards in all of them.
    int unitsPerInch = 0;
    switch (mode) {
    case MM_TEXT:
        state.windowExt = {1, 1};
        state.viewportExt = {1, 1};
        return;
    case MM_TWIPS:
        unitsPerInch = 1440;
        break;
    case MM_HIENGLISH:
        unitsPerInch = 1000;
        break;
    case MM_LOENGLISH:
        unitsPerInch = 100;
        break;
    case MM_HIMETRIC:
        unitsPerInch = 2540;
        break;
    case MM_LOMETRIC:
        unitsPerInch = 254;
        break;
    default:
        return; // isotropic and anisotropic keep the extents they had
    }
    state.windowExt = {unitsPerInch, unitsPerInch};
    state.viewportExt = {facts.dpiX, -facts.dpiY};
}

namespace {

// Clips `c` to `region` given in the units of its current matrix; an empty region clips
// everything away.
void clipTo(cairo_t* c, const Region& region) {
    cairo_new_path(c);
    for (const RECT& r : region.rects())
        cairo_rectangle(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(c);
}

// `region` through `m` into surface rectangles, intersected with what `clip` holds so far.
void narrow(pdf::SurfaceClip& clip, const Region& region, const cairo_matrix_t& m) {
    if (m.yx != 0 || m.xy != 0) {
        clip.rectangular = false;
        return;
    }
    std::vector<cairo_rectangle_t> rects;
    for (const RECT& r : region.rects()) {
        double x0 = m.xx * r.left + m.x0, x1 = m.xx * r.right + m.x0;
        double y0 = m.yy * r.top + m.y0, y1 = m.yy * r.bottom + m.y0;
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        if (!clip.clipped) {
            rects.push_back({x0, y0, x1 - x0, y1 - y0});
            continue;
        }
        for (const cairo_rectangle_t& c : clip.rects) {
            const double l = std::max(x0, c.x), t = std::max(y0, c.y);
            const double rr = std::min(x1, c.x + c.width), b = std::min(y1, c.y + c.height);
            if (rr > l && b > t) rects.push_back({l, t, rr - l, b - t});
        }
    }
    clip.clipped = true;
    clip.rects = std::move(rects);
}

} // namespace

void DeviceContext::applyClip() {
    cairo_t* c = cr_.get();
    cairo_reset_clip(c);
    surfaceClip = pdf::SurfaceClip{};
    if (outerClip) {
        // Built as the target built it, so the clip is the very same path.
        cairo_set_matrix(c, &outerClip->matrix);
        clipTo(c, outerClip->region);
        cairo_set_matrix(c, &base_);
        narrow(surfaceClip, outerClip->region, outerClip->matrix);
    }
    if (state.clip) {
        clipTo(c, *state.clip);
        narrow(surfaceClip, *state.clip, base_);
    }
}

void DeviceContext::clearPath() {
    if (path) cairo_path_destroy(path);
    path = nullptr;
    pathOpen = false;
    pathReady = false;
}

DeviceContext* findDC(HDC hdc) {
    // The table keeps the context alive; callers use it within one call.
    return HandleTable::instance().get<DeviceContext>(hdc).get();
}

} // namespace bw

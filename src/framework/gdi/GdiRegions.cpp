// Regions: creating and combining them, filling them and clipping to them. Regions are in
// device units. FillRgn and SelectClipRgn log the region's bounding box (device units).

#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/detail/DeviceContext.h"
#include "framework/gdi/detail/HandleTable.h"
#include "framework/gdi/detail/Paint.h"

#include <algorithm>
#include <cmath>

namespace bw::gdi {

namespace {

// Wraps the region in a RegionObject and registers it in the handle table; the returned HRGN is
// what CombineRgn, FillRgn and SelectClipRgn look up later.
HRGN addRegion(Region region) {
    auto object = std::make_shared<RegionObject>();
    object->region = std::move(region);
    return HandleTable::instance().add(std::move(object));
}

// The region's bounding box as left, top, right, bottom doubles, the argument form the trace log
// takes.
std::vector<double> boxArgs(const Region& region) {
    const RECT b = region.box();
    return {double(b.left), double(b.top), double(b.right), double(b.bottom)};
}

// A non-finite value, as a degenerate mapping can give, becomes 0 rather than reaching the integer
// rounding.
int toLogical(double v) {
    if (!std::isfinite(v)) return 0;
    return roundToInt(v);
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return addRegion(Region::fromRect(RECT{left, top, right, bottom}));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return addRegion(Region::fromEllipse(RECT{left, top, right, bottom}));
}

// A fill mode other than ALTERNATE or WINDING makes no region and gives handle 0.
HRGN CreatePolygonRgn(std::span<const POINT> points, int fillMode) {
    if (fillMode != ALTERNATE && fillMode != WINDING) return 0;
    return addRegion(Region::fromPolygon(points, fillMode));
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    const HandleTable& table = HandleTable::instance();
    const auto out = table.get<RegionObject>(destination);
    const auto a = table.get<RegionObject>(source1);
    // For RGN_COPY the second source is never looked up, so a null or stale source2 does not fail
    // a copy.
    const auto b = mode == RGN_COPY ? a : table.get<RegionObject>(source2);
    // Every lookup and the mode are checked before anything is written, so a failed call leaves
    // the destination as it was.
    if (!out || !a || !b || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    // The destination may also be a source: the combined region is built first and only then
    // replaces it.
    out->region = Region::combine(a->region, b->region, mode);
    return out->region.complexity();
}

bool FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    DeviceContext* dc = findDC(hdc);
    const auto rgn = HandleTable::instance().get<RegionObject>(region);
    const auto br = HandleTable::instance().get<BrushObject>(brush);
    if (!dc || !rgn || !br) return false;
    const LOGBRUSH& lb = br->logBrush;
    // Logging comes before the early returns, so null brushes and empty regions still show in the
    // trace.
    if (dc->trace)
        dc->log("FillRgn", boxArgs(rgn->region),
                "brush=" + std::to_string(lb.lbStyle) + "/" + std::to_string(lb.lbColor));
    // Nothing to paint counts as success.
    if (lb.lbStyle == BS_NULL || rgn->region.empty()) return true;
    cairo_t* cr = dc->cr();
    CairoSaveGuard guard(cr);
    cairo_new_path(cr);
    // One rectangle per region part, all filled together in the brush's colour; the brush's style
    // beyond BS_NULL does not change what is painted.
    for (const RECT& r : rgn->region.rects())
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_set_source_rgb(cr, GetRValue(lb.lbColor) / 255.0, GetGValue(lb.lbColor) / 255.0,
                         GetBValue(lb.lbColor) / 255.0);
    paint::fill(cr);
    return true;
}

int SelectClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) return RGN_ERROR;
    // A null region drops the clip and returns SIMPLEREGION.
    if (!region) {
        if (dc->trace) dc->log("SelectClipRgn", {});
        dc->state.clip.reset();
        dc->applyClip();
        return SIMPLEREGION; // the whole surface
    }
    const auto rgn = HandleTable::instance().get<RegionObject>(region);
    if (!rgn) return RGN_ERROR;
    if (dc->trace) dc->log("SelectClipRgn", boxArgs(rgn->region));
    dc->state.clip = rgn->region;
    // The clip in the state takes effect on the cairo context only through applyClip.
    dc->applyClip();
    return rgn->region.complexity();
}

int GetClipBox(HDC hdc, RECT* rect) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) return RGN_ERROR;
    if (dc->trace) dc->log("GetClipBox", {});
    // Without a clip the box is the printable area from the device origin, e.g. 0, 0, 4800, 3200
    // for a 4800 by 3200 unit area.
    RECT box{0, 0, dc->facts.printableWidth, dc->facts.printableHeight};
    int complexity = SIMPLEREGION;
    if (dc->state.clip) {
        box = dc->state.clip->box();
        complexity = dc->state.clip->complexity();
    }
    // Corners are mapped as they are, so a flipped axis gives the flipped order its callers
    // use for rectangles in that mapping.
    if (rect)
        *rect = RECT{toLogical(dc->toLogicalX(box.left)), toLogical(dc->toLogicalY(box.top)),
                     toLogical(dc->toLogicalX(box.right)), toLogical(dc->toLogicalY(box.bottom))};
    return complexity;
}

} // namespace bw::gdi

// Mapping modes, extents and origins: how logical units become device units.

#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/detail/DeviceContext.h"

#include <cmath>
#include <limits>

namespace bw::gdi {

namespace {

// Extents matter only in these two modes; the extent setters below ignore new values in every
// other mode.
bool scalable(const DeviceContext& dc) {
    return dc.state.mapMode == MM_ISOTROPIC || dc.state.mapMode == MM_ANISOTROPIC;
}

// Writes through an optional out-pointer, so callers may pass null when they do not want the old
// value.
template <class T>
void put(T* out, const T& value) {
    if (out) *out = value;
}

} // namespace

// Accepts only modes in the range MM_TEXT through MM_ANISOTROPIC and returns the mode that was in
// force. It returns 0 for an unknown context or an out-of-range mode, and in that case the context
// is left unchanged.
int SetMapMode(HDC hdc, int mode) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    if (dc->trace) dc->log("SetMapMode", {double(mode)});
    const int previous = dc->state.mapMode;
    dc->applyMapMode(mode);
    return previous;
}

int GetMapMode(HDC hdc) {
    const DeviceContext* dc = findDC(hdc);
    return dc ? dc->state.mapMode : 0;
}

// The old extent is reported before any check. A caller therefore gets it even when the call fails
// on a zero extent, or when the mode is fixed and the new values are dropped.
bool SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) return false;
    if (dc->trace) dc->log("SetWindowExtEx", {double(x), double(y)});
    put(previous, dc->state.windowExt);
    if (!scalable(*dc)) return true; // fixed modes ignore extents
    // A zero extent would make the logical-to-device ratio zero or infinite, so it is rejected and
    // the stored extent stays as it was.
    if (x == 0 || y == 0) return false;
    dc->state.windowExt = {x, y};
    return true;
}

// Follows the same rules as SetWindowExtEx. The ratio viewportExt / windowExt is what scales
// logical units in the scalable modes.
bool SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) return false;
    if (dc->trace) dc->log("SetViewportExtEx", {double(x), double(y)});
    put(previous, dc->state.viewportExt);
    if (!scalable(*dc)) return true;
    if (x == 0 || y == 0) return false;
    dc->state.viewportExt = {x, y};
    return true;
}

// Unlike extents, origins are stored in every mapping mode.
bool SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) return false;
    if (dc->trace) dc->log("SetWindowOrgEx", {double(x), double(y)});
    put(previous, dc->state.windowOrg);
    dc->state.windowOrg = {x, y};
    return true;
}

bool SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) return false;
    if (dc->trace) dc->log("SetViewportOrgEx", {double(x), double(y)});
    put(previous, dc->state.viewportOrg);
    dc->state.viewportOrg = {x, y};
    return true;
}

bool OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) return false;
    if (dc->trace) dc->log("OffsetWindowOrgEx", {double(dx), double(dy)});
    put(previous, dc->state.windowOrg);
    // Shifts add up exactly and undo exactly: integer arithmetic, no rounding.
    dc->state.windowOrg.x += dx;
    dc->state.windowOrg.y += dy;
    return true;
}

bool OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) return false;
    if (dc->trace) dc->log("OffsetViewportOrgEx", {double(dx), double(dy)});
    put(previous, dc->state.viewportOrg);
    dc->state.viewportOrg.x += dx;
    dc->state.viewportOrg.y += dy;
    return true;
}

bool GetWindowExtEx(HDC hdc, SIZE* extent) {
    const DeviceContext* dc = findDC(hdc);
    if (!dc || !extent) return false;
    *extent = dc->state.windowExt;
    return true;
}

bool GetViewportExtEx(HDC hdc, SIZE* extent) {
    const DeviceContext* dc = findDC(hdc);
    if (!dc || !extent) return false;
    *extent = dc->state.viewportExt;
    return true;
}

bool GetWindowOrgEx(HDC hdc, POINT* origin) {
    const DeviceContext* dc = findDC(hdc);
    if (!dc || !origin) return false;
    *origin = dc->state.windowOrg;
    return true;
}

bool GetViewportOrgEx(HDC hdc, POINT* origin) {
    const DeviceContext* dc = findDC(hdc);
    if (!dc || !origin) return false;
    *origin = dc->state.viewportOrg;
    return true;
}

// Each coordinate is converted through the context's current mapping and rounded to the nearest
// integer in place. An empty span succeeds without doing anything.
bool LPtoDP(HDC hdc, std::span<POINT> points) {
    const DeviceContext* dc = findDC(hdc);
    if (!dc) return false;
    for (POINT& p : points) p = {roundToInt(dc->toDeviceX(p.x)), roundToInt(dc->toDeviceY(p.y))};
    return true;
}

// This is the inverse of LPtoDP, but both directions round. For example, if one device unit equals
// two logical units, logical 3 maps to device 1.5, which rounds to 2, and comes back as 4.
bool DPtoLP(HDC hdc, std::span<POINT> points) {
    const DeviceContext* dc = findDC(hdc);
    if (!dc) return false;
    for (POINT& p : points) p = {roundToInt(dc->toLogicalX(p.x)), roundToInt(dc->toLogicalY(p.y))};
    return true;
}

} // namespace bw::gdi

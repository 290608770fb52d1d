#include "barcodes/elements/DevicePitch.h"

#include "framework/gdi/Gdi.h"

#include <cmath>

namespace bw {

namespace {

double ratio(int window, int viewport) {
    if (window == 0 || viewport == 0) return 1;
    return std::abs(static_cast<double>(window) / viewport);
}

} // namespace

DotPitch devicePitch(HDC hdc) {
    SIZE window{};
    SIZE viewport{};
    if (!gdi::GetWindowExtEx(hdc, &window) || !gdi::GetViewportExtEx(hdc, &viewport)) return {};
    return DotPitch{ratio(window.cx, viewport.cx), ratio(window.cy, viewport.cy)};
}

} // namespace bw

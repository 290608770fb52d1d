#include "framework/element/DeviceDots.h"

#include "framework/gdi/Gdi.h"

#include <cmath>

namespace bw {

namespace {

double ratio(int viewport, int window) {
    if (window == 0 || viewport == 0) return 1;
    return std::abs(static_cast<double>(viewport) / window);
}

} // namespace

DeviceDots deviceDots(HDC hdc) {
    SIZE window{};
    SIZE viewport{};
    if (!gdi::GetWindowExtEx(hdc, &window) || !gdi::GetViewportExtEx(hdc, &viewport)) return {};
    return DeviceDots{ratio(viewport.cx, window.cx), ratio(viewport.cy, window.cy)};
}

} // namespace bw

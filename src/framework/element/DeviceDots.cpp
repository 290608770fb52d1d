#include "framework/element/DeviceDots.h"

#include "framework/gdi/Gdi.h"

#include <cmath>

namespace bw {

namespace {

double ratio(int numerator, int denominator) {
    if (numerator == 0 || denominator == 0) return 1;
    return std::abs(static_cast<double>(numerator) / denominator);
}

} // namespace

DeviceDots deviceDots(HDC hdc) {
    SIZE window{};
    SIZE viewport{};
    if (!gdi::GetWindowExtEx(hdc, &window) || !gdi::GetViewportExtEx(hdc, &viewport)) return {};
    return DeviceDots{ratio(viewport.cx, window.cx), ratio(viewport.cy, window.cy),
                      ratio(window.cx, viewport.cx), ratio(window.cy, viewport.cy)};
}

} // namespace bw

/*
 * Computes where a Code 128 symbol's module grid and its human-readable box sit in an element's
 * area, for each orientation. The module count comes from the number of symbol values. DotPitch
 * turns the print length, dot pitch and module count into dots and a module width. That width
 * sizes the quiet zone and the box, and the orientation then places the box. Free-form symbols
 * zero the box's control rectangle but keep its print position.
 */
#include "barcodes/symbols/Code128Layout.h"

#include "barcodes/symbols/DotPitch.h"
#include "framework/base/Rounding.h"
#include "framework/element/Orientation.h"

#include <algorithm>
#include <limits>

namespace bw {

namespace {

// For k = 3, N = 11 × 5 + 13 = 68. The count is capped at the int maximum so the cast cannot wrap.
std::int32_t modulesOf(std::size_t symbolValues) {
    const std::size_t n = 11 * (symbolValues + 2) + 13;
    return static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

} // namespace

Code128Layout Code128Layout::compute(const Input& in) {
    Code128Layout l;
    l.modules = modulesOf(in.symbolValues);
    const double W = in.areaWidth;
    const double H = in.areaHeight;
    // When the axes are not swapped, the symbol runs along the width, so width, X pitch and W are
    // used; otherwise the height, Y pitch and H are used.
    const bool across = !Orientation(in.orientation).swapsAxes();
    // The bars run across the symbol's axis; the box takes a fifth of the other one.
    const std::int32_t printLength = across ? in.printWidth : in.printHeight;
    const double pitch = across ? in.twipsPerDotX : in.twipsPerDotY;
    const double areaLength = across ? W : H;
    l.moduleDots = DotPitch::unitDots(printLength, pitch, l.modules);
    l.moduleWidth = DotPitch::unitWidth(printLength, pitch, l.modules, areaLength);
    const double m = l.moduleWidth;
    // For an area 1000 across the bars this is 200 − 1 = 199. It is never less than 1.
    const double depth = std::max(1.0, roundHalfEven((across ? H : W) / 5 - 1));
    // The rounded symbol length minus both 11-module quiet zones. With N = 68 and m = 15, that is
    // 1020 − 330 = 690, with a quiet zone of 165.
    const double length = roundHalfEven(l.modules * m) - 22 * m;
    l.boxWidth = across ? length : depth;
    l.boxHeight = across ? depth : length;
    l.quietZone = roundHalfEven(11 * m);

    const double q = l.quietZone;
    const double tx = in.screenTwipsX;
    const double ty = in.screenTwipsY;
    // Normal and any unlisted orientation take the default: the box starts after the left quiet
    // zone and sits one screen pixel above the bottom.
    switch (in.orientation) {
    case orientations::down:
        l.boxLeft = tx;
        l.boxTop = q;
        break;
    case orientations::UpSideDown:
        l.boxLeft = W - q - l.boxWidth;
        l.boxTop = ty;
        break;
    case orientations::Up:
        l.boxLeft = W - l.boxWidth - tx;
        l.boxTop = H - q - l.boxHeight;
        break;
    default:
        l.boxLeft = q;
        l.boxTop = H - l.boxHeight - ty;
        break;
    }
    // The print position is rounded before the free-form reset and the print size after it, so
    // free-form keeps its position but gets a zero size.
    l.boxPLeft = roundToInt(l.boxLeft);
    l.boxPTop = roundToInt(l.boxTop);
    if (in.freeForm) l.boxLeft = l.boxTop = l.boxWidth = l.boxHeight = 0;
    l.boxPWidth = roundToInt(l.boxWidth);
    l.boxPHeight = roundToInt(l.boxHeight);
    return l;
}

} // namespace bw

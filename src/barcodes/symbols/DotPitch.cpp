/*
 * Turns a length in twips into whole device dots per unit, and scales that unit to a drawing area.
 */
#include "barcodes/symbols/DotPitch.h"

#include "framework/base/Rounding.h"

#include <cmath>

namespace bw {

int DotPitch::unitDots(std::int32_t printLength, double pitch, int units) {
    if (printLength <= 0 || !(pitch > 0) || units <= 0) return 0;
    const int dots = roundToInt(printLength / pitch);
    // 1440 twips at pitch 15 give 96 dots, so 95 units get 1 dot each.
    return dots > 0 ? dots / units : 0;
}

double DotPitch::unitWidth(std::int32_t printLength, double pitch, int units, double areaLength) {
    const int dots = unitDots(printLength, pitch, units);
    if (dots == 0) return 0;
    return dots * pitch / printLength * areaLength;
}

} // namespace bw

#include "text/HealthMarkGeometry.h"

#include "framework/base/Rounding.h"

#include <cmath>

namespace bw {

namespace {

constexpr double proportion = 1.56;

} // namespace

HealthMarkGeometry healthMarkGeometry(std::int32_t width, std::int32_t height, bool tall,
                                      OvalLine line) {
    HealthMarkGeometry g;
    if (width == 0 || height == 0) return g;
    double ew = width;
    double eh = height;
    if (!tall) {
        if (ew / proportion <= eh)
            eh = roundHalfEven(ew / proportion);
        else
            ew = roundHalfEven(eh * proportion);
    } else {
        if (eh / proportion <= ew)
            ew = roundHalfEven(eh / proportion);
        else
            eh = roundHalfEven(ew * proportion);
    }
    g.ew = static_cast<std::int32_t>(ew);
    g.eh = static_cast<std::int32_t>(eh);
    g.lw = roundToInt((tall ? ew : eh) / line.divisor);
    if (g.lw < line.minimum) g.lw = line.minimum;
    const double lw = g.lw;

    double a = 0, b = 0;
    if (!tall) {
        const double iw = ew - 2 * lw;
        const double ih = eh - 2 * lw;
        g.boxLength = static_cast<float>(iw / 1.6); // single precision, as the box is sized
        a = iw / 2;
        b = ih / 2;
    } else {
        const double ih = eh - 2 * lw;
        g.boxLength = static_cast<float>(ih / proportion);
        a = (ih - 2 * lw) / 2;
        b = (ew - 4 * lw) / 2 - 4;
    }
    if (a == 0) return g;
    const double u = double(g.boxLength) / 2;
    const double q = 1 - u * u / (a * a);
    std::int32_t k = 1;
    if (!tall) {
        if (q >= 0) k = roundToInt(std::sqrt(q * b * b));
        g.boxHeight = 2 * k;
        g.boxWidth = roundToInt(g.boxLength);
    } else {
        if (q > 0) k = roundToInt(std::sqrt(q * b * b) - 1);
        g.boxWidth = k > 1 ? 2 * k : 1;
        g.boxHeight = roundToInt(g.boxLength);
    }
    g.sized = true;
    return g;
}

} // namespace bw

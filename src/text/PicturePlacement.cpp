#include "text/PicturePlacement.h"

#include <algorithm>
#include <cmath>

namespace bw {

PicturePlacement PicturePlacement::place(int pixelsX, int pixelsY, double left, double top,
                                         double boxWidth, double boxHeight, const DeviceDots& dots,
                                         bool stretch) {
    PicturePlacement p;
    p.x = left;
    p.y = top;
    if (pixelsX <= 0 || pixelsY <= 0 || !(boxWidth > 0) || !(boxHeight > 0)) return p;
    if (stretch) {
        p.width = boxWidth;
        p.height = boxHeight;
        return p;
    }
    const double boxDotsX = boxWidth * dots.x;
    const double boxDotsY = boxHeight * dots.y;
    // A hair under a whole dot still counts, so a box drawn to fit k dots a pixel takes k.
    constexpr double slack = 1e-6;
    const double fitX = boxDotsX / pixelsX;
    const double fitY = boxDotsY / pixelsY;
    const int k = static_cast<int>(std::floor(std::min(fitX, fitY) + slack));
    double widthDots;
    double heightDots;
    if (k >= 1) {
        p.dotsPerPixel = k;
        widthDots = double(k) * pixelsX;
        heightDots = double(k) * pixelsY;
    } else {
        const double s = std::min(fitX, fitY);
        p.scaledDown = true;
        widthDots = pixelsX * s;
        heightDots = pixelsY * s;
    }
    p.width = std::min(boxWidth, widthDots / dots.x);
    p.height = std::min(boxHeight, heightDots / dots.y);
    p.x = left + (boxWidth - p.width) / 2;
    p.y = top + (boxHeight - p.height) / 2;
    return p;
}

} // namespace bw

#include "barcodes/symbols/MatrixLayout.h"

#include "framework/base/Rounding.h"
#include "framework/element/Orientation.h"

#include <algorithm>

namespace bw {

MatrixLayout::Cell MatrixLayout::turned(std::int16_t orientation, int rows, int columns, int row,
                                        int column) {
    switch (orientation) {
    case orientations::down: // a quarter turn clockwise: the top row runs down the right side
        return {rows - 1 - row, column};
    case orientations::UpSideDown:
        return {columns - 1 - column, rows - 1 - row};
    case orientations::Up: // a quarter turn anticlockwise: the top row runs up the left side
        return {row, columns - 1 - column};
    default:
        return {column, row};
    }
}

MatrixLayout MatrixLayout::compute(const Input& in) {
    MatrixLayout out;
    const bool swaps = Orientation(in.orientation).swapsAxes();
    out.modulesAcross = (swaps ? in.rows : in.columns) + 2 * in.quiet;
    out.modulesDown = (swaps ? in.columns : in.rows) + 2 * in.quiet;
    if (in.printWidth <= 0 || in.printHeight <= 0 || !(in.twipsPerDotX > 0) ||
        !(in.twipsPerDotY > 0) || in.rows <= 0 || in.columns <= 0)
        return out;
    const double areaPerTwipX = in.areaWidth / in.printWidth;
    const double areaPerTwipY = in.areaHeight / in.printHeight;

    // The readable box: a fifth of the side across the symbol's bottom edge.
    double boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;
    if (in.readable) {
        const double W = in.areaWidth;
        const double H = in.areaHeight;
        switch (in.orientation) {
        case orientations::down:
            boxWidth = W / 5, boxHeight = H;
            break;
        case orientations::UpSideDown:
            boxWidth = W, boxHeight = H / 5;
            break;
        case orientations::Up:
            boxLeft = W - W / 5, boxWidth = W / 5, boxHeight = H;
            break;
        default:
            boxTop = H - H / 5, boxWidth = W, boxHeight = H / 5;
            break;
        }
        out.boxPLeft = roundToInt(boxLeft);
        out.boxPTop = roundToInt(boxTop);
        out.boxPWidth = roundToInt(boxWidth);
        out.boxPHeight = roundToInt(boxHeight);
    }
    const int dotsX = roundToInt(in.printWidth / in.twipsPerDotX);
    const int dotsY = roundToInt(in.printHeight / in.twipsPerDotY);
    const int boxDotsX = swaps ? roundToInt(boxWidth / areaPerTwipX / in.twipsPerDotX) : 0;
    const int boxDotsY = swaps ? 0 : roundToInt(boxHeight / areaPerTwipY / in.twipsPerDotY);
    out.spaceDotsX = std::max(0, dotsX - boxDotsX);
    out.spaceDotsY = std::max(0, dotsY - boxDotsY);

    const double ratio = in.twipsPerDotX / in.twipsPerDotY;
    for (int mx = out.spaceDotsX / out.modulesAcross; mx > 0; --mx) {
        const int my = std::max(1, roundToInt(mx * ratio));
        if (my * out.modulesDown <= out.spaceDotsY) {
            out.moduleDotsX = mx;
            out.moduleDotsY = my;
            break;
        }
    }
    if (!out.fits()) return out;
    out.moduleX = out.moduleDotsX * in.twipsPerDotX * areaPerTwipX;
    out.moduleY = out.moduleDotsY * in.twipsPerDotY * areaPerTwipY;
    const double sizeX = out.moduleX * out.modulesAcross;
    const double sizeY = out.moduleY * out.modulesDown;
    switch (in.orientation) {
    case orientations::down:
        out.symbolLeft = in.areaWidth - sizeX;
        break;
    case orientations::UpSideDown:
        out.symbolLeft = in.areaWidth - sizeX;
        out.symbolTop = in.areaHeight - sizeY;
        break;
    case orientations::Up:
        out.symbolTop = in.areaHeight - sizeY;
        break;
    default:
        break;
    }
    return out;
}

} // namespace bw

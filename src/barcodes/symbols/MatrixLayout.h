#pragma once
// Where a 2D symbol and its human-readable box go in an element's area. Modules are square and
// whole printer dots: mx dots across and my down, my the nearest whole number to mx times the
// ratio of the two dot pitches, so that a printer with other resolutions across and down still
// prints square modules to within a dot. The quiet zone (q modules on every side) lies inside
// the element. The readable box, when shown, takes the last fifth of the area across the
// symbol's bottom edge: beneath it for Normal, above it upside down, beside it when turned. The
// symbol's corner sits in the element's corner where its top-left lands when turned; the dots
// left over stay between the symbol and the box, or after it. Arithmetic only.

#include "framework/element/ElementEnums.h"

#include <cstdint>

namespace bw {

struct MatrixLayout {
    struct Input {
        double areaWidth = 0; // the area laid out, in the units of the drawing
        double areaHeight = 0;
        std::int32_t printWidth = 0; // PWidth, PHeight: twips
        std::int32_t printHeight = 0;
        double twipsPerDotX = 1;
        double twipsPerDotY = 1;
        std::int16_t orientation = orientations::Normal;
        int rows = 0; // of the symbol, unturned
        int columns = 0;
        int quiet = 1;         // modules of quiet zone on each side
        bool readable = false; // a box for the human-readable line
    };

    int moduleDotsX = 0; // 0: the symbol does not fit
    int moduleDotsY = 0;
    double moduleX = 0; // in the units of the drawing
    double moduleY = 0;
    // The symbol with its quiet zones, in the units of the drawing.
    double symbolLeft = 0;
    double symbolTop = 0;
    int modulesAcross = 0; // of the turned symbol with its quiet zones
    int modulesDown = 0;
    // The space the symbol may take, in dots.
    int spaceDotsX = 0;
    int spaceDotsY = 0;
    // The readable box in whole twips of the element (all zero without one).
    std::int32_t boxPLeft = 0;
    std::int32_t boxPTop = 0;
    std::int32_t boxPWidth = 0;
    std::int32_t boxPHeight = 0;

    bool fits() const { return moduleDotsX > 0; }

    static MatrixLayout compute(const Input& in);

    // Module (row, column) of the unturned symbol as a cell of the turned one.
    struct Cell {
        int x;
        int y;
    };
    static Cell turned(std::int16_t orientation, int rows, int columns, int row, int column);
};

} // namespace bw

/*
 * Computes ITF-14 geometry from a unit length. widths derives every width from that unit, textBox
 * places the box of digits for each orientation, and bars emits the two bearer bars followed by
 * one rectangle per bar. alongX chooses whether the symbol axis runs across or down. mirrored
 * reverses positions along that axis for UpSideDown and Up.
 */
#include "barcodes/symbols/ItfSymbolLayout.h"

#include "framework/base/Rounding.h"
#include "framework/element/ElementEnums.h"

#include <algorithm>

namespace bw {

namespace {

bool alongX(std::int16_t orientation) {
    return orientation != orientations::down && orientation != orientations::Up;
}

bool mirrored(std::int16_t orientation) {
    return orientation == orientations::UpSideDown || orientation == orientations::Up;
}

} // namespace

int ItfSymbolLayout::unitCount(int digits) {
    // For 14 digits: 1.2 × (224 + 17) = 289.2, which rounds to 289.
    return roundToInt(1.2 * (16.0 * digits + 17));
}

ItfWidths ItfSymbolLayout::widths(double unit, int digits) {
    ItfWidths w;
    // With unit 1 and 14 digits: wide 5, narrow 2, bearer 4, data 224, symbol 224 + 12 + 5 = 241,
    // quiet round(24.1) = 24, total 289. This matches unitCount.
    w.wide = roundToInt(5 * unit);
    w.narrow = roundToInt(2 * unit);
    w.bearer = 2 * w.narrow;
    w.data = (3 * w.narrow + 2 * w.wide) * digits;
    w.symbol = w.data + 6 * w.narrow + w.wide;
    w.quiet = roundToInt(0.1 * w.symbol);
    w.total = w.symbol + 2 * w.quiet;
    return w;
}

BoxPlace ItfSymbolLayout::textBox(std::int16_t orientation, double width, double height,
                                  const ItfWidths& w) {
    // The box starts where the data starts, past the quiet zone and the four narrow start
    // elements.
    const double start = w.quiet + 4.0 * w.narrow; // quiet zone and start pattern
    BoxPlace b;
    if (alongX(orientation)) {
        b.width = w.data;
        // Across the axis the box takes a fifth of the area less one, rounded half to even and
        // never below 1.
        b.height = std::max(1.0, roundHalfEven(height / 5 - 1));
    } else {
        b.width = std::max(1.0, roundHalfEven(width / 5 - 1));
        b.height = w.data;
    }
    switch (orientation) {
    case orientations::down:
        b.left = 0;
        b.top = start;
        break;
    case orientations::UpSideDown:
        b.left = width - start - b.width;
        b.top = 0;
        break;
    case orientations::Up:
        b.left = width - b.width;
        b.top = height - start - b.height;
        break;
    default: // Normal
        b.left = start;
        b.top = height - b.height;
        break;
    }
    return b;
}

std::vector<RECT> ItfSymbolLayout::bars(std::span<const std::uint8_t> flags,
                                        std::int16_t orientation, int width, int height,
                                        const ItfWidths& w, int boxHeight, int boxWidth) {
    std::vector<RECT> out;
    // A narrow width of zero or less gives no rectangles, so no zero-width bars are drawn.
    if (w.narrow <= 0) return out;
    const bool x = alongX(orientation);
    const int length = x ? width : height;
    const int side = x ? height : width;
    const int box = x ? boxHeight : boxWidth;
    // Across the axis, from the edge away from the digits: bearer, bars, bearer, digits.
    // The digits lie at the far side for Normal and Up, at the near side for down and
    // UpSideDown.
    const bool digitsFar =
        orientation != orientations::down && orientation != orientations::UpSideDown;
    const int first = digitsFar ? 0 : box;
    // first and last bound the bearer and bar band across the axis, leaving out the box on the
    // digits' side.
    const int last = digitsFar ? side - box : side;
    const auto place = [&](int from, int to, int acrossFrom, int acrossTo) {
        // Mirroring maps the span [from, to) to [length − to, length − from), so the bars run the
        // other way along the axis.
        if (mirrored(orientation)) {
            const int f = length - to;
            to = length - from;
            from = f;
        }
        out.push_back(x ? RECT{from, acrossFrom, to, acrossTo}
                        : RECT{acrossFrom, from, acrossTo, to});
    };
    // Both bearer bars span the whole total length, quiet zones included.
    place(0, w.total, first, first + w.bearer);
    place(0, w.total, last - w.bearer, last);
    int p = w.quiet;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const int size = flags[i] ? w.wide : w.narrow;
        // Only even indices are bars and get drawn. Spaces only advance p, which starts after the
        // first quiet zone.
        if (i % 2 == 0) place(p, p + size, first + w.bearer, last - w.bearer);
        p += size;
    }
    return out;
}

} // namespace bw

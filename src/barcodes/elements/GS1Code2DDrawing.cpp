// GS1Code2D: the layout of symbol and readable box, and the modules in device pixels, in the
// designer as on the printer.

#include "barcodes/elements/GS1Code2D.h"
#include "barcodes/elements/ScopedPixelMapping.h"
#include "framework/base/Rounding.h"

#include <cmath>
#include <vector>

namespace bw {

void GS1Code2D::layOut(const DotPitch& pitch) {
    holdBoxes();
    AutoText& box = digitBox(0);
    box.setText(digitBoxShown(0) ? symbol_.readable : std::string());
    layout_ = MatrixLayout::compute(layoutInput(AreaWidth(), AreaHeight(), pitch));
    box.setPLeft(layout_.boxPLeft);
    box.setPTop(layout_.boxPTop);
    box.setPWidth(layout_.boxPWidth);
    box.setPHeight(layout_.boxPHeight);
    box.setAutoRefresh(true);
}

// Each run of dark modules along a row of the turned symbol is one rectangle. On the printer a
// module is a whole number of dots; in the designer it may be a fraction of a pixel, and the
// edges are rounded from one origin, so the symbol keeps its shape.
void GS1Code2D::paint(BarcodeCanvas& canvas, const ScopedPixelMapping& pixels, int width,
                      int height, const BarcodeFrame& frame) {
    canvas.frame(width, height, frame);
    if (!hasSymbol() || !layout_.fits()) return;
    const double mx = layout_.moduleX * std::abs(pixels.scaleX());
    const double my = layout_.moduleY * std::abs(pixels.scaleY());
    const int q = symbol_.quietModules;
    const int originX = roundToInt(layout_.symbolLeft * std::abs(pixels.scaleX()) + q * mx);
    const int originY = roundToInt(layout_.symbolTop * std::abs(pixels.scaleY()) + q * my);
    const int across = layout_.modulesAcross - 2 * q;
    const int down = layout_.modulesDown - 2 * q;

    std::vector<std::uint8_t> grid(static_cast<std::size_t>(across) * down, 0);
    for (int r = 0; r < symbol_.rows; ++r)
        for (int c = 0; c < symbol_.columns; ++c)
            if (symbol_.dark(r, c)) {
                const MatrixLayout::Cell cell =
                    MatrixLayout::turned(orientation(), symbol_.rows, symbol_.columns, r, c);
                grid[static_cast<std::size_t>(cell.y) * across + cell.x] = 1;
            }
    for (int y = 0; y < down; ++y) {
        const int top = originY + roundToInt(y * my);
        const int bottom = originY + roundToInt((y + 1) * my);
        for (int x = 0; x < across; ++x) {
            if (!grid[static_cast<std::size_t>(y) * across + x]) continue;
            int end = x;
            while (end + 1 < across && grid[static_cast<std::size_t>(y) * across + end + 1]) ++end;
            canvas.bar(
                {originX + roundToInt(x * mx), top, originX + roundToInt((end + 1) * mx), bottom});
            x = end;
        }
    }
}

} // namespace bw

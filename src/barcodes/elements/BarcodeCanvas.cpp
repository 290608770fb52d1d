/*
 * Draws an element's frame and its bars on a device context. The frame's pen depends on whether it
 * is drawn for the printer and on the element's focus, selection and border style. Bars are filled
 * with one brush made from the ink colour in the constructor. `frame` selects its own pen and
 * brush only while the rectangle is drawn.
 */
#include "barcodes/elements/BarcodeCanvas.h"

#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"

namespace bw {

LOGPEN BarcodeFrame::pen() const {
    const COLORREF border = borderStyle == BorderStyles::bsSingleline ? textColor : backColor;
    // On the printer, focus and selection are ignored and only the border colour shows.
    if (onPrinter) return {PS_INSIDEFRAME, 1, border};
    if (focused) return {selected ? PS_DASHDOT : PS_DOT, 1, textColor};
    if (selected) return {PS_DASH, 1, textColor};
    return {PS_SOLID, 1, border};
}

BarcodeCanvas::BarcodeCanvas(HDC hdc, COLORREF ink) : hdc_(hdc), ink_(gdi::CreateSolidBrush(ink)) {}

void BarcodeCanvas::frame(int width, int height, const BarcodeFrame& how) {
    const LOGPEN pen = how.pen();
    const ScopedSelect brush(hdc_, UniqueGdiObject(gdi::CreateSolidBrush(how.backColor)));
    const ScopedSelect outline(
        hdc_, UniqueGdiObject(gdi::CreatePen(pen.lopnStyle, pen.lopnWidth, pen.lopnColor)));
    gdi::Rectangle(hdc_, 0, 0, width, height);
}

void BarcodeCanvas::bar(const RECT& r) {
    // A zero-width or inverted rectangle, such as a module that rounds to no pixels, draws nothing
    // rather than being filled.
    if (r.right <= r.left || r.bottom <= r.top) return;
    gdi::FillRect(hdc_, r, ink_.get());
}

} // namespace bw

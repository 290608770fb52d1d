#include "framework/printers/PrinterObject.h"

#include "framework/base/HostError.h"
#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"

namespace bw {

namespace {

constexpr std::int32_t printerError = 482;

[[noreturn]] void fail(const std::string& what) {
    throw HostError(printerError, "Printer error: " + what);
}

double twipsPerUnit(int mode, int dpi) {
    switch (mode) {
    case 1:
        return 1;
    case 2:
        return 20;
    case 3:
        return dpi > 0 ? 1440.0 / dpi : 1;
    case 5:
        return 1440;
    case 6:
        return 1440 / 25.4;
    case 7:
        return 14400 / 25.4;
    default:
        throw HostError(err::invalidProcedureCall, "Invalid procedure call or argument");
    }
}

} // namespace

PrinterObject::PrinterObject(CurrentPrinter& printer) : printer_(printer) {}

PrinterObject::~PrinterObject() {
    if (!pageOpen_) return;
    const HDC hdc = printer_.hdc();
    gdi::EndPage(hdc);
    gdi::EndDoc(hdc);
}

void PrinterObject::setScaleMode(int mode) {
    const double before = unit();
    const double after = twipsPerUnit(mode, pixelsPerInchX());
    currentX_ = currentX_ * before / after;
    currentY_ = currentY_ * before / after;
    scaleMode_ = mode;
    scaleLeft_ = 0;
}

void PrinterObject::setFontSize(double points) {
    if (!(points > 0) || points > 2160)
        throw HostError(err::invalidProcedureCall, "Invalid procedure call or argument");
    fontSize_ = points;
}

double PrinterObject::unit() const {
    return twipsPerUnit(scaleMode_, gdi::GetDeviceCaps(printer_.hdc(), LOGPIXELSX));
}

int PrinterObject::toTwipsX(double x) const {
    return roundToInt((x - scaleLeft_) * unit());
}

int PrinterObject::toTwipsY(double y) const {
    return roundToInt(y * unit());
}

LOGFONT PrinterObject::logFont() const {
    LOGFONT font;
    font.lfHeight = -roundToInt(fontSize_ * 20);
    font.lfWeight = fontBold_ ? 700 : 400;
    font.lfFaceName = fontName_;
    return font;
}

void PrinterObject::mapTwips(HDC hdc) {
    const int dpiX = gdi::GetDeviceCaps(hdc, LOGPIXELSX);
    const int dpiY = gdi::GetDeviceCaps(hdc, LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0) fail(deviceName() + " has no resolution");
    gdi::SetMapMode(hdc, MM_ANISOTROPIC);
    gdi::SetWindowOrgEx(hdc, 0, 0);
    gdi::SetViewportOrgEx(hdc, 0, 0);
    gdi::SetWindowExtEx(hdc, 1440, 1440);
    gdi::SetViewportExtEx(hdc, dpiX, dpiY);
}

HDC PrinterObject::measuring() {
    const HDC hdc = printer_.hdc();
    if (!hdc) fail(deviceName() + " has no device context");
    mapTwips(hdc);
    return hdc;
}

HDC PrinterObject::page() {
    const HDC hdc = measuring();
    if (!pageOpen_) {
        if (gdi::StartDoc(hdc, DOCINFO{"Printer", outputFile_}) <= 0)
            fail("cannot start a document on " + deviceName());
        if (gdi::StartPage(hdc) <= 0) {
            gdi::AbortDoc(hdc);
            fail("cannot start a page on " + deviceName());
        }
        pageOpen_ = true;
        mapTwips(hdc);
    }
    return hdc;
}

void PrinterObject::print(std::string_view text) {
    const HDC hdc = page();
    const ScopedSelect font(hdc, UniqueGdiObject(gdi::CreateFontIndirect(logFont())));
    gdi::SetBkMode(hdc, TRANSPARENT);
    gdi::SetTextColor(hdc, 0);
    gdi::TextOut(hdc, toTwipsX(currentX_), toTwipsY(currentY_), text);
    const double height = textHeight(text);
    currentX_ = scaleLeft_;
    currentY_ += height;
}

double PrinterObject::textHeight(std::string_view) {
    const HDC hdc = measuring();
    const ScopedSelect font(hdc, UniqueGdiObject(gdi::CreateFontIndirect(logFont())));
    TEXTMETRIC metrics;
    if (!gdi::GetTextMetrics(hdc, metrics)) fail("no font metrics");
    return (metrics.tmHeight + metrics.tmExternalLeading) / unit();
}

double PrinterObject::textWidth(std::string_view text) {
    const HDC hdc = measuring();
    const ScopedSelect font(hdc, UniqueGdiObject(gdi::CreateFontIndirect(logFont())));
    SIZE size{};
    if (!gdi::GetTextExtentPoint32(hdc, text, &size)) fail("cannot measure text");
    return size.cx / unit();
}

void PrinterObject::line(double x1, double y1, double x2, double y2, COLORREF colour) {
    const HDC hdc = page();
    const ScopedSelect pen(hdc, UniqueGdiObject(gdi::CreatePen(PS_SOLID, 0, colour)));
    gdi::MoveToEx(hdc, toTwipsX(x1), toTwipsY(y1));
    gdi::LineTo(hdc, toTwipsX(x2), toTwipsY(y2));
}

void PrinterObject::box(double x1, double y1, double x2, double y2, COLORREF colour) {
    const HDC hdc = page();
    const ScopedSelect pen(hdc, UniqueGdiObject(gdi::CreatePen(PS_SOLID, 0, colour)));
    const ScopedSelect brush(hdc, gdi::GetStockObject(NULL_BRUSH));
    gdi::Rectangle(hdc, toTwipsX(x1), toTwipsY(y1), toTwipsX(x2), toTwipsY(y2));
}

double PrinterObject::pageWidth() {
    const HDC hdc = measuring();
    return gdi::GetDeviceCaps(hdc, PHYSICALWIDTH) * 1440.0 / pixelsPerInchX();
}

double PrinterObject::pageHeight() {
    const HDC hdc = measuring();
    return gdi::GetDeviceCaps(hdc, PHYSICALHEIGHT) * 1440.0 / pixelsPerInchY();
}

double PrinterObject::printableWidth() {
    const HDC hdc = measuring();
    return gdi::GetDeviceCaps(hdc, HORZRES) * 1440.0 / pixelsPerInchX() / unit();
}

double PrinterObject::printableHeight() {
    const HDC hdc = measuring();
    return gdi::GetDeviceCaps(hdc, VERTRES) * 1440.0 / pixelsPerInchY() / unit();
}

int PrinterObject::offsetX() {
    return gdi::GetDeviceCaps(printer_.hdc(), PHYSICALOFFSETX);
}
int PrinterObject::offsetY() {
    return gdi::GetDeviceCaps(printer_.hdc(), PHYSICALOFFSETY);
}

int PrinterObject::pixelsPerInchX() {
    const int dpi = gdi::GetDeviceCaps(printer_.hdc(), LOGPIXELSX);
    if (dpi <= 0) fail(deviceName() + " has no resolution");
    return dpi;
}

int PrinterObject::pixelsPerInchY() {
    const int dpi = gdi::GetDeviceCaps(printer_.hdc(), LOGPIXELSY);
    if (dpi <= 0) fail(deviceName() + " has no resolution");
    return dpi;
}

void PrinterObject::setPaperSize(int code) {
    DEVMODE settings = printer_.settings();
    settings.dmPaperSize = code;
    if (!printer_.applySettings(settings))
        fail(deviceName() + " does not take paper size " + std::to_string(code));
}

void PrinterObject::setOrientation(int orientation) {
    if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE)
        throw HostError(err::invalidProcedureCall, "Invalid procedure call or argument");
    DEVMODE settings = printer_.settings();
    settings.dmOrientation = orientation;
    if (!printer_.applySettings(settings))
        fail(deviceName() + " does not take orientation " + std::to_string(orientation));
}

void PrinterObject::endDoc() {
    if (!pageOpen_) return;
    const HDC hdc = printer_.hdc();
    pageOpen_ = false;
    currentX_ = 0;
    currentY_ = 0;
    if (gdi::EndPage(hdc) <= 0 || gdi::EndDoc(hdc) <= 0)
        fail("the page did not reach " + deviceName());
}

void PrinterObject::abortDoc() {
    if (!pageOpen_) return;
    pageOpen_ = false;
    gdi::AbortDoc(printer_.hdc());
}

} // namespace bw

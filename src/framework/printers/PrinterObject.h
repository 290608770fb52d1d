#pragma once
// The host's printer object: text and line drawing on the current printer in a scale mode of
// its own, as the calibration sheets use it. Positions are in the scale mode in force, with x
// measured from the origin shift (the x given to the printable area's left edge) and y from
// the printable area's top. The first drawing opens a document and a page on the current
// printer; endDoc sends the page. Settings the printer refuses fail with a host error.

#include "framework/gdi/GdiTypes.h"
#include "framework/printers/CurrentPrinter.h"

#include <string>
#include <string_view>

namespace bw {

class PrinterObject {
public:
    static constexpr int scaleTwips = 1;
    static constexpr int scaleInches = 5;

    explicit PrinterObject(CurrentPrinter& printer = CurrentPrinter::instance());
    // A document still open is ended, so a page drawn is not lost.
    ~PrinterObject();
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    std::string deviceName() const { return printer_.profile().name; }
    HDC hdc() { return printer_.hdc(); }
    // Where documents go; empty: the printer's port.
    void setOutputFile(std::string path) { outputFile_ = std::move(path); }

    // 1 twips, 2 points, 3 pixels, 5 inches, 6 millimetres, 7 centimetres. Changing it puts
    // the origin shift back to 0.
    int scaleMode() const { return scaleMode_; }
    void setScaleMode(int mode);
    double scaleLeft() const { return scaleLeft_; }
    void setScaleLeft(double x) { scaleLeft_ = x; }

    double currentX() const { return currentX_; }
    double currentY() const { return currentY_; }
    void setCurrentX(double x) { currentX_ = x; }
    void setCurrentY(double y) { currentY_ = y; }

    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name) { fontName_ = std::move(name); }
    double fontSize() const { return fontSize_; }
    void setFontSize(double points);
    // The emphasis is the font's bold flag.
    bool fontBold() const { return fontBold_; }
    void setFontBold(bool bold) { fontBold_ = bold; }

    // Prints at the cursor; the cursor then moves to the origin shift's x on the next line.
    void print(std::string_view text);
    double textHeight(std::string_view text);
    double textWidth(std::string_view text);
    // A line from (x1, y1) to (x2, y2) and a box outline, one device pixel wide.
    void line(double x1, double y1, double x2, double y2, COLORREF colour = 0);
    void box(double x1, double y1, double x2, double y2, COLORREF colour = 0);

    // Paper width and height in twips, whatever the scale mode.
    double pageWidth();
    double pageHeight();
    // The printable area in the scale mode in force.
    double printableWidth();
    double printableHeight();
    // Physical offset of the printable area (device units) and resolution.
    int offsetX();
    int offsetY();
    int pixelsPerInchX();
    int pixelsPerInchY();

    int paperSize() const { return printer_.settings().dmPaperSize; }
    void setPaperSize(int code);
    int orientation() const { return printer_.settings().dmOrientation; }
    void setOrientation(int orientation);

    // Millimetres to twips, 567 twips to 10 mm.
    static double millimetresToTwipsX(double mm) { return mm * 56.7; }
    static double millimetresToTwipsY(double mm) { return mm * 56.7; }

    // Ends the page and the document; nothing happens when nothing was drawn.
    void endDoc();
    // Throws away a page begun, so that a sheet stopped half way never reaches the printer.
    void abortDoc();

private:
    double unit() const; // twips per unit of the scale mode
    int toTwipsX(double x) const;
    int toTwipsY(double y) const;
    HDC page(); // the printer's context with a page open, mapped to twips
    HDC measuring();
    void mapTwips(HDC hdc);
    LOGFONT logFont() const;

    CurrentPrinter& printer_;
    std::string outputFile_;
    int scaleMode_ = scaleTwips;
    double scaleLeft_ = 0;
    double currentX_ = 0;
    double currentY_ = 0;
    std::string fontName_ = "Arial";
    double fontSize_ = 10;
    bool fontBold_ = false;
    bool pageOpen_ = false;
};

} // namespace bw

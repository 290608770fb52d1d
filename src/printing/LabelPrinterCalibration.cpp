// LabelPrinter: the calibration and reference sheets. Each borrows the named printer, draws
// one page through the printer object in twips measured from the printable area's corner,
// and gives the printer's settings back. Distances meant from the sheet's edge are drawn at
// that distance less the printable area's offset, so a ruler on the paper reads them.

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/platform/StringTable.h"
#include "framework/printers/PrinterCatalog.h"
#include "printing/LabelPrinter.h"

#include <optional>

namespace bw {

namespace {

constexpr double tenMillimetres = 567;
constexpr double oneMillimetre = 56.7;
constexpr std::string_view fillIn = "________mm";

std::string text(int id) {
    return resources::stringById(id);
}

double rounded(double v) {
    return roundHalfEven(v);
}

// The printable area's offset from the sheet's edges, in twips.
double offsetTwipsX(PrinterObject& p) {
    return p.offsetX() * 1440.0 / p.pixelsPerInchX();
}
double offsetTwipsY(PrinterObject& p) {
    return p.offsetY() * 1440.0 / p.pixelsPerInchY();
}

void printAt(PrinterObject& p, double x, double y, std::string_view s) {
    p.setCurrentX(x);
    p.setCurrentY(y);
    p.print(s);
}

// The four letters naming the lines, at half the distances between them.
void letterLines(PrinterObject& p, double xD, double xC, double yA, double yB, double h) {
    printAt(p, (xD - xC) / 2, yA + 140, "A");
    printAt(p, (xD - xC) / 2, yB - h, "B");
    printAt(p, xC + 140, (yB - yA) / 2, "C");
    printAt(p, xD - h, (yB - yA) / 2, "D");
}

} // namespace

struct LabelPrinter::BorrowedSettings {
    std::string previousPrinter;
    int paperSize = DMPAPER_A4;
    int scaleMode = PrinterObject::scaleTwips;
    int orientation = DMORIENT_PORTRAIT;
    bool bold = false;
    std::string fontName;
    double fontSize = 10;
};

// The printer object's settings a sheet changes, to be given back at its end.
LabelPrinter::BorrowedSettings LabelPrinter::borrowSettings() {
    BorrowedSettings s;
    PrinterObject& p = printerObject_;
    s.paperSize = p.paperSize();
    s.scaleMode = p.scaleMode();
    s.orientation = p.orientation();
    s.bold = p.fontBold();
    s.fontName = p.fontName();
    s.fontSize = rounded(p.fontSize());
    return s;
}

void LabelPrinter::giveBack(const BorrowedSettings& s, bool stepped) {
    PrinterObject& p = printerObject_;
    if (stepped) {
        settingStep(2, [&] { p.setPaperSize(s.paperSize); });
        settingStep(1, [&] { p.setOrientation(s.orientation); });
    } else {
        p.setPaperSize(s.paperSize);
    }
    p.setScaleMode(s.scaleMode);
    if (!stepped) p.setOrientation(s.orientation);
    p.setFontBold(s.bold);
    p.setFontName(s.fontName);
    if (s.fontSize > 0) p.setFontSize(s.fontSize);
    if (printer_.profile().name != s.previousPrinter) {
        if (const auto previous = PrinterCatalog::load().find(s.previousPrinter))
            printer_.select(*previous);
    }
}

template <class F>
void LabelPrinter::settingStep(std::int16_t step, F&& change) {
    settingStep_ = step;
    try {
        change();
    } catch (...) {
        (step == 1 ? orientationFailed_ : paperFailed_) = true;
    }
    settingStep_ = 0;
}

void LabelPrinter::reportSettingFailures() {
    if (orientationFailed_) host_.messageBox("Printer error setting Orientation", msgbox::okOnly);
    if (paperFailed_) host_.messageBox("Printer error setting Papersize", msgbox::okOnly);
}

namespace {

// Frame step 1: the named printer becomes current; false (nothing changed) when none.
bool borrowPrinter(CurrentPrinter& printer, const std::string& name) {
    const std::optional<PrinterProfile> found = PrinterCatalog::load().find(name);
    if (!found) return false;
    // The same printer keeps its context, so its settings and an open document stay.
    if (printer.profile().name != found->name) printer.select(*found);
    return true;
}

} // namespace

bool LabelPrinter::CalibrateA4(std::string& theDeviceName) {
    const std::string previous = printer_.profile().name;
    if (!borrowPrinter(printer_, theDeviceName)) return false;
    PrinterObject& p = printerObject_;
    p.setOutputFile(outputFile_);
    try {
        BorrowedSettings saved = borrowSettings();
        saved.previousPrinter = previous;

        p.setScaleMode(PrinterObject::scaleTwips);
        p.setPaperSize(DMPAPER_A4);
        p.setOrientation(DMORIENT_PORTRAIT);
        const double xC = tenMillimetres - rounded(offsetTwipsX(p));
        const double yA = tenMillimetres - rounded(offsetTwipsY(p));
        const double yB = rounded(yA + 15025.5);
        const double xD = rounded(xC + 10773);
        p.box(xC, yA, xD, yB);

        p.setScaleMode(PrinterObject::scaleInches);
        p.setFontName("Arial");
        p.setFontSize(30);
        printAt(p, 1, 1, text(2001));
        p.setFontSize(20);
        printAt(p, 1, 2, text(2002) + " " + p.deviceName());
        p.setFontSize(10);
        if (p.orientation() == DMORIENT_PORTRAIT) {
            printAt(p, 1, 4, text(2003) + std::string(fillIn));
            for (int id : {2004, 2005, 2006}) {
                p.setCurrentX(1);
                p.print(text(id) + std::string(fillIn));
            }
        }

        p.setScaleMode(PrinterObject::scaleTwips);
        letterLines(p, xD, xC, yA, yB, 2 * p.textHeight("A"));

        p.endDoc();
        giveBack(saved, false);
        return true;
    } catch (...) {
        p.abortDoc();
        reportFailure(host_, "LabelPrinter:Calibrate A4");
        return false;
    }
}

bool LabelPrinter::CalibrateCustom(std::string& theDeviceName, bool& lLandscape, std::int32_t& el,
                                   std::int32_t& et) {
    const bool corrected = std::int64_t{el} + et > 0;
    orientationFailed_ = paperFailed_ = false;
    const std::string previous = printer_.profile().name;
    if (!borrowPrinter(printer_, theDeviceName)) return false;
    PrinterObject& p = printerObject_;
    p.setOutputFile(outputFile_);
    try {
        BorrowedSettings saved = borrowSettings();
        saved.previousPrinter = previous;

        p.setScaleMode(PrinterObject::scaleTwips);
        settingStep(1,
                    [&] { p.setOrientation(lLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT); });
        const double elTw = corrected ? rounded(PrinterObject::millimetresToTwipsX(el)) : 0;
        const double etTw = corrected ? rounded(PrinterObject::millimetresToTwipsY(et)) : 0;
        const double yA = rounded(tenMillimetres - rounded(offsetTwipsY(p) - etTw));
        const double xC = rounded(tenMillimetres - rounded(offsetTwipsX(p) - elTw));
        const double h = p.textHeight("A");
        const float column = static_cast<float>(xC + 5 * oneMillimetre);

        p.setScaleMode(PrinterObject::scaleTwips);
        if (calibrationPaperSize_ != 0)
            settingStep(2, [&] { p.setPaperSize(calibrationPaperSize_); });
        p.setFontName("Arial");
        p.setFontSize(8);
        printAt(p, column, yA + h, text(corrected ? 2008 : 2009));
        const auto next = [&](const std::string& line) {
            printAt(p, column, p.currentY() + h, line);
        };
        next(text(2002) + " " + p.deviceName());
        p.setFontSize(10);
        if (corrected) {
            next(text(2018));
            next(text(2019) + " 10mm");
            next(text(2020) + " 10mm");
        } else {
            next(text(2019) + std::string(fillIn));
            next(text(2020) + std::string(fillIn));
        }

        p.setScaleMode(PrinterObject::scaleTwips);
        p.line(xC, yA, xC + 1440, yA);
        p.line(xC, yA, xC, yA + 1440);
        printAt(p, xC + 1440, yA - p.textHeight("A") / 2, "A");
        printAt(p, xC - p.textWidth("C") / 2, yA + 1440, "C");

        p.endDoc();
        giveBack(saved, true);
        reportSettingFailures();
        return true;
    } catch (...) {
        p.abortDoc();
        reportFailure(host_, "LabelPrinter:Calibrate Custom");
        return false;
    }
}

bool LabelPrinter::PrintReferenceSheet(std::string& theDeviceName, bool& lLegal, bool& lLandscape,
                                       bool& lCorrect, float& el, float& et, float& EW, float& EH) {
    if (!lCorrect) {
        el = 0;
        et = 0;
        EW = 1.0f;
        EH = 1.0f;
    }
    orientationFailed_ = paperFailed_ = false;
    const std::string previous = printer_.profile().name;
    if (!borrowPrinter(printer_, theDeviceName)) return false;
    PrinterObject& p = printerObject_;
    p.setOutputFile(outputFile_);
    try {
        BorrowedSettings saved = borrowSettings();
        saved.previousPrinter = previous;
        p.setScaleMode(PrinterObject::scaleTwips);

        settingStep(1,
                    [&] { p.setOrientation(lLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT); });
        const double across = rounded((lLandscape ? 260 : 190) * double{EW});
        const double down = rounded((lLandscape ? 190 : 260) * double{EH});
        const double elTw = rounded(PrinterObject::millimetresToTwipsX(el));
        const double etTw = rounded(PrinterObject::millimetresToTwipsY(et));

        // The A4 measures are read only for legal paper, whose layout centres the A4 box.
        std::optional<double> a4Width;
        double a4PrintWidth = 0;
        double a4PrintHeight = 0;
        if (lLegal) {
            settingStep(2, [&] { p.setPaperSize(DMPAPER_A4); });
            a4Width = rounded(p.pageWidth());
            a4PrintWidth = rounded(p.printableWidth());
            a4PrintHeight = rounded(p.printableHeight());
            settingStep(2, [&] { p.setPaperSize(DMPAPER_LEGAL); });
        } else {
            settingStep(2, [&] { p.setPaperSize(DMPAPER_A4); });
        }

        const bool landscape = p.orientation() == DMORIENT_LANDSCAPE;
        double yA = rounded(tenMillimetres - rounded(offsetTwipsY(p) - etTw));
        double xC = rounded((landscape ? 2 : 1) * tenMillimetres - rounded(offsetTwipsX(p) - elTw));
        if (lLegal) {
            if (landscape)
                yA += rounded((p.printableHeight() - a4PrintHeight) / 2);
            else
                xC += rounded((p.printableWidth() - a4PrintWidth) / 2);
        }
        const double yB = rounded(yA + down * oneMillimetre);
        const double xD = rounded(xC + across * oneMillimetre);

        const bool legal = p.paperSize() == DMPAPER_LEGAL;
        // Landscape legal paper: everything moves right by the difference of the page widths.
        const auto shiftLegal = [&](double twipsPerUnit) {
            if (landscape && legal && a4Width)
                p.setScaleLeft((*a4Width - p.pageWidth()) / twipsPerUnit);
        };
        shiftLegal(1);
        DrawBoxes(xC, yA, yB, xD);

        p.setScaleMode(PrinterObject::scaleInches);
        shiftLegal(1440);
        p.setFontName("Arial");
        p.setFontSize(30);
        printAt(p, 1, 0.7, text(lCorrect ? 2008 : 2009));
        p.setFontSize(20);
        printAt(p, 1, 1.25, text(2002) + " " + p.deviceName());

        std::string orientationLine = text(landscape ? 2010 : 2011);
        const std::string downValue = landscape ? "190mm" : "260mm";
        const std::string leftValue = landscape ? "20mm" : "10mm";
        const std::string acrossValue = landscape ? "260mm" : "190mm";
        if (legal) orientationLine += " (" + text(2012) + ")";
        printAt(p, 1, p.currentY() + p.textHeight("A"), orientationLine);

        p.setCurrentY(p.currentY() + p.textHeight("A"));
        p.setFontSize(10);
        const double step = 2 * p.textHeight("A");
        p.setCurrentX(1);
        std::vector<std::string> lines;
        if (lCorrect)
            lines = {text(2017), text(2003) + " 10mm", text(2004) + downValue,
                     text(2005) + leftValue, text(2006) + acrossValue};
        else
            for (int id : {2003, 2004, 2005, 2006}) lines.push_back(text(id) + std::string(fillIn));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                p.setCurrentX(1);
                p.setCurrentY(p.currentY() + step);
            }
            p.print(lines[i]);
        }

        p.setCurrentY(p.printableHeight() - 2 - (!landscape && legal ? 2.31 : 0));
        p.setFontBold(true);
        for (int id : {2013, 2014, 2015, 2016}) {
            p.setCurrentX(1);
            p.print(text(id));
        }

        p.setScaleMode(PrinterObject::scaleTwips);
        shiftLegal(1);
        letterLines(p, xD, xC, yA, yB, p.textHeight("A"));

        p.endDoc();
        giveBack(saved, true);
        reportSettingFailures();
        return true;
    } catch (...) {
        p.abortDoc();
        reportFailure(host_, "LabelPrinter:PrintReferenceSheet");
        return false;
    }
}

void LabelPrinter::DrawBoxes(double left, double top, double bottom, double right) {
    guarded(host_, "LabelPrinter:DrawBoxes", [&] {
        constexpr double m = 1304;
        double l = left - m, t = top - m, r = right + m, b = bottom + m;
        for (int i = 0; i < 24; ++i) {
            printerObject_.box(l, t, r, b);
            l += oneMillimetre;
            t += oneMillimetre;
            r -= oneMillimetre;
            b -= oneMillimetre;
        }
    });
}

} // namespace bw

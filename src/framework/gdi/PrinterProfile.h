#pragma once
// What the system knows of one installed printer: how it is reached, its resolution, the
// printable area's offset, the copies its driver can make and the papers it takes.

#include "framework/gdi/GdiTypes.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace bw {

struct PaperSize {
    double widthMM = 0;
    double heightMM = 0;
    // The printable area's offset on this paper, portrait, in device units; -1: the
    // printer's (print queues report a margin per medium).
    int offsetX = -1;
    int offsetY = -1;
    std::string media{}; // a print queue's name for it ("iso_a4_210x297mm"); empty otherwise
};

struct PrinterProfile {
    std::string name;
    std::string port; // the output file of pdf and png printers
    // "pdf" or "png": written to the port; "cups": a print queue's job as PDF; "cups-raster":
    // a queue's job as CUPS raster pages rendered at its resolution.
    std::string format = "pdf";
    int dpiX = 600;
    int dpiY = 600;
    int offsetX = 0; // physical offset of the printable area, device units
    int offsetY = 0;
    // Test-only: displaces everything a page renders by this many device units, as a printer
    // out of register does; the printer's context and what it reports know nothing of it.
    int misregisterX = 0;
    int misregisterY = 0;
    int maxCopies = 999;
    bool customSize = true;
    bool scalesFonts = true;
    bool monochrome = true; // raster pages are 1 bit per dot; else 8 bits per colour
    bool landscape = true;  // false: the driver refuses landscape, as some label printers' do
    int orientation = 1;    // the printer's own: 1 portrait, 2 landscape
    // Where a print queue's facts came from: "queue", "printers file" or "built-in defaults".
    std::string factsFrom;
    std::map<int, PaperSize> papers; // by paper code
    // The paper a print queue says it holds (its medium by default); 0 when it says none.
    int defaultPaper = 0;

    // The built-in PDF printer: 600 dpi, no offset, A4, Letter, Legal and custom sizes.
    static PrinterProfile builtinPdf();
    // Whether documents go to a print queue rather than to a file.
    bool printsToQueue() const { return format == "cups" || format == "cups-raster"; }
    // Whether pages are rendered as pixels at the printer's resolution.
    bool rendersPixels() const { return format == "png" || format == "cups-raster"; }
    // The paper the settings ask for in the orientation they ask for; none when the printer
    // does not take that paper.
    std::optional<PaperSize> paperFor(const DEVMODE& settings) const;
    // The paper code the printer starts on: its default paper, else A4 where it takes A4 (or
    // says nothing of its papers), else its first paper.
    int startingPaper() const;
    // A paper as people name it: "A4", "Letter" or "Legal" with its size, else its size, with
    // a print queue's name for it ("101.6 x 152.4 mm (na_index-4x6_4x6in)").
    static std::string paperName(int code, const PaperSize& size);
};

constexpr int DMPAPER_LETTER = 1;
constexpr int DMPAPER_LEGAL = 5;
constexpr int DMPAPER_A4 = 9;
constexpr int DMPAPER_USER = 256;

} // namespace bw

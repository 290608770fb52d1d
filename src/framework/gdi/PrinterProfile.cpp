#include "framework/gdi/PrinterProfile.h"

#include <cstdio>
#include <utility>

namespace bw {

PrinterProfile PrinterProfile::builtinPdf() {
    PrinterProfile p;
    p.name = "PDF";
    p.port = "out/labels.pdf";
    p.format = "pdf";
    p.papers = {{DMPAPER_LETTER, {215.9, 279.4}},
                {DMPAPER_LEGAL, {215.9, 355.6}},
                {DMPAPER_A4, {210.0, 297.0}}};
    return p;
}

std::optional<PaperSize> PrinterProfile::paperFor(const DEVMODE& settings) const {
    PaperSize paper;
    if (settings.dmPaperSize == DMPAPER_USER) {
        if (!customSize || settings.dmPaperWidth <= 0 || settings.dmPaperLength <= 0)
            return std::nullopt;
        paper = {settings.dmPaperWidth / 10.0, settings.dmPaperLength / 10.0};
    } else {
        const auto it = papers.find(settings.dmPaperSize);
        if (it == papers.end()) return std::nullopt;
        paper = it->second;
    }
    if (settings.dmOrientation == DMORIENT_LANDSCAPE) {
        if (!landscape) return std::nullopt;
        std::swap(paper.widthMM, paper.heightMM);
    }
    return paper;
}

int PrinterProfile::startingPaper() const {
    if (defaultPaper != 0 && papers.contains(defaultPaper)) return defaultPaper;
    if (papers.empty() || papers.contains(DMPAPER_A4)) return DMPAPER_A4;
    return papers.begin()->first;
}

std::string PrinterProfile::paperName(int code, const PaperSize& size) {
    char measures[64];
    std::snprintf(measures, sizeof measures, "%g x %g mm", size.widthMM, size.heightMM);
    const std::string dimensions = measures;
    const char* name = code == DMPAPER_A4       ? "A4"
                       : code == DMPAPER_LETTER ? "Letter"
                       : code == DMPAPER_LEGAL  ? "Legal"
                                                : nullptr;
    if (name) return std::string(name) + " (" + dimensions + ")";
    return size.media.empty() ? dimensions : dimensions + " (" + size.media + ")";
}

} // namespace bw

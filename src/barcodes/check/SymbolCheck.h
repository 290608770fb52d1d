#pragma once
// A barcode element checked as it will print on a printer of a given resolution, against what
// the GS1 General Specifications ask of the symbol: the code itself, whether modules of whole
// dots fit at all, the X-dimension against the GS1 range, the quiet zones, the bar height for
// that X-dimension, the colours under a scanner's red light, the human-readable line and, for
// GS1-128, the physical length.
//
// FAIL: the label would leave without a readable symbol or with another number (no symbol,
// too narrow, colours a scanner cannot tell apart). WARN: the symbol is outside the GS1
// figures but reads on most scanners; the element's own fixed layout (EAN margins of 8 and 6
// modules, bars of 0.8 of the element's height) gives some of these, and stored labels rely
// on it.

#include "barcodes/elements/BarcodeElement.h"
#include "barcodes/symbols/DotPitch.h"
#include "framework/element/Finding.h"

#include <string>
#include <vector>

namespace bw {

using SymbolFinding = Finding;

class GS1Code2D;

class SymbolCheck {
public:
    static std::vector<SymbolFinding> check(BarcodeElement& element, const DotPitch& pitch);

    static std::string_view name(Verdict v);

private:
    // A 2D symbol: module size against the GS1 range for its carrier, whole dots, quiet zone,
    // what a scanner decodes, colours and the readable line.
    static std::vector<SymbolFinding> checkMatrix(GS1Code2D& element, const DotPitch& pitch);
    // Bars (modules) against the background under a scanner's red light.
    static SymbolFinding colours(const BarcodeElement& element);
};

} // namespace bw

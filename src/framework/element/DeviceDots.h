#pragma once
// How many device dots a twip spans on a context whose logical unit is one twip (a printer
// page, a label recording played into printer slots, an element's design view): what an
// element needs to put its pixels or modules on whole dots. The one reader of a context's dot
// mapping; a barcode's dot pitch is the same reading the other way round.

#include "framework/gdi/GdiTypes.h"

namespace bw {

struct DeviceDots {
    double x = 1; // dots per twip across
    double y = 1; // and down
    // Twips per dot, each divided from the extents themselves rather than taken as 1 / x, so
    // a length counted in dots rounds as it always has.
    double twipsPerDotX = 1;
    double twipsPerDotY = 1;
};

// From the context's mapping, viewport extent over window extent. A context whose mapping
// cannot be read counts one twip as one dot.
DeviceDots deviceDots(HDC hdc);

} // namespace bw

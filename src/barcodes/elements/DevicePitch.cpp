/*
 * Converts a device context's dot mapping into the twips-per-dot pitch that the symbol layouts
 * use.
 */
#include "barcodes/elements/DevicePitch.h"

#include "framework/element/DeviceDots.h"

namespace bw {

DotPitch devicePitch(HDC hdc) {
    const DeviceDots dots = deviceDots(hdc);
    return DotPitch{dots.twipsPerDotX, dots.twipsPerDotY};
}

} // namespace bw

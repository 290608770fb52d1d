#pragma once
// The dot pitch of a device context, how many twips one of its dots spans, as the symbol
// layouts take it: the context's dot mapping read by deviceDots.

#include "barcodes/symbols/DotPitch.h"
#include "framework/gdi/GdiTypes.h"

namespace bw {

// A context whose mapping cannot be read counts one twip as one dot.
DotPitch devicePitch(HDC hdc);

} // namespace bw

#pragma once
// The dot pitch of a device context: how many twips one of its dots spans.

#include "barcodes/symbols/DotPitch.h"
#include "framework/gdi/GdiTypes.h"

namespace bw {

// From the context's mapping, where one logical unit is one twip: window extent over viewport
// extent. A context whose mapping cannot be read counts one twip as one dot.
DotPitch devicePitch(HDC hdc);

} // namespace bw

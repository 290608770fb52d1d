#pragma once
// Whole quarter turns of a picture, made in one pass over its pixels rather than one pixel
// call at a time: a picture is turned once when it is first drawn for an orientation, and a
// large one must not cost many times its upright drawing.

#include "framework/gdi/GdiTypes.h"

namespace bw::gdi {

// The picture drawn in the memory context `source`, turned clockwise (y downwards) by
// `quarterTurns` (1 to 3) as a new bitmap of its turned size; 0 when it cannot be made.
HBITMAP TurnedBitmap(HDC source, int quarterTurns);

} // namespace bw::gdi

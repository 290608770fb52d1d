#pragma once
// The objects the handle table holds: drawing objects, pictures and recordings.

#include "framework/gdi/GdiTypes.h"
#include "framework/gdi/HandleObjects.h"
#include "framework/gdi/Region.h"
#include "framework/gdi/detail/CairoPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bw {

class FontFace;

class FontObject final : public GdiObject {
public:
    int objectType() const override { return OBJ_FONT; }
    LOGFONT logFont;
    std::shared_ptr<const FontFace> face; // resolved face the metrics and glyphs come from
    bool bars = false;                    // the built-in bar font: no face, modules on dots
};

class PenObject final : public GdiObject {
public:
    int objectType() const override { return OBJ_PEN; }
    LOGPEN logPen;
};

class BrushObject final : public GdiObject {
public:
    int objectType() const override { return OBJ_BRUSH; }
    LOGBRUSH logBrush;
};

class RegionObject final : public GdiObject {
public:
    int objectType() const override { return OBJ_REGION; }
    Region region;
};

// A picture in memory: a cairo image surface (RGB24), its pixels owned by the surface.
class BitmapObject final : public GdiObject {
public:
    int objectType() const override { return OBJ_BITMAP; }
    CairoSurface surface;
    int width = 0;
    int height = 0;
};

// A finished recording: the drawing commands in the reference device's units, and the frame
// (in those units) that maps onto the rectangle it is played into.
class RecordingObject final : public GdiObject {
public:
    int objectType() const override { return OBJ_ENHMETAFILE; }
    CairoSurface surface;
    double frameLeft = 0, frameTop = 0, frameWidth = 0, frameHeight = 0;
    // The forms it became in forms documents: the document, the matrix cairo drew it through.
    struct Form {
        std::uint64_t document = 0;
        cairo_matrix_t drawnThrough{};
        int object = 0;
    };
    std::vector<Form> forms;
};

} // namespace bw

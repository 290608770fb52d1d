#pragma once
// A context's clip as rectangles of its surface's units, kept beside its cairo context. cairo
// reports a clip as rectangles only when they lie on whole surface units, which a clip in page
// points seldom does; the context knows the regions it clipped to, so it states them here.

#include <cairo.h>
#include <vector>

namespace bw::pdf {

struct SurfaceClip {
    bool clipped = false;    // false: nothing clips, the whole surface shows
    bool rectangular = true; // false: the clip is not an axis-aligned set of rectangles
    std::vector<cairo_rectangle_t> rects; // surface units; empty and clipped: nothing shows

    // Ties `clip` to `cr`; it must outlive the context's use.
    static void tie(cairo_t* cr, const SurfaceClip* clip);
    // The clip tied to `cr`; null when there is none.
    static const SurfaceClip* of(cairo_t* cr);
};

} // namespace bw::pdf

#pragma once
// Where a picture goes in its box, and how large. The picture keeps its proportions and stays
// inside the box: each picture pixel becomes the largest whole number of device dots that lets
// the whole picture fit both ways, so every pixel prints the same size; a picture larger than
// the box at one dot a pixel is scaled down uniformly to fit, its pixels averaged. Stretched,
// the picture fills the box whatever its proportions. Centred in the box either way.

#include "framework/element/DeviceDots.h"

namespace bw {

struct PicturePlacement {
    // In twips, in the element's own coordinates.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Device dots a picture pixel takes; 0 when the picture is scaled down or stretched.
    int dotsPerPixel = 0;
    bool scaledDown = false;

    // `pixelsX` × `pixelsY` pixels into the box at (`left`, `top`), `boxWidth` × `boxHeight`
    // twips, on a device of `dots`. An empty box or picture places nothing (zero size).
    static PicturePlacement place(int pixelsX, int pixelsY, double left, double top,
                                  double boxWidth, double boxHeight, const DeviceDots& dots,
                                  bool stretch);
};

} // namespace bw

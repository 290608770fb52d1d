#pragma once
// One label drawn by its printable elements as they draw on the page, into a picture of the
// label's size at a resolution: what smmain preview writes and smmain serve shows.

#include "framework/gdi/GdiTypes.h"
#include "host/labelfile/LabelFile.h"

#include <filesystem>

namespace bw::host {

class LabelPicture {
public:
    // The picture's size in pixels for a label of `labelTwips` at `dpi`.
    static SIZE size(const RECT& labelTwips, int dpi);
    // Draws the label of `labelTwips` (the engine's recording window) to a PNG file. Throws
    // CommandError when the picture cannot be made or written.
    static SIZE write(LabelFile& label, const RECT& labelTwips, int dpi,
                      const std::filesystem::path& png);
};

} // namespace bw::host

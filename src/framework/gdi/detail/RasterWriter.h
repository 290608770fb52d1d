#pragma once
// Pages as CUPS raster, the format a label printer's queue takes when it takes no PDF: each
// page's pixels at the printer's resolution, 1 bit per dot for monochrome printers (dark
// below half grey, so no edge of a bar comes out grey), else 8 bits per colour.

#include <cairo.h>
#include <filesystem>

struct _cups_raster_s;

namespace bw {

class RasterWriter {
public:
    // Writes to `file`, made anew; ok() says whether it could be.
    RasterWriter(const std::filesystem::path& file, bool monochrome);
    ~RasterWriter();
    RasterWriter(const RasterWriter&) = delete;
    RasterWriter& operator=(const RasterWriter&) = delete;

    bool ok() const { return fd_ >= 0 && raster_ && !failed_; }
    // One page from an RGB24 image surface of the page's whole paper.
    bool writePage(cairo_surface_t* page, int dpiX, int dpiY);
    // Ends the stream and flushes the file to the disk; whether every byte got there.
    bool finish();

private:
    int fd_ = -1;
    ::_cups_raster_s* raster_ = nullptr;
    bool monochrome_;
    bool failed_ = false;
};

} // namespace bw

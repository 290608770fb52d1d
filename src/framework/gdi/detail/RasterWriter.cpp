#include "framework/gdi/detail/RasterWriter.h"

#include <cstring>
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bw {

RasterWriter::RasterWriter(const std::filesystem::path& file, bool monochrome)
    : monochrome_(monochrome) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ >= 0) raster_ = cupsRasterOpen(fd_, CUPS_RASTER_WRITE_COMPRESSED);
}

RasterWriter::~RasterWriter() {
    if (raster_) cupsRasterClose(raster_);
    if (fd_ >= 0) ::close(fd_);
}

bool RasterWriter::writePage(cairo_surface_t* page, int dpiX, int dpiY) {
    if (!ok()) return false;
    cairo_surface_flush(page);
    const int width = cairo_image_surface_get_width(page);
    const int height = cairo_image_surface_get_height(page);
    const int stride = cairo_image_surface_get_stride(page);
    const unsigned char* pixels = cairo_image_surface_get_data(page);
    if (!pixels || width <= 0 || height <= 0) return false;

    cups_page_header2_t h;
    std::memset(&h, 0, sizeof h);
    h.HWResolution[0] = static_cast<unsigned>(dpiX);
    h.HWResolution[1] = static_cast<unsigned>(dpiY);
    h.PageSize[0] = static_cast<unsigned>(width * 72.0 / dpiX + 0.5);
    h.PageSize[1] = static_cast<unsigned>(height * 72.0 / dpiY + 0.5);
    h.cupsPageSize[0] = static_cast<float>(width * 72.0 / dpiX);
    h.cupsPageSize[1] = static_cast<float>(height * 72.0 / dpiY);
    h.ImagingBoundingBox[2] = h.PageSize[0];
    h.ImagingBoundingBox[3] = h.PageSize[1];
    h.NumCopies = 1;
    h.cupsWidth = static_cast<unsigned>(width);
    h.cupsHeight = static_cast<unsigned>(height);
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.cupsBitsPerColor = monochrome_ ? 1 : 8;
    h.cupsBitsPerPixel = monochrome_ ? 1 : 24;
    h.cupsNumColors = monochrome_ ? 1 : 3;
    h.cupsColorSpace = monochrome_ ? CUPS_CSPACE_K : CUPS_CSPACE_SRGB;
    h.cupsBytesPerLine = monochrome_ ? (h.cupsWidth + 7) / 8 : h.cupsWidth * 3;
    if (!cupsRasterWriteHeader2(raster_, &h)) return !(failed_ = true);

    std::vector<unsigned char> line(h.cupsBytesPerLine);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(pixels + std::ptrdiff_t(y) * stride);
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < width; ++x) {
            const unsigned r = (row[x] >> 16) & 0xff, g = (row[x] >> 8) & 0xff, b = row[x] & 0xff;
            if (monochrome_) {
                // A dot is black when the pixel is darker than half grey.
                if (r * 299 + g * 587 + b * 114 < 128 * 1000)
                    line[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
            } else {
                line[x * 3] = static_cast<unsigned char>(r);
                line[x * 3 + 1] = static_cast<unsigned char>(g);
                line[x * 3 + 2] = static_cast<unsigned char>(b);
            }
        }
        if (cupsRasterWritePixels(raster_, line.data(), h.cupsBytesPerLine) != h.cupsBytesPerLine)
            return !(failed_ = true);
    }
    return true;
}

bool RasterWriter::finish() {
    if (!raster_ || fd_ < 0) return false;
    cupsRasterClose(std::exchange(raster_, nullptr));
    const bool flushed = ::fsync(fd_) == 0;
    return ::close(std::exchange(fd_, -1)) == 0 && flushed && !failed_;
}

} // namespace bw

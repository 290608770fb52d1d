#include "support/CupsTestSupport.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

namespace bw::test {

std::string officePpd() {
    return makePpd("Office 300", 300, "application/pdf",
                   {{"A4", 595.28, 841.89, 12}, {"Letter", 612, 792, 18}}, false);
}

std::string thermalPpd() {
    return makePpd("Thermal 203", 203, "application/vnd.cups-raster",
                   {{"w288h432", 288, 432, 0}, {"w288h144", 288, 144, 0}}, true);
}

std::vector<ReceivedRaster> readRaster(const std::filesystem::path& file) {
    std::vector<ReceivedRaster> pages;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return pages;
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
    cups_page_header2_t h;
    while (raster && cupsRasterReadHeader2(raster, &h)) {
        ReceivedRaster page;
        page.width = static_cast<int>(h.cupsWidth);
        page.height = static_cast<int>(h.cupsHeight);
        page.dpiX = static_cast<int>(h.HWResolution[0]);
        page.dpiY = static_cast<int>(h.HWResolution[1]);
        page.bitsPerPixel = static_cast<int>(h.cupsBitsPerPixel);
        page.dots.resize(std::size_t(page.width) * page.height);
        std::vector<unsigned char> line(h.cupsBytesPerLine);
        for (int y = 0; y < page.height; ++y) {
            if (cupsRasterReadPixels(raster, line.data(), h.cupsBytesPerLine) == 0) break;
            for (int x = 0; x < page.width; ++x)
                page.dots[std::size_t(y) * page.width + x] = static_cast<unsigned char>(
                    h.cupsBitsPerPixel == 1 ? (line[x / 8] >> (7 - x % 8)) & 1
                                            : line[x * (h.cupsBitsPerPixel / 8)] < 128);
        }
        pages.push_back(std::move(page));
    }
    if (raster) cupsRasterClose(raster);
    ::close(fd);
    return pages;
}

} // namespace bw::test

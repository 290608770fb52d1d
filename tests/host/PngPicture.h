#pragma once
// A PNG file's pixels, to look for ink in regions of a rendered page or preview.

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace bw::test {

class PngPicture {
public:
    explicit PngPicture(const std::filesystem::path& file)
        : surface_(cairo_image_surface_create_from_png(file.c_str())) {
        cairo_surface_flush(surface_);
    }
    ~PngPicture() { cairo_surface_destroy(surface_); }
    PngPicture(const PngPicture&) = delete;
    PngPicture& operator=(const PngPicture&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }

    // Whether any pixel in [x0, x1) x [y0, y1) is clearly darker than white.
    bool inkIn(int x0, int y0, int x1, int y1) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        for (int y = std::max(0, y0); y < std::min(y1, height()); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, width()); ++x) {
                std::uint32_t px;
                std::memcpy(&px, data + y * stride + x * 4, 4);
                const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
                if (r < 160 || g < 160 || b < 160) return true;
            }
        return false;
    }

    // Grey level (0 black, 255 white) of one pixel.
    std::uint8_t luminance(int x, int y) const {
        std::uint32_t px;
        std::memcpy(&px,
                    cairo_image_surface_get_data(surface_) +
                        y * cairo_image_surface_get_stride(surface_) + x * 4,
                    4);
        return static_cast<std::uint8_t>((((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF)) /
                                         3);
    }

    // Every pixel's grey level, row by row: what a barcode reader takes.
    std::vector<std::uint8_t> greyLevels() const {
        std::vector<std::uint8_t> grey(std::size_t(width()) * std::size_t(height()));
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                grey[std::size_t(y) * std::size_t(width()) + std::size_t(x)] = luminance(x, y);
        return grey;
    }

    // How two pictures of the same size differ: the pixels that differ at all, and the largest
    // difference of one colour channel.
    struct Difference {
        long pixels = 0;
        int largest = 0;
    };
    Difference differenceFrom(const PngPicture& other) const {
        Difference d;
        const unsigned char* a = cairo_image_surface_get_data(surface_);
        const unsigned char* b = cairo_image_surface_get_data(other.surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const unsigned char* p = a + y * stride + x * 4;
                const unsigned char* q = b + y * stride + x * 4;
                int largest = 0;
                for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(p[c] - q[c]));
                d.pixels += largest > 0;
                d.largest = std::max(d.largest, largest);
            }
        return d;
    }

private:
    cairo_surface_t* surface_;
};

} // namespace bw::test

#pragma once
// What the tests that print through a private CUPS server share: the server's queues, the
// raster pages a label printer's queue received, and skipping where no CUPS is installed
// (never on CI, whose set-up installs it).

#include "support/PrivateCups.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bw::test {

#define BW_REQUIRE_CUPS()                                                                          \
    do {                                                                                           \
        if (!::bw::test::PrivateCups::available()) {                                               \
            if (std::getenv("CI")) FAIL() << "cupsd is not installed; run scripts/setup";          \
            GTEST_SKIP() << "cupsd is not installed";                                              \
        }                                                                                          \
    } while (0)

// A 300-dpi office printer that takes PDF: A4 with 12-point margins, Letter with 18-point ones.
std::string officePpd();
// A 203-dpi thermal label printer that takes only CUPS raster: 4 x 6 in and 4 x 2 in labels
// without margins, and custom sizes.
std::string thermalPpd();

// One page of a CUPS raster stream, 1 bit per dot, as dark (true) and light dots.
struct ReceivedRaster {
    int width = 0, height = 0, dpiX = 0, dpiY = 0, bitsPerPixel = 0;
    std::vector<std::uint8_t> dots; // 1 = dark
    bool dark(int x, int y) const { return dots[std::size_t(y) * width + x] != 0; }
};
std::vector<ReceivedRaster> readRaster(const std::filesystem::path& file);

} // namespace bw::test

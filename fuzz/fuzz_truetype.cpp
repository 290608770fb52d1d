// A font file, as the PDF writer reads it to embed the glyphs a run drew: reading any bytes,
// and subsetting what reads, never fails, reads out of bounds or loops without end.

#include "framework/gdi/pdf/TrueTypeSubset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const int face : {0, 1}) {
        const auto font = bw::pdf::TrueTypeSubset::read(bytes, face);
        if (!font) continue;
        (void)font->facts();
        const auto count = font->glyphCount();
        std::vector<std::uint16_t> glyphs{
            0,     1, 2, static_cast<std::uint16_t>(count - 1), static_cast<std::uint16_t>(count),
            0xFFFF};
        for (const std::uint16_t g : glyphs) (void)font->advance(g);
        (void)font->program(glyphs);
    }
    return 0;
}

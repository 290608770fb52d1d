// Feeds arbitrary bytes to the picture loader (BMP through our reader, PNG through cairo's):
// it must answer with a bitmap of a sane size or with a reason, never crash or read outside
// the buffer, and never allocate for a size beyond the caps.

#include "framework/gdi/Gdi.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const bw::HBITMAP bitmap =
        bw::gdi::LoadImageFromMemory(std::as_bytes(std::span(data, size)), &why);
    if (bitmap) {
        bw::SIZE extent;
        if (!bw::gdi::GetObject(bitmap, extent) || extent.cx < 1 || extent.cy < 1) __builtin_trap();
        bw::gdi::DeleteObject(bitmap);
    } else if (why.empty()) {
        __builtin_trap();
    }
    return 0;
}

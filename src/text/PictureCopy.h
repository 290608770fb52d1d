#pragma once
// A picture held in a memory context, ready to be stretch-copied onto a label: the context,
// the bitmap selected into it and the picture's extent as the placement uses it (width − 1 and
// height − 1). The bitmap is deleted after the context that holds it.

#include "framework/gdi/UniqueDC.h"
#include "framework/gdi/UniqueGdiObject.h"

#include <cstdint>

namespace bw {

struct PictureCopy {
    UniqueGdiObject bitmap; // declared first: it goes after the context
    UniqueDC dc;
    std::int32_t mx = 0;
    std::int32_t my = 0;

    explicit operator bool() const { return static_cast<bool>(dc); }
};

} // namespace bw

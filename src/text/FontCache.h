#pragma once
// The fonts a text layout tries, kept for the next layout. Fitting a text tries a dozen heights
// or more, and a counter's text is laid out again for every label at the same heights; keeping
// the fonts spares creating, measuring the description of and deleting each one again.

#include "framework/gdi/GdiTypes.h"
#include "framework/gdi/UniqueGdiObject.h"

#include <vector>

namespace bw {

class FontCache {
public:
    // The font `description` describes, created on first use; `description` becomes what the
    // font reports of itself, as after creating it. Null when it cannot be created.
    HGDIOBJ fontFor(LOGFONT& description);

private:
    struct Entry {
        LOGFONT asked;
        LOGFONT reported;
        UniqueGdiObject font;
    };
    // Enough for every height of a few layouts; beyond it the cache starts afresh.
    static constexpr std::size_t capacity = 96;
    std::vector<Entry> entries_;
};

} // namespace bw

#include "text/FontCache.h"

#include "framework/gdi/Gdi.h"

#include <utility>

namespace bw {

HGDIOBJ FontCache::fontFor(LOGFONT& description) {
    for (const Entry& e : entries_)
        if (e.asked == description) {
            description = e.reported;
            return e.font.get();
        }
    UniqueGdiObject font(gdi::CreateFontIndirect(description));
    if (!font) return 0;
    LOGFONT reported = description;
    if (!gdi::GetObject(font.get(), reported)) return 0;
    if (entries_.size() >= capacity) entries_.clear();
    entries_.push_back(Entry{description, reported, std::move(font)});
    description = reported;
    return entries_.back().font.get();
}

} // namespace bw

#pragma once
// The font a layout fits: selected in place of the context's own font and replaced at every
// trial height. On leaving, the context gets its own font back and the fitted one is deleted,
// unless it came from a font cache, which keeps it for the next layout.

#include "framework/gdi/Gdi.h"
#include "framework/gdi/UniqueGdiObject.h"
#include "text/FontCache.h"

#include <stdexcept>
#include <utility>

namespace bw {

class FittedFont {
public:
    explicit FittedFont(HDC hdc, FontCache* cache = nullptr) : hdc_(hdc), cache_(cache) {}
    // The fitted font is deleted after the context's own is back.
    ~FittedFont() {
        if (previous_) gdi::SelectObject(hdc_, previous_);
    }
    FittedFont(const FittedFont&) = delete;
    FittedFont& operator=(const FittedFont&) = delete;

    // Selects the font `description` describes, deleting the one it replaces unless cached,
    // and reads the description back.
    void change(LOGFONT& description) {
        UniqueGdiObject created;
        HGDIOBJ next = 0;
        if (cache_) {
            next = cache_->fontFor(description);
        } else {
            created.reset(gdi::CreateFontIndirect(description));
            next = created.get();
        }
        if (!next) throw std::runtime_error("the fitted font could not be created");
        const HGDIOBJ replaced = gdi::SelectObject(hdc_, next);
        if (!replaced) throw std::runtime_error("the fitted font could not be selected");
        if (!previous_) previous_ = replaced;
        font_ = std::move(created);
        if (!cache_) gdi::GetObject(next, description);
    }

private:
    UniqueGdiObject font_; // first, so that it goes last
    HDC hdc_;
    FontCache* cache_;
    HGDIOBJ previous_ = 0;
};

} // namespace bw

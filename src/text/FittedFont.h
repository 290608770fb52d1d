#pragma once
// The font a layout fits: selected in place of the context's own font and replaced at every
// trial height. On leaving, the context gets its own font back and the fitted one is deleted.

#include "framework/gdi/Gdi.h"
#include "framework/gdi/UniqueGdiObject.h"

#include <stdexcept>
#include <utility>

namespace bw {

class FittedFont {
public:
    explicit FittedFont(HDC hdc) : hdc_(hdc) {}
    // The fitted font is deleted after the context's own is back.
    ~FittedFont() {
        if (previous_) gdi::SelectObject(hdc_, previous_);
    }
    FittedFont(const FittedFont&) = delete;
    FittedFont& operator=(const FittedFont&) = delete;

    // Creates the font `description` describes, selects it, deletes the one it replaces and
    // reads the description back.
    void change(LOGFONT& description) {
        UniqueGdiObject next(gdi::CreateFontIndirect(description));
        if (!next) throw std::runtime_error("the fitted font could not be created");
        const HGDIOBJ replaced = gdi::SelectObject(hdc_, next.get());
        if (!replaced) throw std::runtime_error("the fitted font could not be selected");
        if (!previous_) previous_ = replaced;
        font_ = std::move(next);
        gdi::GetObject(font_.get(), description);
    }

private:
    UniqueGdiObject font_; // first, so that it goes last
    HDC hdc_;
    HGDIOBJ previous_ = 0;
};

} // namespace bw

#pragma once
// Text colour and a transparent background for one scope; the context's text colour,
// background colour and background mode come back afterwards, on every path.

#include "framework/gdi/Gdi.h"

namespace bw {

class ScopedTextColours {
public:
    ScopedTextColours(HDC hdc, COLORREF text)
        : hdc_(hdc), text_(gdi::GetTextColor(hdc)), background_(gdi::GetBkColor(hdc)),
          mode_(gdi::GetBkMode(hdc)) {
        gdi::SetTextColor(hdc_, text);
        gdi::SetBkMode(hdc_, TRANSPARENT);
    }
    ~ScopedTextColours() {
        gdi::SetTextColor(hdc_, text_);
        gdi::SetBkColor(hdc_, background_);
        gdi::SetBkMode(hdc_, mode_);
    }
    ScopedTextColours(const ScopedTextColours&) = delete;
    ScopedTextColours& operator=(const ScopedTextColours&) = delete;

private:
    HDC hdc_;
    COLORREF text_;
    COLORREF background_;
    int mode_;
};

} // namespace bw

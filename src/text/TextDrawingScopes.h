#pragma once
// Scopes for drawing text on a context: its text colour with a transparent background, and
// extra space spread over the spaces of the next output. Each gives the context back its own
// settings on every path out.

#include "framework/gdi/Gdi.h"

namespace bw {

// Text colour and transparent background for one scope; the colours come back afterwards and
// the background mode stays transparent, as the line boxes leave it.
class ScopedTextColour {
public:
    ScopedTextColour(HDC hdc, COLORREF text)
        : hdc_(hdc), text_(gdi::GetTextColor(hdc)), background_(gdi::GetBkColor(hdc)) {
        gdi::SetTextColor(hdc_, text);
        gdi::SetBkMode(hdc_, TRANSPARENT);
    }
    ~ScopedTextColour() {
        gdi::SetTextColor(hdc_, text_);
        gdi::SetBkColor(hdc_, background_);
    }
    ScopedTextColour(const ScopedTextColour&) = delete;
    ScopedTextColour& operator=(const ScopedTextColour&) = delete;

private:
    HDC hdc_;
    COLORREF text_;
    COLORREF background_;
};

// Justification and alignment go back to the context's defaults when the scope ends.
class ScopedDefaultTextLayout {
public:
    explicit ScopedDefaultTextLayout(HDC hdc) : hdc_(hdc) {}
    ~ScopedDefaultTextLayout() {
        gdi::SetTextJustification(hdc_, 0, 0);
        gdi::SetTextAlign(hdc_, TA_LEFT | TA_TOP);
    }
    ScopedDefaultTextLayout(const ScopedDefaultTextLayout&) = delete;
    ScopedDefaultTextLayout& operator=(const ScopedDefaultTextLayout&) = delete;

private:
    HDC hdc_;
};

} // namespace bw

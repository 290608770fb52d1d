/*
 * Painters keep a running y_ from the panel's top and call the primitives in reading order. text,
 * rule and rightAligned draw at y_ without moving it, while advance and bar move y_ down by a
 * layout size looked up by key.
 */
#pragma once
// USNF's drawing primitives, shared by the classic and the 2016 painters: x runs along the text
// and y down the panel; every primitive maps its reading points to the context by the
// orientation, and the fonts' escapement turns the text. Private to the USNF sources.

#include "framework/base/Rounding.h"
#include "framework/element/Orientation.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"
#include "framework/gdi/UniqueGdiObject.h"
#include "nutrition/panels/USNF.h"

#include <algorithm>
#include <string_view>

namespace bw {

class USNF::PanelPen {
protected:
    PanelPen(const USNF& panel, HDC hdc) : p_(panel), hdc_(hdc) {}

    // With orientation down, reading point (100, 20) in a panel 500 high maps to (480, 100);
    // UpSideDown mirrors both axes, and Up swaps them and mirrors x.
    POINT map(double x, double y) const {
        const double W = p_.width_, H = p_.height_;
        switch (p_.orientation()) {
        case orientations::down:
            return {roundToInt(H - y), roundToInt(x)};
        case orientations::UpSideDown:
            return {roundToInt(W - x), roundToInt(H - y)};
        case orientations::Up:
            return {roundToInt(y), roundToInt(W - x)};
        default:
            return {roundToInt(x), roundToInt(y)};
        }
    }
    // A key with no font yields a null handle.
    HGDIOBJ font(std::string_view key) const {
        const auto found = p_.fonts_.find(key);
        return found == p_.fonts_.end() ? 0 : found->second.get();
    }
    void advance(std::string_view key) { y_ += p_.size(key); }
    int width(std::string_view s, std::string_view key) const {
        const ScopedSelect in(hdc_, font(key));
        SIZE size{};
        gdi::GetTextExtentPoint32(hdc_, s, &size);
        return size.cx;
    }
    void text(double x, std::string_view s, std::string_view key) const {
        const ScopedSelect in(hdc_, font(key));
        const POINT at = map(x, y_);
        gdi::TextOut(hdc_, at.x, at.y, s);
    }
    // With right_ at 2000 and a measured width of 300, the text starts at x = 1700, so its end
    // meets the right margin.
    void rightAligned(std::string_view s, std::string_view key) const {
        text(p_.right_ - width(s, key), s, key);
    }
    void rule() const { rule(p_.margin_); }
    void rule(double left) const {
        const POINT from = map(left, y_);
        const POINT to = map(p_.right_, y_);
        gdi::MoveToEx(hdc_, from.x, from.y);
        gdi::LineTo(hdc_, to.x, to.y);
    }
    // Filled in the text colour from margin_ to right_. min and max put the corners in order,
    // since the turned mapping can swap them, and y_ then moves past the bar.
    void bar(std::string_view key) {
        const POINT a = map(p_.margin_, y_);
        const POINT b = map(p_.right_, y_ + p_.size(key));
        const ScopedSelect brush(
            hdc_, UniqueGdiObject(gdi::CreateSolidBrush(static_cast<COLORREF>(p_.TextColor()))));
        gdi::Rectangle(hdc_, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                       std::max(a.y, b.y));
        advance(key);
    }

    const USNF& p_;
    HDC hdc_;
    double y_ = 0;
};

} // namespace bw

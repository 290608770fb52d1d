#include "rulers/Ruler.h"

#include "framework/base/HostError.h"
#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"

#include <cmath>

namespace bw {

namespace {

constexpr int twipsPerPixel = 15;
constexpr std::int32_t invalidPropertyValue = 380;

bool countable(double length) {
    return length * Ruler::stepsPerDivision <= Ruler::maxSteps;
}

} // namespace

Ruler::Ruler(RulerAxis axis) : axis_(axis) {}

void Ruler::setLength(double value) {
    if (!std::isfinite(value) || !countable(value))
        throw HostError(invalidPropertyValue, "Invalid property value");
    length_ = value;
    if (changes_) changes_->propertyChanged("length");
}

void Ruler::ReadProperties(const PropertyBag& bag) {
    // A stored length that is no number loads as the default.
    length_ = bag.read("length", Variant(1.0)).toDouble().valueOr(1.0);
}

void Ruler::WriteProperties(PropertyBag& bag) const {
    bag.write("length", Variant(length_), Variant(1.0));
}

void Ruler::resize(int widthPixels, int heightPixels) {
    widthPixels = std::max(widthPixels, 0);
    heightPixels = std::max(heightPixels, 0);
    if (!window_)
        window_ =
            UniqueDC(gdi::CreateWindowDC(std::max(widthPixels, 1), std::max(heightPixels, 1)));
    else
        gdi::ResizeWindowDC(window_.get(), std::max(widthPixels, 1), std::max(heightPixels, 1));
    widthPixels_ = widthPixels;
    heightPixels_ = heightPixels;
    rescale();
}

void Ruler::rescale() {
    const double width = double(widthPixels_) * twipsPerPixel;
    const double height = double(heightPixels_) * twipsPerPixel;
    const double along = axis_ == RulerAxis::Horizontal ? width : height;
    if (!window_ || along <= 0 || !(length_ > 0) || !countable(length_)) return;
    const HDC hdc = window_.get();
    gdi::SetMapMode(hdc, MM_ANISOTROPIC);
    gdi::SetWindowExtEx(hdc, twipsPerPixel, twipsPerPixel);
    gdi::SetViewportExtEx(hdc, 1, 1);
    const RECT all{0, 0, roundToInt(width), roundToInt(height)};
    gdi::FillRect(hdc, all, static_cast<HBRUSH>(gdi::GetStockObject(WHITE_BRUSH)));
    draw(hdc, axis_, width, height, length_);
}

void Ruler::draw(HDC hdc, RulerAxis axis, double width, double height, double length) {
    const bool horizontal = axis == RulerAxis::Horizontal;
    const double along = horizontal ? width : height;
    const double across = horizontal ? height : width;
    if (along <= 0 || !(length > 0) || !countable(length)) return;
    const ScopedSelect pen(hdc, UniqueGdiObject(gdi::CreatePen(PS_SOLID, 0, 0)));
    // A mark at `at` along the ruler, from `from` across it to the far (bottom or right) edge.
    const auto mark = [&](double at, double from) {
        const int a = roundToInt(at), f = roundToInt(from), e = roundToInt(across);
        if (horizontal) {
            gdi::MoveToEx(hdc, a, f);
            gdi::LineTo(hdc, a, e);
        } else {
            gdi::MoveToEx(hdc, f, a);
            gdi::LineTo(hdc, e, a);
        }
    };
    const double step = along / length / stepsPerDivision;
    // Each mark's place is computed from its count, so no rounding error accumulates; the
    // last mark is the last not beyond the end (a hair of slack keeps an exact end mark).
    const auto last = static_cast<std::int32_t>(std::floor(along / step + 1e-9));
    for (std::int32_t n = 0; n <= last; ++n) {
        const double at = n * step;
        mark(at, n % 100 == 0 ? 0 : across / 1.2);
        if (n % 50 == 0) mark(at, across / 3);
        if (n % 10 == 0) mark(at, across / 1.7);
    }
}

} // namespace bw

/*
 * The constructor saves the context's mapping mode, extents and origins and derives pixels per
 * logical unit as viewport extent over window extent. It then makes the window extent equal the
 * viewport extent, so one logical unit is one pixel. The destructor writes every saved value back.
 */
#include "barcodes/elements/ScopedPixelMapping.h"

#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"

namespace bw {

ScopedPixelMapping::ScopedPixelMapping(HDC hdc, std::int32_t left, std::int32_t top) : hdc_(hdc) {
    mode_ = gdi::GetMapMode(hdc);
    // Any failed read, or a zero window extent that the scales would divide by, leaves the object
    // inactive and the context untouched.
    if (mode_ == 0 || !gdi::GetWindowExtEx(hdc, &windowExt_) ||
        !gdi::GetViewportExtEx(hdc, &viewportExt_) || !gdi::GetWindowOrgEx(hdc, &windowOrg_) ||
        !gdi::GetViewportOrgEx(hdc, &viewportOrg_) || windowExt_.cx == 0 || windowExt_.cy == 0)
        return;
    active_ = true;
    scaleX_ = static_cast<double>(viewportExt_.cx) / windowExt_.cx;
    scaleY_ = static_cast<double>(viewportExt_.cy) / windowExt_.cy;
    // Anisotropic keeps the extents of the mode it replaces, so the scales above still hold.
    if (mode_ != MM_ANISOTROPIC) gdi::SetMapMode(hdc, MM_ANISOTROPIC);
    gdi::SetWindowExtEx(hdc, viewportExt_.cx, viewportExt_.cy);
    // Example: at 0.1 pixel per twip, with window origin 0 and left 1440, the origin becomes -144,
    // so logical x 0 lands 144 pixels from the viewport origin.
    gdi::SetWindowOrgEx(hdc, toPixelsX(windowOrg_.x) - toPixelsX(left),
                        toPixelsY(windowOrg_.y) - toPixelsY(top));
}

ScopedPixelMapping::~ScopedPixelMapping() {
    if (!active_) return;
    if (mode_ != MM_ANISOTROPIC) gdi::SetMapMode(hdc_, mode_);
    gdi::SetWindowExtEx(hdc_, windowExt_.cx, windowExt_.cy);
    gdi::SetViewportExtEx(hdc_, viewportExt_.cx, viewportExt_.cy);
    gdi::SetWindowOrgEx(hdc_, windowOrg_.x, windowOrg_.y);
    gdi::SetViewportOrgEx(hdc_, viewportOrg_.x, viewportOrg_.y);
}

int ScopedPixelMapping::toPixelsX(double twips) const {
    return roundToInt(twips * scaleX_);
}

int ScopedPixelMapping::toPixelsY(double twips) const {
    return roundToInt(twips * scaleY_);
}

} // namespace bw

/*
 * Sizes and places the frames of the daily-amount panel's children as single-precision arithmetic
 * on twips, taking the control's extent, border, orientation and whether colour words are shown.
 * It first finds the inner area, then derives the lozenge length L and pitch P, sizes every frame
 * along and across the lozenge, and finally places the header, footer, lozenges, their four texts
 * and the energy lines for the four known orientations. The caller's frames are updated in place
 * and a summary RdiLayout is returned. RDI::reformat works on a copy of its stored frames and
 * applies them to the children only when the layout is not empty.
 */
#include "nutrition/panels/RDIGeometry.h"

#include "framework/base/Rounding.h"
#include "framework/element/ElementEnums.h"

#include <stdexcept>
#include <utility>

namespace bw {

namespace {

// Converted by toInt16; a value it cannot represent throws std::overflow_error.
std::int16_t whole16(float v) {
    // The panel's quantities are 16-bit: a size past that range is a fault of the caller.
    const auto r = toInt16(v);
    if (!r) throw std::overflow_error("Overflow");
    return *r;
}

// Sets the extent along the lozenge (height when upright) and across it.
void sizeAlong(RdiFrame& f, bool upright, float along, float across) {
    // Upright lozenges run down the page, so "along" is height; rotated ones run across, so it is
    // width.
    if (upright) {
        f.width = across;
        f.height = along;
    } else {
        f.width = along;
        f.height = across;
    }
}

} // namespace

RdiLayout layOutRdi(const RdiLayoutInput& in, RdiFrames& f) {
    RdiLayout out;
    const float B = rdiBorderWidth;
    float W = in.extentX;
    float H = in.extentY;
    float d = 0;
    if (in.border) {
        // With a border, e.g. extentX 3000: W is 2970, d is 15, o is 30 and IW is 2940; without
        // one o is 15 and IW is extentX − 30.
        W -= 2 * B;
        H -= 2 * B;
        d = B;
    }
    const float o = d + B;
    const float IW = (d + W - B) - o;
    const float IH = (d + H - B) - o;
    out.o = o;
    out.iw = IW;
    out.ih = IH;
    // A panel too small for its border has nothing to lay out; its children stay put.
    if (IW <= 0 || IH <= 0) {
        out.empty = true;
        return out;
    }

    const std::int16_t orientation = in.orientation;
    const bool upright =
        orientation == orientations::Normal || orientation == orientations::UpSideDown;
    float L = 0;
    float P = 0;
    if (upright) {
        f.header.width = IW;
        // Header takes an eighth and footer a sixth of the inner height; e.g. IH 2400 gives 300
        // and 400, so L = 2400 − 700 − 120 = 1580, and IW 2940 gives P = 588.
        f.header.height = IH / 8;
        f.footer.width = IW;
        f.footer.height = IH / 6;
        out.lozengeLength = whole16(IH - (f.header.height + f.footer.height) - 8 * B);
        out.lozengePitch = whole16(IW / 5);
    } else {
        f.header.width = IW / 8;
        f.header.height = IH;
        f.footer.width = IW / 6;
        f.footer.height = IH;
        out.lozengeLength = whole16(IW - (f.header.width + f.footer.width) - 8 * B);
        out.lozengePitch = whole16(IH / 5);
    }
    L = out.lozengeLength;
    P = out.lozengePitch;

    // Fractions of L along the lozenge: e.g. L 1580 gives title 237, value 442.4 with colour words
    // or 600.4 without, colour 158 or 0, percent 395 and gap 47.4.
    const float t = 0.15f * L;
    const float v = in.colorTexts ? 0.28f * L : 0.38f * L;
    const float c = in.colorTexts ? 0.10f * L : 0;
    const float p = 0.25f * L;
    const float g = 0.03f * L;
    // Across the lozenge the texts keep inside its rounded outline: the title and the
    // percentage, near the rounded ends, narrower than the value and the colour word.
    const float mEnds = 0.15f * P;
    // Each side keeps 0.15 P at the rounded ends and 0.10 P in the middle, so e.g. P 588 leaves
    // 411.6 and 470.4 across.
    const float mMiddle = 0.10f * P;
    const float ends = P - 2 * mEnds;
    const float middle = P - 2 * mMiddle;
    // 0.38 L spans the value and colour word together (0.28 + 0.10), or the value alone when no
    // colour words are shown.
    sizeAlong(f.energyValues, upright, 0.38f * L, middle);
    for (std::size_t i = 0; i < lozengeCount; ++i) {
        sizeAlong(f.lozenge[i], upright, L, P);
        sizeAlong(f.title[i], upright, t, ends);
        sizeAlong(f.value[i], upright, v, middle);
        // Hidden colour words get no width across the lozenge.
        sizeAlong(f.colorText[i], upright, c, in.colorTexts ? middle : 0);
        sizeAlong(f.percent[i], upright, p, ends);
    }

    float S = 0;
    // Sets the header and footer places and S, the row's start: e.g. Normal with o 30, header 300
    // and B 15 gives S = 360.
    switch (orientation) {
    case orientations::Normal:
        f.header.left = o;
        f.header.top = o;
        f.footer.left = o;
        f.footer.top = IH - f.footer.height;
        S = whole16(f.header.top + f.header.height + 2 * B);
        break;
    case orientations::UpSideDown:
        f.header.left = o;
        f.header.top = o + IH - f.header.height;
        f.footer.left = o;
        f.footer.top = o;
        S = whole16(f.footer.height + o);
        break;
    case orientations::down:
        f.header.left = IW - f.header.width;
        f.header.top = o;
        f.footer.left = o;
        f.footer.top = o;
        S = whole16(f.footer.left + f.footer.width + 2 * B);
        break;
    case orientations::Up:
        f.header.left = o;
        f.header.top = o;
        f.footer.left = o + IW - f.footer.width;
        f.footer.top = o;
        S = whole16(f.header.left + f.header.width + 2 * B);
        break;
    // Other orientations keep the sizes just set, but positions stay as the frames held them and
    // placed stays false.
    default:
        return out; // sized, not placed
    }
    out.rowStart = static_cast<std::int16_t>(S);
    out.placed = true;

    for (std::size_t i = 0; i < lozengeCount; ++i) {
        const float n = static_cast<float>(i);
        RdiFrame& loz = f.lozenge[i];
        // Each text pairs with its margin across the lozenge: the ends for title and percentage,
        // the middle for value and colour word.
        const std::pair<RdiFrame*, float> inners[] = {{&f.title[i], mEnds},
                                                      {&f.value[i], mMiddle},
                                                      {&f.colorText[i], mMiddle},
                                                      {&f.percent[i], mEnds}};
        // Lozenge 0 comes first in reading order: leftmost for Normal, rightmost for UpSideDown,
        // top for down and bottom for Up.
        switch (orientation) {
        case orientations::Normal:
            loz.left = o + n * P;
            loz.top = S;
            break;
        case orientations::UpSideDown:
            loz.left = o + IW - (n + 1) * P;
            loz.top = S;
            break;
        case orientations::down:
            loz.left = S;
            loz.top = o + n * P;
            break;
        default: // Up
            loz.left = S;
            loz.top = o + IH - (n + 1) * P;
            break;
        }
        // Only the across-axis coordinate is set here; the along-axis one follows below.
        for (const auto& [r, m] : inners) {
            if (upright)
                r->left = loz.left + m;
            else
                r->top = loz.top + m;
        }
        // Along the lozenge: stacked downwards (rightwards) from 0.1 L, or, turned over,
        // upwards (leftwards) from 0.9 L.
        const bool forwards =
            orientation == orientations::Normal || orientation == orientations::Up;
        float title = 0, value = 0, colour = 0, percent = 0;
        // With colour words, e.g. L 1580: title at S+158, value S+395, colour S+837.4, percent
        // S+1042.8, ending at 0.91 L.
        if (forwards) {
            title = S + 0.10f * L;
            value = S + 0.25f * L;
            colour = S + 0.25f * L + v;
            percent = S + 0.25f * L + v + c + g;
        } else {
            // Mirrored: the title ends at 0.90 L and each following text sits below the one before
            // it.
            title = S + 0.90f * L - t;
            value = title - v;
            colour = value - c;
            percent = colour - p - g;
        }
        // Along the lozenge means top when upright and left when rotated.
        auto along = [&](RdiFrame& r, float at) { (upright ? r.top : r.left) = at; };
        along(f.title[i], title);
        along(f.value[i], value);
        along(f.colorText[i], colour);
        along(f.percent[i], percent);
    }

    // The energy lines cover the places of the energy value and its colour word together.
    const RdiFrame& value0 = f.value[0];
    const RdiFrame& colour0 = f.colorText[0];
    switch (orientation) {
    case orientations::Normal:
    case orientations::Up:
        f.energyValues.left = value0.left;
        f.energyValues.top = value0.top;
        break;
    case orientations::UpSideDown:
        f.energyValues.left = colour0.left;
        f.energyValues.top = in.colorTexts ? colour0.top : value0.top;
        break;
    default: // down
        f.energyValues.left = colour0.left;
        f.energyValues.top = value0.top;
        break;
    }
    return out;
}

} // namespace bw

// AutoText: text on an arc. Each character is drawn on its own, turned to follow the circle:
// clockwise text runs over the top reading left to right, its characters standing on the inner
// circle; anticlockwise text runs along the bottom, its characters hanging from it. The band
// between the radii is painted as an annular sector of MaxArc degrees around CentreAngle.

#include "framework/base/Rounding.h"
#include "framework/base/Utf8.h"
#include "framework/element/ElementFrame.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"
#include "framework/gdi/UniqueGdiObject.h"
#include "text/AutoText.h"
#include "text/ScopedTextColours.h"

#include <cmath>

namespace bw {

namespace {

// The point at `degrees` and distance `rho` from the centre (R, R), y downwards.
POINT onCircle(double R, double rho, double degrees) {
    const double a = degrees / degreesPerRadian;
    return POINT{roundToInt(R + rho * std::cos(a)), roundToInt(R - rho * std::sin(a))};
}

class ScopedTextAlign {
public:
    ScopedTextAlign(HDC hdc, unsigned align)
        : hdc_(hdc), previous_(gdi::SetTextAlign(hdc, align)) {}
    ~ScopedTextAlign() {
        if (previous_ != GDI_ERROR) gdi::SetTextAlign(hdc_, previous_);
    }
    ScopedTextAlign(const ScopedTextAlign&) = delete;
    ScopedTextAlign& operator=(const ScopedTextAlign&) = delete;

private:
    HDC hdc_;
    unsigned previous_;
};

} // namespace

void AutoText::curveReformat(HDC hdc) {
    syncSettings();
    updateShownText();
    curveFitter_.reformat(hdc, PWidth(), PHeight(), maxArc_, shownText_, curve_);
    settings_.font.size = curve_.fittedHeight / double(FontSizeRange::twipsPerPoint);
    layout_.fittedHeight = curve_.fittedHeight;
}

void AutoText::curvePrintText(HDC hdc) {
    guarded(host(), tagFor("CurvePrintText"), [&] {
        SetUpArea(hdc, true, false);
        if (curve_.text.empty()) return;
        const bool clockwise = orientation() == orientations::CurveClockWise;
        LOGFONT font = curve_.font;
        // Declared first: the last character's font goes after the context's own is back.
        UniqueGdiObject turned;
        const ScopedSelect original(hdc, UniqueGdiObject(gdi::CreateFontIndirect(font)));
        const ScopedTextColours colours(hdc, static_cast<COLORREF>(TextColor()));
        const ScopedTextAlign align(hdc, clockwise ? TA_LEFT | TA_BOTTOM : TA_LEFT | TA_TOP);

        const double R = curve_.R;
        const double r = R - font.lfHeight;
        // No circle inside the band (an element too small for its text): no angle to turn by.
        if (!(r > 0)) return;
        double theta = curveStartAngle(clockwise, centreAngle_, curve_.totalAngle);

        std::int64_t previous = 0;
        const std::size_t n = std::min(curve_.codePoints.size(), curve_.extents.size());
        for (std::size_t i = 0; i < n; ++i) {
            const POINT at = onCircle(R, r, theta);
            const double w = double(curve_.extents[i] - previous);
            const double delta = chordAngle(w, r);
            // The direction of the chord from this character's start to its end.
            double psi = 0;
            if (clockwise) {
                psi = theta + 180 + (180 - delta) / 2;
                theta -= delta;
                if (theta < 0) theta += 360;
            } else {
                psi = (theta + 180) - (180 - delta) / 2;
                theta += delta;
                if (theta > 360) theta -= 360;
            }
            if (psi >= 360) psi -= 360;
            font.lfEscapement = font.lfOrientation = static_cast<int>(std::floor(psi * 10));
            UniqueGdiObject next(gdi::CreateFontIndirect(font));
            gdi::SelectObject(hdc, next.get());
            turned = std::move(next); // the font it replaces goes once it is out
            std::string character;
            utf8::append(character, curve_.codePoints[i]);
            gdi::TextOut(hdc, at.x, at.y, character);
            previous = curve_.extents[i];
        }
    });
}

void AutoText::curveSetUpArea(HDC hdc, bool clear, bool lForceFocus) {
    guarded(host(), tagFor("CurveSetUpArea"), [&] {
        const ElementFrame frame{.focused = lForceFocus || hasFocus(),
                                 .selected = IsSelected(),
                                 .borderStyle = BorderStyle(),
                                 .borderWidth = borderWidth(),
                                 .textColor = static_cast<COLORREF>(TextColor()),
                                 .backColor = static_cast<COLORREF>(BackColor())};
        const LOGPEN p = frame.pen();
        const ScopedSelect brush(hdc, gdi::GetStockObject(clear ? WHITE_BRUSH : HOLLOW_BRUSH));
        const UniqueGdiObject framePen(gdi::CreatePen(p.lopnStyle, p.lopnWidth, p.lopnColor));
        const ScopedSelect pen(hdc, framePen.get());
        if (paintsBackground()) {
            if (p.lopnStyle == PS_INSIDEFRAME) {
                gdi::SelectObject(hdc, gdi::GetStockObject(WHITE_PEN));
                gdi::Rectangle(hdc, 0, 0, PWidth(), PHeight());
                gdi::SelectObject(hdc, framePen.get());
            } else {
                gdi::Rectangle(hdc, 0, 0, PWidth(), PHeight());
            }
        }

        const double R = curve_.R;
        const double h = curve_.font.lfHeight;
        const double r = R - h;
        double a1 = centreAngle_ - maxArc_ / 2.0;
        if (a1 < 0) a1 += 360;
        double a2 = maxArc_ + a1;
        if (a2 >= 360) a2 -= 360;
        const POINT p1in = onCircle(R, r, a1), p1out = onCircle(R, R, a1);
        const POINT p2in = onCircle(R, r, a2), p2out = onCircle(R, R, a2);
        const int outer = roundToInt(2 * R);
        const int innerLo = roundToInt(h), innerHi = roundToInt(h + 2 * r);
        // Equal ends make an arc a whole circle: a band of no angle has no arcs, a band of
        // 360 degrees is the whole ring.
        const bool arcs = maxArc_ == 360 || (maxArc_ != 0 && p1out != p2out);

        if (clear && arcs) {
            const ScopedSelect fill(
                hdc, UniqueGdiObject(gdi::CreateSolidBrush(static_cast<COLORREF>(BackColor()))));
            gdi::MoveToEx(hdc, p1out.x, p1out.y);
            gdi::BeginPath(hdc);
            const int direction = gdi::SetArcDirection(hdc, AD_COUNTERCLOCKWISE);
            gdi::ArcTo(hdc, 0, 0, outer, outer, p1out.x, p1out.y, p2out.x, p2out.y);
            gdi::LineTo(hdc, p2in.x, p2in.y);
            gdi::SetArcDirection(hdc, AD_CLOCKWISE);
            gdi::ArcTo(hdc, innerLo, innerLo, innerHi, innerHi, p2in.x, p2in.y, p1in.x, p1in.y);
            gdi::SetArcDirection(hdc, direction);
            gdi::LineTo(hdc, p1out.x, p1out.y);
            gdi::EndPath(hdc);
            gdi::FillPath(hdc);
        }
        gdi::MoveToEx(hdc, p1in.x, p1in.y);
        gdi::LineTo(hdc, p1out.x, p1out.y);
        if (arcs) gdi::ArcTo(hdc, 0, 0, outer, outer, p1out.x, p1out.y, p2out.x, p2out.y);
        gdi::MoveToEx(hdc, p2out.x, p2out.y);
        gdi::LineTo(hdc, p2in.x, p2in.y);
        if (arcs) {
            gdi::MoveToEx(hdc, p1in.x, p1in.y);
            gdi::ArcTo(hdc, innerLo, innerLo, innerHi, innerHi, p1in.x, p1in.y, p2in.x, p2in.y);
        }
    });
}

void AutoText::drawFrame(HDC hdc, bool clear, bool lForceFocus) {
    if (Orientation(orientation()).isCurve())
        curveSetUpArea(hdc, clear, lForceFocus);
    else
        Element::drawFrame(hdc, clear, lForceFocus);
}

} // namespace bw

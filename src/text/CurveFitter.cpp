#include "text/CurveFitter.h"

#include "framework/base/Rounding.h"
#include "framework/base/Utf8.h"
#include "framework/gdi/Gdi.h"
#include "text/CleanText.h"
#include "text/FittedFont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace bw {

namespace {

constexpr std::size_t longestFaceName = 32;
constexpr int largestFont = 8640;
constexpr double arcPerDegree = 6.28318 / 360;

int clampToInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

} // namespace

double chordAngle(double w, double r) {
    // A radius of 0 (a curve too small for its font) gives 0/0, which clamp passes on as NaN.
    const double x = std::clamp(w / 2 / r, 0.0, 1.0);
    if (!(x < 1)) return 180;
    return 2 * std::atan(x / std::sqrt(1 - x * x)) * degreesPerRadian;
}

double curveStartAngle(bool clockwise, double centreAngle, double totalAngle) {
    if (clockwise) {
        const double theta = totalAngle / 2 + centreAngle;
        return theta >= 360 ? theta - 360 : theta;
    }
    const double theta = centreAngle - totalAngle / 2;
    return theta < 0 ? theta + 360 : theta;
}

bool curveFitsOK(std::span<const int> extents, std::int64_t length, std::int64_t fitCount,
                 int fontHeight, double r, double maxArc, double& totalAngle) {
    if (fitCount < length || fontHeight == 0) return false;
    if (!(r > 0)) return false;
    double sum = 0;
    std::int64_t previous = 0;
    for (int extent : extents) {
        const double w = double(extent - previous);
        if (w > r) return false;
        sum += chordAngle(w, r);
        if (sum > maxArc) return false;
        previous = extent;
    }
    totalAngle = sum;
    return true;
}

void CurveFitter::reformat(HDC hdc, std::int32_t width, std::int32_t height, double maxArc,
                           std::string_view displayText, CurveLayout& layout) {
    const AutoTextSettings& s = settings_;
    layout.text = cleanText(displayText, {.flattenBreaks = true, .squeezeSpaces = s.useBestFit});
    layout.codePoints.clear();
    for (std::size_t pos = 0; pos < layout.text.size();)
        layout.codePoints += utf8::next(layout.text, pos);
    layout.extents.clear();
    if (layout.text.empty()) return;

    const HGDIOBJ current = gdi::GetCurrentObject(hdc, OBJ_FONT);
    LOGFONT description;
    if (!current || !gdi::GetObject(current, description))
        throw std::runtime_error("the context has no font to start the layout from");
    if (utf8::countCodePoints(s.font.name) > longestFaceName)
        throw std::length_error("the face name \"" + s.font.name +
                                "\" is longer than 32 characters");
    description.lfItalic = s.font.italic;
    description.lfWeight = s.font.bold ? 700 : 0;
    description.lfHeight = 0;
    description.lfWidth = 0;
    description.lfFaceName = s.font.name;
    description.lfCharSet = static_cast<std::uint8_t>(s.font.charset & 0xFF);
    description.lfEscapement = description.lfOrientation = 0;
    layout.font = description;

    const auto n = static_cast<std::int64_t>(layout.codePoints.size());
    layout.R = roundToInt(std::min(double(width), double(height)) / 2);
    if (s.bordered) layout.R -= s.borderWidth;
    const std::int32_t R = layout.R;
    const double arcFactor = arcPerDegree * maxArc;
    const int fontMinimum = std::max(1, s.fontMinimum);
    const int fontMaximum = std::min(s.fontMaximum, largestFont);

    FittedFont font(hdc);
    std::vector<int> extents;
    int fit = 0;
    const auto trial = [&](int h, int maxExtent) {
        layout.font.lfHeight = h;
        font.change(layout.font);
        fit = 0;
        if (!gdi::GetTextExtentExPoint(hdc, layout.text, maxExtent, &fit, &extents, nullptr)) {
            fit = 0;
            extents.clear();
        }
    };
    const auto arcLength = [&](int h) {
        return std::max(0, clampToInt(roundHalfEven((double(R) - h) * arcFactor)));
    };
    const auto middle = [](int lo, int hi) { return roundToInt((double(hi) + lo) / 2); };

    // First pass: the text's whole length against the arc at the inner radius.
    int hi = std::min(fontMaximum, R);
    int lo = fontMinimum - 1;
    int best1 = fontMinimum - 1;
    while (lo < hi) {
        const int h = middle(lo, hi);
        trial(h, arcLength(h));
        if (fit == n) {
            best1 = h;
            lo = h + 1;
        } else {
            hi = h - 1;
        }
    }
    // Second pass: every character's angle.
    hi = best1;
    lo = fontMinimum;
    int best = fontMinimum;
    while (lo <= hi) {
        const int h = middle(lo, hi);
        trial(h, arcLength(h));
        if (curveFitsOK(extents, n, fit, layout.font.lfHeight, double(R) - h, maxArc,
                        layout.totalAngle)) {
            best = h;
            lo = h + 1;
        } else {
            hi = h - 1;
        }
    }
    layout.fittedHeight = best;
    trial(best, -1);
    layout.extents = extents;
}

} // namespace bw

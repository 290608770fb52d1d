#pragma once
// The curved AutoText layout: the text as one run on a circular arc, fitted to the largest
// height at which it stays within MaxArc degrees. The circle's centre is (R, R) of the
// element; the text band lies between r = R − h and R. Two bisections over whole twips: the
// first bounds the height by the arc's length alone, the second walks the characters' angles.
//
// Widths and angles are held in 32 bits and more: a long text on a large arc fits as a user
// expects, rather than failing once its cumulative width passes 32767 twips.

#include "framework/gdi/GdiTypes.h"
#include "text/AutoTextTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// Degrees per radian as the curved text computes it; angles are derived with this value, not
// with the exact one, so characters land where label files were designed to put them.
inline constexpr double degreesPerRadian = 180 / 3.14159;

struct CurveLayout {
    std::string text; // the working text (UTF-8), one run
    std::u32string codePoints;
    std::int32_t R = 0; // outer radius, twips
    LOGFONT font;       // the fitted font's description
    int fittedHeight = 0;
    std::vector<int> extents; // cumulative widths at the fitted height, one per character
    double totalAngle = 0;    // of the last successful arc test; kept across layouts
};

// The angle in degrees a chord of `w` twips spans on a circle of radius `r`: 2 asin(w / 2r),
// computed as 2 atan(x / sqrt(1 - x^2)). A chord longer than the diameter spans 180.
double chordAngle(double w, double r);

// Where the first character starts: half the total angle before CentreAngle in the reading
// direction (clockwise text reads towards smaller angles), brought once into 0 to 360.
double curveStartAngle(bool clockwise, double centreAngle, double totalAngle);

// The arc test: every character's chord fits the radius and their angles together stay
// within `maxArc`. On success the total angle is stored in `totalAngle`.
bool curveFitsOK(std::span<const int> extents, std::int64_t length, std::int64_t fitCount,
                 int fontHeight, double r, double maxArc, double& totalAngle);

class CurveFitter {
public:
    explicit CurveFitter(const AutoTextSettings& settings) : settings_(settings) {}
    // Lays `displayText` out on the arc of the area (0, 0, width, height), measured on `hdc`.
    void reformat(HDC hdc, std::int32_t width, std::int32_t height, double maxArc,
                  std::string_view displayText, CurveLayout& layout);

private:
    const AutoTextSettings& settings_;
};

} // namespace bw

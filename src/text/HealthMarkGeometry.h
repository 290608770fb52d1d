#pragma once
// The oval of a health identification mark and the text box inside it. The oval takes the
// proportions 1.56 : 1 along its long side (wide for Normal and UpSideDown, tall for down and
// Up) within the area; its line is a fraction of the short side; the text box is the largest
// rectangle of a fixed length (the inner long side / 1.6, or / 1.56 when tall) that fits
// inside the inner oval, centred in it. AutoText and HMark draw the same mark with different
// line constants.

#include <cstdint>

namespace bw {

struct OvalLine {
    int divisor = 70; // line width = short side / divisor, rounded
    int minimum = 15; // twips
};

inline constexpr OvalLine autoTextOvalLine{70, 15};
inline constexpr OvalLine hmarkOvalLine{40, 2};

struct HealthMarkGeometry {
    bool sized = false;  // false when the area is empty or the oval has no inner length
    std::int32_t ew = 0; // oval width and height, twips
    std::int32_t eh = 0;
    std::int32_t lw = 0;       // line width
    float boxLength = 0;       // the text box along the oval's long side, unrounded
    std::int32_t boxWidth = 0; // the text box, twips
    std::int32_t boxHeight = 0;
};

// For an area of `width` × `height` twips; `tall` for down and Up.
HealthMarkGeometry healthMarkGeometry(std::int32_t width, std::int32_t height, bool tall,
                                      OvalLine line);

} // namespace bw

#pragma once
// Where the children of the daily-amount panel go: the heading and the footnote across the
// panel, and a row of five lozenges between them, each holding its title, value, colour word
// and percentage. Pure arithmetic in single precision on twips, so that the layout can be
// checked without drawing; the panel hands the frames to its children.

#include <array>
#include <cstdint>

namespace bw {

inline constexpr std::size_t lozengeCount = 5;

struct RdiFrame {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// A frame per child. Frames keep their places from one layout to the next: a layout that
// cannot place (an orientation other than 0 to 3) leaves the positions where they were.
struct RdiFrames {
    RdiFrame header, footer, energyValues;
    std::array<RdiFrame, lozengeCount> lozenge, title, value, colorText, percent;
};

struct RdiLayoutInput {
    float extentX = 0; // the control's size in twips
    float extentY = 0;
    bool border = true;
    std::int16_t orientation = 0;
    bool colorTexts = true;
};

struct RdiLayout {
    float o = 0;  // the inner top-left corner, both axes
    float iw = 0; // inner width and height
    float ih = 0;
    std::int16_t lozengeLength = 0; // L, along the text's reading direction
    std::int16_t lozengePitch = 0;  // P, across it
    std::int16_t rowStart = 0;      // S, the lozenges' top (upright) or left (rotated)
    bool empty = false;             // no room inside the border: the children stay put
    bool placed = false;            // positions set (orientations 0 to 3)
};

inline constexpr std::int16_t rdiBorderWidth = 15;

// Sizes every frame and, for orientations 0 to 3, places them.
RdiLayout layOutRdi(const RdiLayoutInput& in, RdiFrames& frames);

} // namespace bw

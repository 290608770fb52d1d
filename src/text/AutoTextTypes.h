#pragma once
// The settings an AutoText lays out and draws its straight text with, and the layout state that
// passes from the layout to the drawing. Plain values, so the layout and the drawing can be
// exercised on any context without an element around them.

#include "framework/base/FontDesc.h"
#include "framework/element/ElementEnums.h"
#include "framework/gdi/GdiTypes.h"
#include "text/HealthMarkGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

struct AutoTextSettings {
    FontDesc font;
    std::string lineBreakChars = " ";
    std::string clearZone = "0";
    int fontMinimum = 1;                             // twips
    int fontMaximum = 8640;                          // twips
    std::int16_t orientation = orientations::Normal; // ExtendedOrientations
    std::int16_t justification = justifications::JLeft;
    std::int16_t lineSpacing = linespacings::LCentred;
    bool singleLine = false;
    bool useBestFit = false;
    bool bordered = true; // BorderStyle bsSingleline
    int borderWidth = 15; // twips
    COLORREF textColor = 0;
    bool healthMark = false; // the text sits in a health-mark oval
    bool marked = false;     // the text holds "^" markers
    bool underline = false;  // marked segments are underlined
};

struct TextLayout {
    int availableWidth = 0; // the area less the border
    int availableHeight = 0;
    int layoutWidth = 0;  // along the text
    int layoutHeight = 0; // across the lines
    int clearZone = 0;
    int maxLines = 0;
    LOGFONT font;         // the fitted font's description
    int fittedHeight = 0; // twips
    // Whether the text fits its area at the fitted height; false when even FontMinimum
    // leaves it clipped, or the area has no room for it.
    bool fits = true;
    // A health mark: the oval, and where the text box sits inside it (16-bit twips).
    HealthMarkGeometry healthMark;
    std::int16_t healthMarkX = 0;
    std::int16_t healthMarkY = 0;
    // Never empty. A layout cut short ends with one empty entry.
    std::vector<std::string> lines{std::string()};
    // Per line: true where a paragraph starts (the first line, and each line after a hard
    // break); "^" emphasis starts over there and carries across soft wraps only.
    std::vector<bool> hardStarts{true};
};

} // namespace bw

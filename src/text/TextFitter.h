#pragma once
// The AutoText layout: the largest font height between FontMinimum and FontMaximum at which the
// text fits its area, found by two bisections over whole twips, and the lines at that height.
// Each trial selects the font into the context (created once, then kept) and measures the whole
// text once with partial extents. The first search only asks whether the text would fill no more
// than as many full-width lines as the height allows, which bounds the second cheaply; the second
// breaks the lines for real. A counter's next text usually differs only in characters of the
// same advance (its digits): it then measures the same at every height, so the search is not
// run again and its answer is reused.

#include "framework/element/Orientation.h"
#include "framework/gdi/GdiTypes.h"
#include "text/AutoTextTypes.h"
#include "text/FontCache.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// What a height search depends on. The text enters as its extents at an em of 16384 logical
// units, at least one unit per font unit, so equal extents mean equal advances character by
// character, and as each character's part in line breaking.
struct FitInputs {
    LOGFONT description;
    std::string lineBreakChars;
    int layoutWidth = 0;
    int layoutHeight = 0;
    int fontMinimum = 0;
    int fontMaximum = 0;
    bool singleLine = false;
    std::vector<int> extents;
    std::vector<std::uint8_t> roles;
    friend bool operator==(const FitInputs&, const FitInputs&) = default;
};

// A search's inputs and the state it leaves for the final measure.
struct FitSearch {
    FitInputs inputs;
    LOGFONT font;
    int maxLines = 0;
    int height = 0;
    bool fits = false;
};

class TextFitter {
public:
    // The health mark's text box could not be placed inside its oval: its own step of the
    // layout failed, and the layout stops there.
    struct HealthMarkOverflow : std::overflow_error {
        using std::overflow_error::overflow_error;
    };

    explicit TextFitter(const AutoTextSettings& settings) : settings_(settings) {}

    // Lays `displayText` out in `area`, measured on `hdc`, into `layout`; true when a height
    // was fitted (not for an empty text or area). A failure throws and leaves in `layout` what
    // the steps before it set; the context gets its font back on every path.
    bool reformat(HDC hdc, const RECT& area, std::string_view displayText, TextLayout& layout);

private:
    static void fitHealthMark(const RECT& area, Orientation orientation,
                              std::int64_t& availableWidth, std::int64_t& availableHeight,
                              TextLayout& layout);

    const AutoTextSettings& settings_;
    std::vector<int> extents_;            // partial extents, sized once per layout
    FontCache fonts_;                     // the trial fonts, for the next layout
    std::optional<FitSearch> lastSearch_; // the last search, for a text that measures alike
};

} // namespace bw

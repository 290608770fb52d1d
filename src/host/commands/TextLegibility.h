#pragma once
// How legible the text an element prints is: the x-height of every text it draws, taken from
// the font's own x-height at the size the element's fitter chose, against the smallest the EU
// food information rules allow for mandatory particulars (1.2 mm; 0.9 mm on packs whose
// largest surface is under 80 cm²).

#include <optional>
#include <string>
#include <vector>

namespace bw {
class Element;
}

namespace bw::host {

struct PrintedText {
    std::string text;
    std::string family; // the face the font resolved to
    double points = 0;  // the font's cell height
    double xHeightMm = 0;
};

class TextLegibility {
public:
    // The smallest x-height, mm, for a pack whose largest surface is `largestSurface` cm².
    static double minimumFor(std::optional<double> largestSurface);
    // Every non-blank text the element prints, as it prints it, with its x-height; bar-font
    // symbols are not text.
    static std::vector<PrintedText> texts(Element& element);
};

} // namespace bw::host

// USNF: drawing the panel, row by row, in reading coordinates turned by the orientation.

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedOriginShift.h"
#include "framework/gdi/ScopedSelect.h"
#include "nutrition/panels/USNF.h"
#include "nutrition/panels/USNFPanelPen.h"
#include "text/TextDrawingScopes.h"

#include <algorithm>

namespace bw {

namespace {

constexpr std::string_view middleDot = "\u00B7"; // Windows-1252 183
constexpr std::string_view bullet = "\u2022";    // Windows-1252 149

// amount and percent are positions in values_: Total Fat reads its amount from values_[2] and its
// %DV from values_[15].
struct NutrientRow {
    std::string_view name;
    std::size_t amount;
    int percent; // the value index, or -1 for none
    bool indented;
};
// Drawn in this order, each followed by a rule; Protein is drawn after the loop so that the thick
// bar, not a rule, follows it.
constexpr NutrientRow nutrientRows[] = {
    {"Total Fat", 2, 15, false},    {"Saturated Fat", 3, 16, true},
    {"Trans Fat", 4, -1, true},     {"Cholesterol", 5, 17, false},
    {"Sodium", 6, 18, false},       {"Total Carbohydrates", 7, 19, false},
    {"Dietary Fiber", 8, 20, true}, {"Sugars", 9, -1, true},
};

} // namespace

// Draws with x along the text and y down the panel; every primitive maps its reading points
// to the context by the orientation, and the fonts' escapement turns the text.
class USNF::Painter : PanelPen {
public:
    Painter(const USNF& panel, HDC hdc) : PanelPen(panel, hdc) {}

    // Each line is drawn at the current y_, and advance then moves y_ down by its key's layout
    // size, so the order of calls is the order on the panel; values 0 and 1 are the calories, 21
    // and 22 the serving lines.
    void paint() {
        const auto& v = p_.values_;
        const double m = p_.margin_;
        text(m, "Nutrition Facts", "F13B");
        advance("F13");
        text(m, "Serving Size: " + v[21], "F8");
        advance("F8");
        text(m, "Serving Per Container: " + v[22], "F8");
        advance("F8");
        bar("F7");
        text(m, "Amount per Serving", "F6B");
        advance("F6");
        rule();
        text(m, "Calories", "F8B");
        // The amount starts where the bold word's measured width ends, in regular type.
        text(m + width("Calories", "F8B"), " " + v[0], "F8");
        rightAligned("Calories from Fat " + v[1], "F8");
        advance("F8");
        bar("F3");
        rightAligned("% Daily Value *", "F6B");
        advance("F6");
        rule();
        for (const NutrientRow& row : nutrientRows) {
            nutrient(row);
            advance("F8");
            rule();
        }
        nutrient({"Protein", 10, -1, false});
        advance("F8");
        bar("F7");
        vitamins("Vitamin A", v[11], "Vitamin C", v[12]);
        advance("F8");
        rule();
        vitamins("Calcium", v[13], "Iron", v[14]);
        advance("F8");
        rule();
        // Half a footnote line of space under the last rule.
        y_ += p_.size("F6") / 2;
        text(m, "* Percent Daily Values are based on a 2,000", "F6");
        advance("F6");
        text(m, "calorie diet", "F6");
    }

private:
    void nutrient(const NutrientRow& row) const {
        // Indented rows start at indent_ with a regular name; the others start at margin_ with a
        // bold name.
        const double x = row.indented ? p_.indent_ : p_.margin_;
        const std::string_view font = row.indented ? "F8" : "F8B";
        text(x, row.name, font);
        text(x + width(row.name, font), " " + p_.values_[row.amount], "F8");
        // A row without a percentage (-1) passes an empty string.
        rightAligned(row.percent < 0 ? std::string() : p_.values_[row.percent], "F8B");
    }
    void vitamins(std::string_view leftName, const std::string& leftValue,
                  std::string_view rightName, const std::string& rightValue) const {
        text(p_.margin_, std::string(leftName) + " " + leftValue + std::string(middleDot), "F8");
        // The bullet's left edge sits at half the reading width; it is not centred on its own
        // width.
        text(p_.width_ / 2.0, bullet, "F10B");
        rightAligned(std::string(rightName) + " " + rightValue, "F8");
    }
};

// Draws the frame first, then the content only after a layout has made fonts. The origin shifts by
// -inset_ so reading coordinates start inside the border, and Format picks the 2016 or the classic
// painter.
void USNF::PrintContent(HDC hdc) {
    guarded(host(), "NLineBox:PrintText", [&] {
        drawBoxFrame(hdc);
        if (empty_ || fonts_.empty()) return;
        const ScopedOriginShift shift(hdc, -std::int64_t{inset_}, -std::int64_t{inset_});
        const ScopedTextColour colour(hdc, static_cast<COLORREF>(TextColor()));
        const ScopedDefaultTextLayout reset(hdc);
        if (format_ == USNFFormats::Rule2016)
            paint2016(hdc);
        else
            Painter(*this, hdc).paint();
    });
}

} // namespace bw

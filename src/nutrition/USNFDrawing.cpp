// USNF: drawing the panel, row by row, in reading coordinates turned by the orientation.

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedOriginShift.h"
#include "framework/gdi/ScopedSelect.h"
#include "nutrition/USNF.h"
#include "text/TextDrawingScopes.h"

#include <algorithm>

namespace bw {

namespace {

constexpr std::string_view middleDot = "\u00B7"; // Windows-1252 183
constexpr std::string_view bullet = "\u2022";    // Windows-1252 149

struct NutrientRow {
    std::string_view name;
    std::size_t amount;
    int percent; // the value index, or -1 for none
    bool indented;
};
constexpr NutrientRow nutrientRows[] = {
    {"Total Fat", 2, 15, false},    {"Saturated Fat", 3, 16, true},
    {"Trans Fat", 4, -1, true},     {"Cholesterol", 5, 17, false},
    {"Sodium", 6, 18, false},       {"Total Carbohydrates", 7, 19, false},
    {"Dietary Fiber", 8, 20, true}, {"Sugars", 9, -1, true},
};

} // namespace

// Draws with x along the text and y down the panel; every primitive maps its reading points
// to the context by the orientation, and the fonts' escapement turns the text.
class USNF::Painter {
public:
    Painter(const USNF& panel, HDC hdc) : p_(panel), hdc_(hdc) {}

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
        y_ += p_.size("F6") / 2;
        text(m, "* Percent Daily Values are based on a 2,000", "F6");
        advance("F6");
        text(m, "calorie diet", "F6");
    }

private:
    POINT map(double x, double y) const {
        const double W = p_.width_, H = p_.height_;
        switch (p_.orientation()) {
        case orientations::down:
            return {roundToInt(H - y), roundToInt(x)};
        case orientations::UpSideDown:
            return {roundToInt(W - x), roundToInt(H - y)};
        case orientations::Up:
            return {roundToInt(y), roundToInt(W - x)};
        default:
            return {roundToInt(x), roundToInt(y)};
        }
    }
    HGDIOBJ font(std::string_view key) const {
        const auto found = p_.fonts_.find(key);
        return found == p_.fonts_.end() ? 0 : found->second.get();
    }
    void advance(std::string_view key) { y_ += p_.size(key); }
    int width(std::string_view s, std::string_view key) const {
        const ScopedSelect in(hdc_, font(key));
        SIZE size{};
        gdi::GetTextExtentPoint32(hdc_, s, &size);
        return size.cx;
    }
    void text(double x, std::string_view s, std::string_view key) const {
        const ScopedSelect in(hdc_, font(key));
        const POINT at = map(x, y_);
        gdi::TextOut(hdc_, at.x, at.y, s);
    }
    void rightAligned(std::string_view s, std::string_view key) const {
        text(p_.right_ - width(s, key), s, key);
    }
    void rule() const {
        const POINT from = map(p_.margin_, y_);
        const POINT to = map(p_.right_, y_);
        gdi::MoveToEx(hdc_, from.x, from.y);
        gdi::LineTo(hdc_, to.x, to.y);
    }
    void bar(std::string_view key) {
        const POINT a = map(p_.margin_, y_);
        const POINT b = map(p_.right_, y_ + p_.size(key));
        const ScopedSelect brush(
            hdc_, UniqueGdiObject(gdi::CreateSolidBrush(static_cast<COLORREF>(p_.TextColor()))));
        gdi::Rectangle(hdc_, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                       std::max(a.y, b.y));
        advance(key);
    }
    void nutrient(const NutrientRow& row) const {
        const double x = row.indented ? p_.indent_ : p_.margin_;
        const std::string_view font = row.indented ? "F8" : "F8B";
        text(x, row.name, font);
        text(x + width(row.name, font), " " + p_.values_[row.amount], "F8");
        rightAligned(row.percent < 0 ? std::string() : p_.values_[row.percent], "F8B");
    }
    void vitamins(std::string_view leftName, const std::string& leftValue,
                  std::string_view rightName, const std::string& rightValue) const {
        text(p_.margin_, std::string(leftName) + " " + leftValue + std::string(middleDot), "F8");
        text(p_.width_ / 2.0, bullet, "F10B");
        rightAligned(std::string(rightName) + " " + rightValue, "F8");
    }

    const USNF& p_;
    HDC hdc_;
    double y_ = 0;
};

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

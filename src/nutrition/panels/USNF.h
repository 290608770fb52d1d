#pragma once
// The US-style "Nutrition Facts" panel: title, serving lines, calories, the nutrient rows with
// amounts and percent daily values, the vitamin and mineral lines and the footnote, between
// thin rules and thick bars. It draws itself, with no children: every font size and spacing
// is a fixed fraction of the panel's height, so the panel scales as a picture. The host fills
// it with one call, SetData, carrying all 23 values in one caret-separated string.
//
// The panel keeps the line box's properties, keys and design view; most of them do not change
// its drawing.

#include "framework/component/MemberTable.h"
#include "nutrition/rules/UsNutritionFacts.h"
#include "text/NLineBox.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

// The panel's Format: the classic panel of SetData, or the Nutrition Facts of the 2016 rule.
namespace USNFFormats {
inline constexpr std::int16_t Classic = 0;
inline constexpr std::int16_t Rule2016 = 2016;
} // namespace USNFFormats

// The smallest type the 2016 rule allows (21 CFR 101.9(d)(1)(iii) and (d)(9)), in points.
struct USNFTypeSizes {
    double calories = 0; // the word "Calories", at least 16 pt
    double body = 0;     // nutrient names and amounts, at least 8 pt
    double footnote = 0; // at least 6 pt
    double title = 0;    // "Nutrition Facts", larger than all other type
    double largest = 0;  // the largest other type, the calories' amount
    double serving = 0;  // the serving size, shrunk to fit the width; 0 without values
};

class USNF : public NLineBox {
public:
    static constexpr std::size_t valueCount = 23;

    explicit USNF(HostServices& host);

    static const MemberTable<USNF>& memberTable();
    std::string_view className() const override { return memberTable().className(); }
    Variant getProperty(std::string_view name) override;
    void setProperty(std::string_view name, const Variant& value) override;
    Variant callMethod(std::string_view name, std::span<Variant> args) override;
    std::vector<MemberInfo> members() const override { return memberTable().members(); }

    // Splits `instrX` at every "^" into the 23 values; parts beyond the 23rd are ignored.
    // Fewer parts leave every value as it was and raise an error that says how many came:
    // a panel never prints half old and half new.
    void SetData(std::string_view instrX);
    const std::array<std::string, valueCount>& values() const { return values_; }
    // Fills the panel from raw values per 100 g (a JSON object, see Nutrients), per serving of
    // portion_g, rounded as the 2016 rule asks: the 2016 panel draws them, and the classic
    // panel's 23 values take them too (vitamins A and C stay empty). Refused whole, naming the
    // key, when a value is bad.
    void SetNutrients(std::string_view values);
    // The raw values of the last SetNutrients; empty when the panel was filled otherwise.
    const std::optional<Nutrients>& nutrients() const { return nutrients_; }
    const std::optional<UsFacts>& facts() const { return facts_; }

    std::int16_t Format() const { return format_; }
    void setFormat(std::int16_t value);
    // The em sizes of the 2016 panel's type at its print height, in points.
    USNFTypeSizes typeSizes() const;
    // A 2016 panel too small for the rule's type sizes cannot print; others can.
    std::string PrintProblem(HDC hdc) override;
    bool hasValues() const { return hasValues_; }

    // The size a key gives, as the last layout computed it (twips).
    double size(std::string_view key) const;
    int margin() const { return margin_; }
    int indent() const { return indent_; }
    int right() const { return right_; }

protected:
    void PrepareLayout(HDC hdc) override;
    bool raisesPaint() const override { return true; }
    bool alertsLoadFailures() const override { return true; }
    void PrintContent(HDC hdc) override;
    void readOwnProperties(const PropertyReader& in) override;
    void writeOwnProperties(PropertyBag& bag) const override;

private:
    class PanelPen;
    class Painter;
    class Painter2016;
    bool startLayout();
    void layOut();
    void layOut2016();
    void paint2016(HDC hdc) const;

    std::array<std::string, valueCount> values_{};
    bool hasValues_ = false;
    std::optional<UsFacts> facts_;
    std::int16_t format_ = USNFFormats::Classic;
    // Reading width and height inside the border, and the border's inset.
    int width_ = 0;
    int height_ = 0;
    int inset_ = 0;
    bool empty_ = true;
    std::map<std::string, double, std::less<>> sizes_;
    int margin_ = 0;
    int indent_ = 0;
    int right_ = 0;
    std::map<std::string, UniqueGdiObject, std::less<>> fonts_;
    std::optional<Nutrients> nutrients_;
};

} // namespace bw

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
#include "text/NLineBox.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace bw {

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

private:
    class Painter;
    void layOut();

    std::array<std::string, valueCount> values_{};
    bool hasValues_ = false;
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
};

} // namespace bw

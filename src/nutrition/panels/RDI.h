#pragma once
// The guideline-daily-amount panel: a heading, a row of five traffic-light lozenges (energy,
// fat, saturates, sugars, salt) and a two-line footnote. Each lozenge is a picture in its light
// colour with the nutrient's name, amount, colour word and percentage of the daily amount on
// it; the percentage cell is filled with the light colour. 28 child elements fit and draw the
// texts and pictures; the panel fills them from caret-separated strings, sizes and places them
// (RDIGeometry) and draws its frame.
//
// A Set... call is checked whole before any child changes: a call that fails changes nothing,
// so a panel never prints half old and half new, nor a light nobody asked for.

#include "framework/base/FontDesc.h"
#include "framework/component/EventSink.h"
#include "framework/component/MemberTable.h"
#include "framework/element/Element.h"
#include "nutrition/panels/RDIGeometry.h"
#include "nutrition/rules/Nutrients.h"
#include "text/AutoText.h"
#include "text/NLineBox.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace bw {

namespace Lozenges {
inline constexpr std::int16_t ENERGY = 0;
inline constexpr std::int16_t FAT = 1;
inline constexpr std::int16_t SATURATES = 2;
inline constexpr std::int16_t SUGARS = 3;
inline constexpr std::int16_t SALT = 4;
} // namespace Lozenges

namespace Lights {
inline constexpr std::int16_t WHITE = 0;
inline constexpr std::int16_t RED = 1;
inline constexpr std::int16_t AMBER = 2;
inline constexpr std::int16_t GREEN = 3;
} // namespace Lights

struct LightColour {
    std::int32_t colour; // blue-green-red
    std::string_view bitmap;
};
inline constexpr std::array<LightColour, 4> lightColours{{
    {0xFFFFFF, "White.BMP"},
    {0x3524F4, "Red.BMP"},
    {0x2DAEF4, "Amber.BMP"},
    {0x07D390, "Green.BMP"},
}};

class RDI : public Element, public TableObject<RDI> {
public:
    explicit RDI(HostServices& host);
    ~RDI() override;

    static const MemberTable<RDI>& memberTable();

    // ---- Filling -----------------------------------------------------------------------
    void SetHeader(std::string_view instrX);
    void SetFooter(std::string_view instrX);
    void SetTitles(std::string_view instrX);
    void SetValues(std::string_view instrX);
    void SetPercents(std::string_view instrX);
    void SetEnergyValues(std::string_view instrX);
    void SetColorCodes(std::string_view instrX);
    void SetColorTexts(std::string_view instrX);
    // Fills every lozenge from raw values per 100 g (a JSON object, see Nutrients): amount per
    // portion, light, colour word and %RI as the front-of-pack rules compute them, and the
    // footnote with the reference intake and the energy per 100 g. Refused whole, naming the
    // key, when a value is bad. The Set... calls above still override what it set.
    void SetNutrients(std::string_view values);
    // The raw values of the last SetNutrients; empty when the panel was filled otherwise.
    const std::optional<Nutrients>& nutrients() const { return nutrients_; }

    const std::array<std::int32_t, lozengeCount>& colorCodes() const { return colorCodes_; }
    bool colorTextsShown() const { return colorTexts_; }
    // The graphics folder followed by the light's picture; "" for a code outside 0 to 3.
    std::string LightFile(std::int32_t code) const;
    const std::string& graphicsFolder() const { return graphicsFolder_; }
    void UpdateLozenges();
    void SetLozenge(std::size_t i, std::int16_t code);
    void HarmoniseTitles();

    // ---- Children ----------------------------------------------------------------------
    AutoText& Header() { return header_; }
    NLineBox& Footer() { return footer_; }
    NLineBox& EnergyValues() { return energyValues_; }
    AutoText& Lozenge(std::size_t i) { return *lozenge_.at(i); }
    AutoText& Title(std::size_t i) { return *title_.at(i); }
    AutoText& Value(std::size_t i) { return *value_.at(i); }
    AutoText& ColorText(std::size_t i) { return *colorText_.at(i); }
    AutoText& Percent(std::size_t i) { return *percent_.at(i); }
    const RdiFrames& frames() const { return frames_; }
    const RdiLayout& layout() const { return layout_; }

    // ---- Properties passed to the children ---------------------------------------------
    void setOrientation(std::int16_t value);
    void setBorderStyle(std::int16_t value);
    std::int16_t Justification() const { return justification_; }
    void setJustification(std::int16_t value);
    void setTextColor(std::int32_t value);
    void setBackColor(std::int32_t value);
    const FontDesc& Font() const { return font_; }
    void setFont(const FontDesc& value);
    bool Bold() const { return font_.bold; }
    void setBold(bool value);
    bool Italic() const { return font_.italic; }
    void setItalic(bool value);
    // Points; held in twips.
    std::int16_t FontMinimum() const;
    void setFontMinimum(std::int16_t points);
    std::int16_t FontMaximum() const;
    void setFontMaximum(std::int16_t points);
    std::int16_t fontMinimumTwips() const { return fontMinimum_; }
    std::int16_t LineSpacing() const { return lineSpacing_; }
    void setLineSpacing(std::int16_t value);
    bool UseBestFit() const { return useBestFit_; }
    void setUseBestFit(bool value);
    bool SingleLine() const { return singleLine_; }
    void setSingleLine(bool value);
    void setAutoRefresh(bool value);
    void setEnabled(bool value);
    std::int32_t WindowExtentX() const;
    std::int32_t WindowExtentY() const;
    void pickfont();

    // ---- Layout and printing -----------------------------------------------------------
    void Reformat(HDC thehdc = 0);
    void ReDraw() override;
    void LPrint(HDC hdc) override;

protected:
    void PrepareLayout(HDC hdc) override { Reformat(hdc); }
    bool raisesPaint() const override { return true; }
    bool alertsLoadFailures() const override { return true; }
    void PrintContent(HDC hdc) override { drawPanelFrame(hdc); }
    void initOwnProperties() override;
    void readOwnProperties(const PropertyReader& in) override;
    void writeOwnProperties(PropertyBag& bag) const override;

private:
    class ChildEvents;
    void forEachChild(const std::function<void(Element&)>& f);
    // Title, Value and Percent of every lozenge, Header, Footer and EnergyValues: the
    // children that take the panel's colours, fonts and size limits.
    template <class F>
    void forEachTextChild(F&& f);
    void markStaleAndRedraw();
    void reformat();
    void applyFrames(bool positions);
    void drawPanelFrame(HDC hdc);

    AutoText header_;
    NLineBox footer_;
    NLineBox energyValues_;
    std::array<std::unique_ptr<AutoText>, lozengeCount> lozenge_, title_, value_, colorText_,
        percent_;
    std::vector<std::unique_ptr<ChildEvents>> childEvents_;

    std::array<std::int32_t, lozengeCount> colorCodes_{};
    bool colorTexts_ = true;
    std::string graphicsFolder_;
    RdiFrames frames_;
    RdiLayout layout_;
    std::int16_t justification_ = 0;
    std::int16_t lineSpacing_ = 2;
    std::int16_t fontMinimum_ = 1;    // twips
    std::int16_t fontMaximum_ = 8640; // twips
    bool useBestFit_ = false;
    bool singleLine_ = false;
    FontDesc font_;
    // Pictures that could not be loaded: said once, then the lozenge goes without.
    std::set<std::string, std::less<>> missingPictures_;
    std::optional<Nutrients> nutrients_;
    // The colour words came from SetNutrients and follow SetColorCodes.
    bool wordsFollowLights_ = false;
};

} // namespace bw

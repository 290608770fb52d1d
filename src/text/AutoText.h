#pragma once
// The label's text element: the largest font between FontMinimum and FontMaximum at which its
// text fits its area, broken into lines, justified, spread and turned as its properties say.
// Counters in the text ("[+]0041") advance per label or per impression and the host is asked
// to save the element when they do.
//
// The element keeps three texts: Text as the host set it (tokens included), the template (the
// same, untouched by counters, for resets) and the display text (tokens removed, or the
// currency form), which is what is laid out, drawn and saved under "text".
//
// Pictures, the health mark, PDF417 symbols and curved text have their seams here
// (PrepareLayout, PrintContent, the content kind) and their drawing elsewhere.

#include "framework/base/FontDesc.h"
#include "framework/base/LabelDates.h"
#include "framework/component/MemberTable.h"
#include "framework/element/Element.h"
#include "framework/element/FontSizeRange.h"
#include "text/AutoTextTypes.h"
#include "text/CurveFitter.h"
#include "text/PictureCopy.h"
#include "text/PicturePlacement.h"
#include "text/TextFitter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace bw {

// What the element shows; follows from Text and DisplayImage, never persisted itself.
namespace ATType {
inline constexpr std::int16_t A_Text = 0;
inline constexpr std::int16_t A_Graphic = 1;
inline constexpr std::int16_t A_HealthMark = 2;
inline constexpr std::int16_t A_PDF417 = 3;
} // namespace ATType

class AutoText : public Element, public TableObject<AutoText> {
public:
    explicit AutoText(HostServices& host);

    // The straight orientations and the two curves.
    bool takesOrientation(std::int16_t value) const override { return value >= 0 && value <= 5; }

    static const MemberTable<AutoText>& memberTable();

    // ---- Text --------------------------------------------------------------------------
    const std::string& Text() const { return text_; }
    // "UNDERLINE" and "!-!*" prefixes are taken off; tokens are scanned unless CurrencyFormat.
    // Line breaks become CR LF (not in PDF417 data, which is encoded as given).
    void setText(const std::string& value);
    // Text with the prefixes setText took off, as setText takes it again: what a host saves
    // as the text it sets, so a PDF417 symbol or an underlined marking stays one.
    std::string prefixedText() const;
    const std::string& displayText() const { return displayText_; }
    // The display text with its date tokens written out for the production date of the last
    // layout: what is laid out and drawn. Never saved, so a date is never frozen into a file.
    const std::string& shownText() const { return shownText_; }
    const std::string& templateText() const { return templateText_; }
    std::int16_t contentKind() const { return contentKind_; }
    bool DebugIt() const { return text_ == "debug"; }

    // ---- Font --------------------------------------------------------------------------
    const FontDesc& Font() const { return settings_.font; }
    void setFont(const FontDesc& value);
    bool Bold() const { return settings_.font.bold; }
    void setBold(bool value);
    bool Italic() const { return settings_.font.italic; }
    void setItalic(bool value);
    std::int16_t FontMinimum() const { return fontSizes_.minimumPoints(); }
    void setFontMinimum(std::int16_t points);
    std::int16_t FontMaximum() const { return fontSizes_.maximumPoints(); }
    void setFontMaximum(std::int16_t points);
    // The fitted height of the last layout in points, never below 1.
    std::int16_t TextHeight() const;
    // The font dialog, preset from the font, TextColor and FontMaximum.
    void pickfont();

    // ---- Layout ------------------------------------------------------------------------
    std::int16_t LineSpacing() const { return settings_.lineSpacing; }
    void setLineSpacing(std::int16_t value);
    std::int16_t Justification() const { return settings_.justification; }
    void setJustification(std::int16_t value);
    bool SingleLine() const { return settings_.singleLine; }
    void setSingleLine(bool value);
    bool UseBestFit() const { return settings_.useBestFit; }
    void setUseBestFit(bool value);
    const std::string& LineBreakChars() const { return settings_.lineBreakChars; }
    void setLineBreakChars(const std::string& value); // used from the next layout on
    const std::string& ClearZone() const { return settings_.clearZone; }
    void setClearZone(const std::string& value);
    bool CurrencyFormat() const { return currencyFormat_; }
    void setCurrencyFormat(bool value); // used from the next Text set on
    const TextLayout& layout() const { return layout_; }
    const CurveLayout& curveLayout() const { return curve_; }

    // ---- Curves and pictures ------------------------------------------------------------
    double CentreAngle() const { return centreAngle_; }
    void setCentreAngle(double value);
    std::int16_t MaxArc() const { return maxArc_; }
    void setMaxArc(std::int16_t value);
    const std::string& DisplayImage() const { return displayImage_; }
    // "" shows text, "HEALTHMARK" the oval, a file name a picture (BMP or PNG). A file that
    // does not load beeps, says so and leaves the element showing empty text.
    void setDisplayImage(const std::string& value);
    // The picture fills its box whatever its proportions; also when the host's tag is
    // "Stretch". Persisted under "Stretch".
    bool Stretch() const { return stretch_; }
    void setStretch(bool value);
    // Stored only; no drawing uses them. Always 0.
    std::int32_t GSetColorAdjustment(std::int16_t r, std::int16_t b, std::int16_t g,
                                     std::int16_t contrast, std::int16_t brightness,
                                     std::int16_t cf, std::int16_t rgt);
    const std::array<std::int16_t, 7>& colorAdjustment() const { return colorAdjustment_; }

    // ---- Counters ----------------------------------------------------------------------
    bool HasLabelIncr() const { return hasLabelIncr_; }
    bool HasImpressionIncr() const { return hasImpressionIncr_; }
    // `s` with the counter starting at position `i` (1-based) advanced by one.
    std::string InsertIncrement(const std::string& s, std::int16_t i);
    void DoLabelIncrement();
    void DoImpressionIncrement();
    void DoResetIncr();

    // ---- Allergens ---------------------------------------------------------------------
    // Every allergen word of the text is printed emphasised ("^"), the author's emphasis kept.
    bool EmphasiseAllergens() const { return emphasiseAllergens_; }
    void setEmphasiseAllergens(bool value);
    // Words this label adds to the allergen list, comma-separated ("lupin flour, spelt").
    const std::string& AllergenWords() const { return allergenWords_; }
    void setAllergenWords(const std::string& value);

    // ---- Dates -------------------------------------------------------------------------
    // A new production date (a print on the next day) lays the dates out again.
    void followClock() override;

protected:
    void PrepareLayout(HDC hdc) override;
    void PrintContent(HDC hdc) override;
    std::string_view printFailureAlert() const override { return "AutoText:LPRINT:HitError"; }
    // The curved frame for curved orientations, the straight one otherwise.
    void drawFrame(HDC hdc, bool clear, bool lForceFocus) override;
    // The picture that cannot be read, the curve whose text does not fit its arc, the text
    // clipped at FontMinimum, the PDF417 symbol past its box: what would print wrong.
    std::vector<Finding> ownFindings(HDC hdc) override;

    bool clearsToWhite() const override {
        return contentKind_ == ATType::A_Graphic || contentKind_ == ATType::A_HealthMark;
    }
    void initOwnProperties() override;
    void readOwnProperties(const PropertyReader& in) override;
    void writeOwnProperties(PropertyBag& bag) const override;

private:
    void reformat(HDC hdc);
    void updateShownText();
    void normalPrintText(HDC hdc);
    // The properties the base keeps, brought into the settings before a layout or drawing.
    void syncSettings();
    static std::string normalisedText(const std::string& value);
    void applyCurrencyFormat();
    void clearDisplayImage();
    void kindFromDisplayImage();
    // Pictures.
    bool hasPicture() const;
    void releasePicture();
    bool reloadPicture(HDC hdc);
    const PictureCopy* turnedPicture();
    // `picture` turned by a whole number of radians (2, 3, 5: a quarter, half and three
    // quarters clockwise), pixel by pixel; empty when it cannot be made.
    PictureCopy RotateBitmap(const PictureCopy& picture, std::int32_t radians);
    bool stretches() const;
    // The picture read and held for drawing; false when it cannot be read now.
    bool readyPicture(HDC hdc);
    PicturePlacement picturePlacement(const PictureCopy& picture, HDC hdc) const;
    void printGraphic(HDC hdc);
    std::vector<Finding> pictureFindings(HDC hdc);
    std::vector<Finding> pdf417Findings(HDC hdc);
    void PrintEllipse(HDC hdc);
    void printPDF417(HDC hdc);
    // Curved text.
    void curveReformat(HDC hdc);
    void curvePrintText(HDC hdc);
    void curveSetUpArea(HDC hdc, bool clear, bool lForceFocus);
    // Runs a counter step on Text; when it ran, the display text follows, and the view and
    // the host are told.
    template <class Step>
    void advanceCounters(std::string_view routine, bool enabled, Step step);
    // Stores a layout property: records the change and marks the layout stale.
    template <class T>
    void setLayoutProperty(std::string_view key, T& field, const T& value);

    AutoTextSettings settings_;
    FontSizeRange fontSizes_;
    TextFitter fitter_{settings_};
    TextLayout layout_;
    CurveFitter curveFitter_{settings_};
    CurveLayout curve_;

    std::string text_;
    std::string templateText_;
    std::string displayText_ = "AutoText";
    std::string shownText_;
    std::optional<CivilDate> shownFor_; // the production date of shownText_, when it has dates
    bool emphasiseAllergens_ = false;
    std::string allergenWords_;
    std::int16_t contentKind_ = ATType::A_Text;
    bool currencyFormat_ = false;
    bool hasLabelIncr_ = false;
    bool hasImpressionIncr_ = false;
    double centreAngle_ = 0;
    std::int16_t maxArc_ = 0;
    std::string displayImage_;
    UniqueGdiObject loadedPicture_; // read by the setter to check the file
    bool picturePending_ = false;   // loaded from a bag: present, not read yet
    bool reloadPicture_ = false;    // read the file again before the next picture drawing
    bool unreadableLogged_ = false;
    bool stretch_ = false;
    // Why the picture named last cannot print; empty when it can (or none was named).
    std::string pictureFailure_;
    std::array<PictureCopy, 4> pictures_; // as read, and turned for down, UpSideDown, Up
    std::array<std::int16_t, 7> colorAdjustment_{};
};

} // namespace bw

#pragma once
// A box of text lines supplied one by one by its owner. It never breaks lines: every entry is
// one printed line. One font height serves all lines, so that they share the box's height and
// the longest line fits its width; the lines are drawn with one justification, one vertical
// distribution and one orientation. The nutrition panels fill it through AddLine and read back
// its measurements (TextHeight, TextWidth, LongestLine, linespace, LineCount).
//
// Its size is its frame (the control's size in twips), which a panel may set apart from
// PWidth/PHeight; when PHeight is set and differs from the frame, the font limits scale with
// the frame's height.

#include "framework/base/FontDesc.h"
#include "framework/component/MemberTable.h"
#include "framework/element/Element.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw {

class NLineBox : public Element, public TableObject<NLineBox> {
public:
    // The border width, and the constant the justification table offsets lines by.
    static constexpr int borderWidth = 15; // twips

    explicit NLineBox(HostServices& host);

    static const MemberTable<NLineBox>& memberTable();

    // ---- Lines -------------------------------------------------------------------------
    // Appends a line, under `thekey` (trimmed) when given; the new number of lines. A key
    // already used (letter case ignored) shows "error: ..." and returns 0, lines unchanged.
    std::int16_t AddLine(const std::string& theString,
                         const std::optional<std::string>& thekey = std::nullopt);
    void ClearLines();
    std::int16_t LineCount() const { return static_cast<std::int16_t>(lines_.size()); }
    const std::vector<std::string>& lines() const { return lines_; }
    // The width of every line at the fitted font, as the last layout measured them.
    const std::vector<std::int32_t>& widths() const { return widths_; }

    // ---- Font --------------------------------------------------------------------------
    const FontDesc& Font() const { return font_; }
    void setFont(const FontDesc& value);
    bool Bold() const { return font_.bold; }
    void setBold(bool value);
    bool Italic() const { return font_.italic; }
    void setItalic(bool value);
    // Points; held in twips (points / 72 x 1440) without clamping.
    std::int16_t FontMinimum() const;
    void setFontMinimum(std::int16_t points);
    std::int16_t FontMaximum() const;
    void setFontMaximum(std::int16_t points);
    std::int32_t fontMinimumTwips() const { return fontMinimum_; }
    std::int32_t fontMaximumTwips() const { return fontMaximum_; }
    void pickfont();

    // ---- Layout ------------------------------------------------------------------------
    std::int16_t Justification() const { return justification_; }
    void setJustification(std::int16_t value);
    std::int16_t LineSpacing() const { return lineSpacing_; }
    void setLineSpacing(std::int16_t value);
    bool SingleLine() const { return singleLine_; }
    void setSingleLine(bool value);
    float FixLineHeight() const { return fixLineHeight_; }
    void setFixLineHeight(float twips);
    // The line step of the last drawing; the layout height while there are no lines.
    float linespace() const;
    void setLinespace(float twips);
    // The fitted height in points, not rounded; the layout height while there are no lines.
    float TextHeight() const;
    std::int16_t TextWidth() const { return textWidth_; }
    // The widest line at the control's font, measured now.
    std::int32_t LongestLine() const;
    std::int32_t WindowExtentX() const;
    std::int32_t WindowExtentY() const;
    double fittedHeight() const { return fittedHeight_; }
    // Along and across the lines, as the last layout found them.
    int layoutWidth() const { return layoutWidth_; }
    int layoutHeight() const { return layoutHeight_; }

    // ---- Designer ----------------------------------------------------------------------
    // Redraws the box with its new frame pen; no layout.
    // (Hides the base's setter: the box draws its frame with its content.)
    void setIsSelected(bool value);
    // The container sizes the control's frame, leaving PWidth and PHeight as they are.
    void resizeFrame(std::int32_t widthTwips, std::int32_t heightTwips);

protected:
    // A panel built on the box's properties and design view names its own class.
    NLineBox(std::string className, HostServices& host);

    void PrepareLayout(HDC hdc) override;
    void PrintContent(HDC hdc) override;
    // A FontMinimum whose lines cannot fit the box's height is a FAIL: they would print
    // clipped. A FontMaximum above it is harmless (the box limits the fit) and only said.
    std::vector<Finding> ownFindings(HDC hdc) override;
    // The box draws its frame with its content; SetUpArea draws nothing.
    void drawFrame(HDC, bool, bool) override {}
    bool raisesPaint() const override { return true; }
    void onSited() override;
    void initOwnProperties() override;
    void readOwnProperties(const PropertyReader& in) override;
    void writeOwnProperties(PropertyBag& bag) const override;

    // The background and the frame pen of the control's whole rectangle.
    void drawBoxFrame(HDC hdc) const;
    // The layout size along and across the lines for the frame, less the border.
    SIZE innerLayoutSize() const;

private:
    void reformat(HDC hdc);
    // A font limit in twips, scaled as the frame's height is to PHeight.
    double frameLimit(std::int32_t twips) const;
    void printText(HDC hdc);
    LOGFONT fontDescription(int height) const;
    template <class T>
    void setLayoutProperty(std::string_view key, T& field, const T& value);

    std::vector<std::string> lines_;
    std::vector<std::string> keys_; // empty: a line without a key
    std::vector<std::int32_t> widths_;
    FontDesc font_;
    std::int32_t fontMinimum_ = 1;    // twips
    std::int32_t fontMaximum_ = 8640; // twips
    std::int16_t justification_ = 0;
    std::int16_t lineSpacing_ = 2;
    bool singleLine_ = false;
    float fixLineHeight_ = 0;
    float linespace_ = 0;
    double fittedHeight_ = 0; // twips
    std::int16_t textWidth_ = 0;
    std::int32_t longestLineLoaded_ = 0;
    int layoutWidth_ = 0;
    int layoutHeight_ = 0;
    int inset_ = 0;
    LOGFONT fitted_{};
};

} // namespace bw

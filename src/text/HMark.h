#pragma once
// The health identification mark: an oval outline filled with the background colour, with a
// short text ("HEALTH" above "MARK" for a new element) fitted inside it by an inner AutoText,
// `linea`, which this element sizes and places in the largest box the oval holds. The oval is
// 1.56 times as long as it is wide, lying for Normal and UpSideDown and standing for down and
// Up; its line is 1/40 of its short side, at least 2 twips.
//
// "BorderStyle" holds the frame flag alone (0 for a new element): a window border style of
// its own would have nowhere else to live in a label file, and the frame flag is what prints.

#include "framework/base/FontDesc.h"
#include "framework/component/EventSink.h"
#include "framework/component/MemberTable.h"
#include "framework/element/Element.h"
#include "text/AutoText.h"
#include "text/HealthMarkGeometry.h"

#include <cstdint>
#include <string>

namespace bw {

class HMark : public Element, public TableObject<HMark>, private EventSink {
public:
    explicit HMark(HostServices& host);

    static const MemberTable<HMark>& memberTable();

    // ---- Held by linea -----------------------------------------------------------------
    const std::string& Text() const { return linea_.Text(); }
    void setText(const std::string& value);
    const FontDesc& Font() const { return linea_.Font(); }
    void setFont(const FontDesc& value);
    bool Bold() const { return linea_.Bold(); }
    void setBold(bool value);
    bool Italic() const { return linea_.Italic(); }
    void setItalic(bool value);
    std::int16_t Justification() const { return linea_.Justification(); }
    void setJustification(std::int16_t value);
    std::int16_t LineSpacing() const { return linea_.LineSpacing(); }
    void setLineSpacing(std::int16_t value);
    bool SingleLine() const { return linea_.SingleLine(); }
    void setSingleLine(bool value);
    std::int16_t FontMaximum() const { return linea_.FontMaximum(); }
    void setFontMaximum(std::int16_t points);
    std::int16_t FontMinimum() const { return linea_.FontMinimum(); }
    void setFontMinimum(std::int16_t points);

    // ---- Own, and copied to linea ------------------------------------------------------
    void setOrientation(std::int16_t value);
    void setTextColor(std::int32_t value);
    void setBackColor(std::int32_t value);
    void setCurrentPrinterHdc(std::int32_t value);
    void pickfont();

    void LPrint(HDC hdc) override;
    void ReDraw() override;

    const AutoText& linea() const { return linea_; }
    AutoText& linea() { return linea_; }
    // The oval of the last layout.
    const HealthMarkGeometry& oval() const { return oval_; }

protected:
    void PrepareLayout(HDC) override {}
    void PrintContent(HDC) override {}
    // The text's findings in its box inside the oval (a FontMinimum too tall for it, a text
    // that does not fit).
    std::vector<Finding> ownFindings(HDC hdc) override;
    bool raisesInputEvent(std::string_view event) const override;
    void initOwnProperties() override;
    void readOwnProperties(const PropertyReader& in) override;
    void writeOwnProperties(PropertyBag& bag) const override;

private:
    // Sizes the oval and the line for an area and moves linea into the text box.
    void layOut(std::int32_t width, std::int32_t height);
    // The frame (dotted while focused, the border with the frame flag) and the oval.
    void drawFrameAndOval(HDC hdc, std::int32_t width, std::int32_t height);
    // Orientation and colours follow the element into linea.
    void shareWithLinea();
    // A property of linea changed: record it under `key` and lay out again.
    void lineaChanged(std::string_view key);
    // linea's Click, MouseDown and MouseMove, raised as the element's own.
    void raise(std::string_view name, std::span<Variant> args) override;

    AutoText linea_;
    HealthMarkGeometry oval_;
};

} // namespace bw

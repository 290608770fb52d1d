#pragma once
// The "typical values" nutrition table of a food label: a title line, a header row ("Typical
// Values", "Per 100g", "Per Pack") and three columns below it: the row titles and the values
// per 100 g and per pack. The panel owns seven child elements that fit and draw all the text;
// it fills them, sizes and places them (NutriGeometry), gives the three columns one font size
// and one line pitch so that their rows line up, and draws the frame around the table.
//
// The host chooses the Layout (short or full list of nutrients), replaces the sample values
// with ClearLines and Add100Data / AddPackData row by row, and prints the panel like any
// element. A panel without a non-blank value prints nothing.

#include "framework/base/FontDesc.h"
#include "framework/component/EventSink.h"
#include "framework/component/MemberTable.h"
#include "framework/element/Element.h"
#include "nutrition/panels/EuTableGeometry.h"
#include "nutrition/panels/NutriGeometry.h"
#include "nutrition/rules/Nutrients.h"
#include "text/AutoText.h"
#include "text/NLineBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace bw {

namespace Layouts {
inline constexpr std::int16_t ShortList = 0;
inline constexpr std::int16_t Fulllist = 1;
// The EU nutrition declaration: Energy (kJ, kcal), Fat, of which saturates, Carbohydrate, of
// which sugars, Fibre (when given), Protein, Salt; per 100 g, per portion and %RI.
inline constexpr std::int16_t EU1169 = 2;
} // namespace Layouts

class NutriBox : public Element, public TableObject<NutriBox> {
public:
    explicit NutriBox(HostServices& host);
    ~NutriBox() override;

    static const MemberTable<NutriBox>& memberTable();

    // ---- Rows and values ---------------------------------------------------------------
    std::int16_t Layout() const { return layout_; }
    void setLayout(std::int16_t value); // reloads the texts and sample values
    // Appends a value to the per-100 g column; with `doformat` the value takes its row's
    // number format first, and `theString` becomes the formatted text. Always false.
    bool Add100Data(std::string& theString, std::optional<bool> doformat = std::nullopt);
    bool AddPackData(std::string& theString, std::optional<bool> doformat = std::nullopt);
    bool AddLineTitle(std::string& theString, std::optional<bool> doformat = std::nullopt);
    // Empties both value columns; the row titles and the title stay.
    void ClearLines();
    // The leading number of `text` in the number format of `row` (from 1) of the Layout.
    std::string FormatValue(std::string_view text, int row) const;
    // The texts of the Layout with their sample values.
    void LoadTexts();
    bool hasData() const { return hasData_; }
    // Fills the table from raw values per 100 g (a JSON object, see Nutrients), rounded as the
    // Layout's rows declare them; the EU1169 layout also gets the per-portion and %RI columns.
    // Refused whole, naming the key, when a value is bad. A later Layout keeps the values.
    void SetNutrients(std::string_view values);
    // The raw values of the last SetNutrients; empty when the panel was filled otherwise.
    const std::optional<Nutrients>& nutrients() const { return nutrients_; }
    // The per-portion column's header as it prints.
    std::string perPortionHeader() const { return perPack_.Text(); }
    // A panel without data prints nothing: a label without its nutrition table must not leave.
    std::string PrintProblem(HDC hdc) override;

    // ---- Children ----------------------------------------------------------------------
    NLineBox& heading() { return title_; }
    AutoText& Col1Name() { return typical_; }
    AutoText& Col2Name() { return per100_; }
    AutoText& Col3Name() { return perPack_; }
    NLineBox& Col1() { return names_; }
    NLineBox& Col2() { return per100data_; }
    NLineBox& Col3() { return perpackdata_; }
    // The EU1169 layout's %RI header and column, and its reference-intake footnote.
    AutoText& RIName() { return perRI_; }
    NLineBox& RIData() { return ridata_; }
    NLineBox& Footnote() { return footnote_; }
    const EuTableGeometry& euGeometry() const { return euGeometry_; }
    // Assigning a child hands the value to its text: the heading's (and column's) only line,
    // a header's Text.
    void setHeading(const Variant& value);
    void setChildText(NutriCell cell, const Variant& value);
    // The cell's frame in the panel, as the last layout set it.
    const CellFrame& frameOf(NutriCell cell) const { return frames_[index(cell)]; }
    const NutriGeometry& geometry() const { return geometry_; }

    // ---- Properties passed to the children ---------------------------------------------
    void setOrientation(std::int16_t value);
    std::int16_t LineSpacing() const { return lineSpacing_; }
    void setLineSpacing(std::int16_t value);
    std::int16_t Justification() const { return justification_; }
    void setJustification(std::int16_t value);
    void setBackColor(std::int32_t value);
    void setTextColor(std::int32_t value);
    const FontDesc& Font() const { return font_; }
    void setFont(const FontDesc& value);
    bool Bold() const { return font_.bold; }
    void setBold(bool value);
    bool Italic() const { return font_.italic; }
    void setItalic(bool value);
    std::int16_t FontMaximum() const { return fontMaximum_; }
    void setFontMaximum(std::int16_t points);
    std::int16_t FontMinimum() const { return names_.FontMinimum(); }
    std::int16_t storedFontMinimum() const { return fontMinimum_; }
    void setFontMinimum(std::int16_t points);
    // The panel keeps its own AutoRefresh: a load and a text reload store it without effect.
    bool AutoRefresh() const { return autoRefresh_; }
    void setAutoRefresh(bool value);
    void storeAutoRefresh(bool value) { autoRefresh_ = value; }
    void setCurrentPrinterHdc(std::int32_t value);
    void setIsSelected(bool value);
    void setBorderStyle(std::int16_t value);
    std::int16_t BackStyle() const { return backStyle_; }
    void setBackStyle(std::int16_t value);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool value);
    void pickfont();

    // ---- Layout and printing -----------------------------------------------------------
    // The table's geometry for its size; `thehdc` is not used.
    void ReFormat(HDC thehdc = 0);
    void ReDraw() override;
    void Refresh() {}
    void LPrint(HDC hdc) override;
    // The focus moved to or from the panel or its per-pack header.
    void setFocus(bool focused);
    void onGotFocus() override { setFocus(true); }
    void onLostFocus() override { setFocus(false); }

protected:
    void PrepareLayout(HDC) override { reformat(false); }
    void PrintContent(HDC hdc) override { drawTableFrame(hdc); }
    void drawFrame(HDC hdc, bool, bool) override { drawTableFrame(hdc); }
    void initOwnProperties() override;
    void readOwnProperties(const PropertyReader& in) override;
    void writeOwnProperties(PropertyBag& bag) const override;

private:
    class ChildEvents;
    static constexpr std::size_t index(NutriCell c) { return static_cast<std::size_t>(c); }

    Element& child(NutriCell c);
    template <class F>
    void forEachChild(F&& f);
    // Sets AutoRefresh of every child without other effects on the panel.
    void setChildrenAutoRefresh(bool value);
    bool addData(NLineBox& column, std::string& theString, std::optional<bool> doformat);
    void markStaleAndRedraw();
    // Returns false when the panel is too small to lay out.
    bool reformat(bool printing);
    void applyGeometry();
    void HarmoniseFonts();
    // The EU1169 layout: its rows, its geometry and its fonts.
    void loadEuTexts();
    void fillEuTable(const Nutrients& values);
    void fillListFromNutrients(const Nutrients& values);
    Element& euChild(EuCell c);
    bool reformatEu(bool printing);
    void harmoniseEuFonts();
    char decimalPoint() const;
    bool euPortion() const { return nutrients_ ? nutrients_->portionG.has_value() : true; }
    void drawTableFrame(HDC hdc) const;
    void drawEuRules(HDC hdc) const;
    double panelWidth() const;
    double panelHeight() const;

    NLineBox title_;
    AutoText typical_;
    AutoText per100_;
    AutoText perPack_;
    NLineBox names_;
    NLineBox per100data_;
    NLineBox perpackdata_;
    AutoText perRI_;
    NLineBox ridata_;
    NLineBox footnote_;
    std::array<std::unique_ptr<ChildEvents>, nutriCellCount> childEvents_;
    std::array<CellFrame, nutriCellCount> frames_{};
    NutriGeometry geometry_;
    EuTableGeometry euGeometry_;
    std::optional<Nutrients> nutrients_;

    std::int16_t layout_ = Layouts::Fulllist;
    std::int16_t lineSpacing_ = 0;
    std::int16_t justification_ = 0;
    std::int16_t backStyle_ = 0;
    bool enabled_ = false;
    FontDesc font_;
    std::int16_t fontMaximum_ = 432; // points
    std::int16_t fontMinimum_ = 0;
    std::string surfaceFontName_ = "Arial";
    bool autoRefresh_ = true;
    bool hasData_ = false;
    // The host set the per-portion header itself; values from SetNutrients keep it.
    bool perPackHeaderSet_ = false;
    bool focus_ = false;
    bool laidOut_ = false;
    // While printing, the panel's size is its PWidth and PHeight.
    std::optional<std::pair<double, double>> printSize_;
};

} // namespace bw

// NutriBox: the EU1169 layout and the filling of every layout from raw values.

#include "framework/base/NumberText.h"
#include "framework/base/Rounding.h"
#include "nutrition/panels/NutriBox.h"
#include "nutrition/rules/DeclaredValue.h"
#include "nutrition/rules/EuNutritionTable.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

constexpr int titleText = 1000;
constexpr std::string_view typicalValues = "Typical values";
constexpr std::string_view riHeader = "%RI*";
constexpr std::string_view riFootnote = "*Reference intake of an average adult (8400 kJ/2000 kcal)";

// Values a panel shows until the host gives its own: 11.1 times the row number, the last
// raised by 10000, as the other layouts' samples, so that an unfilled table stands out.
Nutrients sampleNutrients() {
    Nutrients n;
    n.energyKj = 11.1;
    n.energyKcal = 22.2;
    n.fat = 33.3;
    n.saturates = 44.4;
    n.carbohydrate = 55.5;
    n.sugars = 66.6;
    n.protein = 77.7;
    n.salt = 10088.8;
    n.portionG = 100;
    return n;
}

} // namespace

char NutriBox::decimalPoint() const {
    return std::use_facet<std::numpunct<char>>(host().locale()).decimal_point();
}

void NutriBox::SetNutrients(std::string_view values) {
    Nutrients parsed = Nutrients::parse(values).value();
    const NutritionPanel panel = layout_ == Layouts::ShortList  ? NutritionPanel::ShortList
                                 : layout_ == Layouts::Fulllist ? NutritionPanel::FullList
                                                                : NutritionPanel::EuTable;
    if (const auto missing = parsed.missingFor(panel)) throw HostError(*missing);
    // Failures reach the caller: a panel left half filled must not print.
    nutrients_ = std::move(parsed);
    if (layout_ == Layouts::EU1169)
        fillEuTable(*nutrients_);
    else
        fillListFromNutrients(*nutrients_);
}

void NutriBox::loadEuTexts() {
    title_.ClearLines();
    title_.AddLine(host().stringResource(titleText));
    fillEuTable(nutrients_ ? *nutrients_ : sampleNutrients());
    // The samples show where the values go, but never print: the EU table has no sample
    // figures that could pass for a food's.
    if (!nutrients_) hasData_ = false;
}

std::string NutriBox::PrintProblem(HDC hdc) {
    if (!hasData_)
        return "the panel has no values and prints nothing; give them with SetNutrients (or "
               "Add100Data and AddPackData)";
    // No type fits under a maximum below 1 pt: the panel would print empty.
    if (fontMaximum_ < 1)
        return "FontMaximum is " + std::to_string(fontMaximum_) +
               " pt, so no text of the panel can print; give a size of at least 1 pt";
    return Element::PrintProblem(hdc);
}

void NutriBox::fillEuTable(const Nutrients& values) {
    const std::vector<EuRow> rows = EuNutritionTable::rows(values, decimalPoint());
    for (NLineBox* c : {&names_, &per100data_, &perpackdata_, &ridata_}) c->ClearLines();
    for (const EuRow& r : rows) {
        names_.AddLine(r.name);
        per100data_.AddLine(r.per100);
        perpackdata_.AddLine(r.perPortion);
        ridata_.AddLine(r.percentRi);
    }
    const std::string unit = values.drink ? "ml" : "g";
    typical_.setText(std::string(typicalValues));
    per100_.setText("Per 100" + unit);
    // A header the host set ("Per 45g serving") is kept; smmain check compares its size.
    if (!perPackHeaderSet_)
        perPack_.setText(values.portionG
                             ? "Per " + DeclaredValue::text(*values.portionG, 0, unit) + " portion"
                             : std::string());
    perRI_.setText(std::string(riHeader));
    footnote_.ClearLines();
    footnote_.AddLine(std::string(riFootnote));
    // Values per portion are given with the number of portions in the pack.
    if (values.portionG && values.portionsPerPack)
        footnote_.AddLine(EuNutritionTable::portionsLine(*values.portionsPerPack, *values.portionG,
                                                         unit, decimalPoint()));
    hasData_ = true;
    markStaleAndRedraw();
}

// The short and full lists: their rows as Add100Data / AddPackData with doformat would have
// them, per 100 g and per portion (nothing per pack without a portion).
void NutriBox::fillListFromNutrients(const Nutrients& v) {
    const double sodiumG = v.sodium().value_or(0) / 1000;
    std::vector<double> rows{v.kcal(), v.kj(), v.protein.value_or(0),
                             v.euCarbohydrate().value_or(0)};
    if (layout_ == Layouts::Fulllist) {
        rows.insert(rows.end(), {v.sugars.value_or(0), v.fat.value_or(0), v.saturates.value_or(0),
                                 v.fibre.value_or(0), sodiumG});
    } else if (layout_ == Layouts::ShortList) {
        rows.push_back(v.fat.value_or(0));
    }
    ClearLines();
    for (const double per100 : rows) {
        std::string text = numberText(per100);
        Add100Data(text, true);
        if (const auto portion = v.perPortion(per100)) {
            std::string packText = numberText(*portion);
            AddPackData(packText, true);
        }
    }
}

Element& NutriBox::euChild(EuCell c) {
    switch (c) {
    case EuCell::Title:
        return title_;
    case EuCell::Names:
        return typical_;
    case EuCell::Per100:
        return per100_;
    case EuCell::PerPortion:
        return perPack_;
    case EuCell::PerRI:
        return perRI_;
    case EuCell::NamesData:
        return names_;
    case EuCell::Data100:
        return per100data_;
    case EuCell::DataPortion:
        return perpackdata_;
    case EuCell::DataRI:
        return ridata_;
    case EuCell::Footnote:
        break;
    }
    return footnote_;
}

bool NutriBox::reformatEu(bool printing) {
    const bool refresh = AutoRefresh();
    setChildrenAutoRefresh(false);
    for (NLineBox* c : {&names_, &perpackdata_, &per100data_, &ridata_, &footnote_}) {
        c->setFontMaximum(fontMaximum_);
        c->setFontMinimum(fontMinimum_);
        c->setFixLineHeight(0);
    }
    for (AutoText* c : {&typical_, &perPack_, &per100_, &perRI_}) {
        c->setFontMaximum(fontMaximum_);
        c->setFontMinimum(fontMinimum_);
    }
    const double W = panelWidth();
    const double H = panelHeight();
    laidOut_ = W > 0 && H > 0;
    if (!laidOut_) return false;

    EuTableInput in;
    in.width = W;
    in.height = H;
    in.rows = names_.LineCount();
    in.titleLines = title_.LineCount();
    in.portion = euPortion();
    in.footnoteLines = footnote_.LineCount();
    in.longestNames = names_.LongestLine();
    in.longest100 = per100data_.LongestLine();
    in.longestPortion = perpackdata_.LongestLine();
    in.longestRI = ridata_.LongestLine();
    in.orientation = orientation();
    euGeometry_ = layOutEuTable(in);
    for (std::size_t i = 0; i < euCellCount; ++i) {
        const auto cell = static_cast<EuCell>(i);
        const CellFrame& f = euGeometry_.texts[i];
        Element& c = euChild(cell);
        c.setPWidth(std::max(0, f.pWidth));
        c.setPHeight(std::max(0, f.pHeight));
        const int w = std::max(0, roundToInt(f.width));
        const int h = std::max(0, roundToInt(f.height));
        if (auto* box = dynamic_cast<NLineBox*>(&c))
            box->resizeFrame(w, h);
        else
            c.window().resize(w, h);
        c.setPLeft(roundToInt(f.left));
        c.setPTop(roundToInt(f.top));
    }
    // The mouse events of the shared cells report their places in the panel.
    frames_[index(NutriCell::Title)] = euGeometry_[EuCell::Title];
    frames_[index(NutriCell::typical)] = euGeometry_[EuCell::Names];
    frames_[index(NutriCell::Per100)] = euGeometry_[EuCell::Per100];
    frames_[index(NutriCell::PerPack)] = euGeometry_[EuCell::PerPortion];
    frames_[index(NutriCell::NLineBox)] = euGeometry_[EuCell::NamesData];
    frames_[index(NutriCell::per100data)] = euGeometry_[EuCell::Data100];
    frames_[index(NutriCell::perpackdata)] = euGeometry_[EuCell::DataPortion];

    setChildrenAutoRefresh(printing || refresh);
    harmoniseEuFonts();
    return true;
}

// The four columns get one font size and one line pitch, so that their rows line up; the
// headers share a cap; the footnote is never larger than the rows.
void NutriBox::harmoniseEuFonts() {
    setChildrenAutoRefresh(false);
    const bool portion = euPortion();
    std::vector<NLineBox*> columns{&names_, &per100data_};
    if (portion) columns.insert(columns.end(), {&perpackdata_, &ridata_});
    float size = 1e9f;
    float line = 1e9f;
    for (NLineBox* c : columns) {
        size = std::min(size, c->TextHeight());
        line = std::min(line, c->linespace());
    }
    if (size == 0) size = 1;
    const auto points =
        static_cast<std::int16_t>(std::clamp(std::trunc(size), -32768.0f, 32767.0f));
    for (NLineBox* c : {&names_, &per100data_, &perpackdata_, &ridata_}) {
        c->setFixLineHeight(std::trunc(line));
        c->setFontMaximum(points);
        c->setFontMinimum(points);
    }
    footnote_.setFontMaximum(points);
    std::vector<AutoText*> headers{&typical_, &per100_};
    if (portion) headers.insert(headers.end(), {&perPack_, &perRI_});
    double header = 1e9;
    for (AutoText* c : headers) header = std::min(header, c->Font().size);
    if (header == 0 || header > 32767) header = 1;
    const auto headerPoints =
        static_cast<std::int16_t>(std::clamp(roundToInt(header), -32768, 32767));
    for (AutoText* c : {&typical_, &per100_, &perPack_, &perRI_}) c->setFontMaximum(headerPoints);
    title_.setFontMinimum(headerPoints);
    setChildrenAutoRefresh(true);
}

} // namespace bw

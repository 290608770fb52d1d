// NutriBox: the rows of each layout, their number formats, the texts and the data entry.

#include "framework/base/HostError.h"
#include "framework/base/NumberText.h"
#include "framework/errorlog/Guarded.h"
#include "nutrition/panels/NutriBox.h"
#include "nutrition/rules/EuNutritionTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace bw {

namespace {

// String-table ids of the panel's words.
constexpr int titleText = 1000;
constexpr int perPackText = 1009;
constexpr int per100Text = 1010;
constexpr int typicalText = 1011;
constexpr int noTitle = 0; // the second energy row has no title

constexpr std::array<int, 5> shortListTitles{1001, noTitle, 1002, 1003, 1004};
constexpr std::array<int, 9> fullListTitles{1001, noTitle, 1002, 1003, 1007,
                                            1004, 1008,    1005, 1006};

constexpr std::string_view kcal = "#######0kcal";
constexpr std::string_view kj = "#######0kj";
constexpr std::string_view grams = "#####0.0g";
constexpr std::string_view ofWhich = "(#####0.0g)";

// The number format of `row` (from 1); rows beyond the list take grams.
std::string_view rowPattern(std::int16_t layout, int row) {
    if (row == 1) return kcal;
    if (row == 2) return kj;
    if (layout == Layouts::Fulllist && (row == 5 || row == 7)) return ofWhich;
    return grams;
}

bool blank(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

std::string NutriBox::FormatValue(std::string_view text, int row) const {
    // A value beyond single precision is an overflow, as its conversion has always raised it:
    // nothing may print "Inf" or a figure of forty digits.
    const double value = leadingNumber(text);
    if (!(std::abs(value) <= std::numeric_limits<float>::max()))
        throw HostError(err::overflow, "Overflow");
    if (layout_ == Layouts::EU1169) {
        // The rows without fibre; rows beyond them are grams declared as fat is.
        constexpr std::array<EuNutrient, 8> rows{EuNutrient::EnergyKj,     EuNutrient::EnergyKcal,
                                                 EuNutrient::Fat,          EuNutrient::Saturates,
                                                 EuNutrient::Carbohydrate, EuNutrient::Sugars,
                                                 EuNutrient::Protein,      EuNutrient::Salt};
        const auto i = static_cast<std::size_t>(std::max(row, 1) - 1);
        return EuNutritionTable::declare(i < rows.size() ? rows[i] : EuNutrient::Fat,
                                         std::max(0.0, value), decimalPoint());
    }
    if (layout_ != Layouts::ShortList && layout_ != Layouts::Fulllist) return {};
    // Rounded as entered, in its decimal form: through single precision 8.45 would be
    // 8.4499998 and print 8.4.
    return formatNumber(value, rowPattern(layout_, row), host().locale());
}

void NutriBox::setLayout(std::int16_t value) {
    // The EU table draws its own rules, around cells its texts keep clear of; the lists'
    // cells are the children's own frames.
    if ((layout_ == Layouts::EU1169) != (value == Layouts::EU1169))
        for (Element* c : std::initializer_list<Element*>{&title_, &typical_, &per100_, &perPack_,
                                                          &names_, &per100data_, &perpackdata_,
                                                          &perRI_, &ridata_, &footnote_})
            c->setBorderStyle(value == Layouts::EU1169 ? BorderStyles::bsNone
                                                       : BorderStyles::bsSingleline);
    layout_ = value;
    recordChange("Layout");
    LoadTexts();
    ReDraw();
}

void NutriBox::LoadTexts() {
    const bool refresh = AutoRefresh();
    storeAutoRefresh(false);
    guarded(host(), tagFor("LoadTexts"), [&] {
        if (layout_ == Layouts::EU1169) {
            loadEuTexts();
            storeAutoRefresh(refresh);
            return;
        }
        title_.ClearLines();
        title_.AddLine(host().stringResource(titleText));
        names_.ClearLines();
        std::span<const int> titles;
        if (layout_ == Layouts::Fulllist) titles = fullListTitles;
        if (layout_ == Layouts::ShortList) titles = shortListTitles;
        for (const int id : titles) names_.AddLine(id == noTitle ? "" : host().stringResource(id));
        perPack_.setText(host().stringResource(perPackText));
        per100_.setText(host().stringResource(per100Text));
        typical_.setText(host().stringResource(typicalText));
        per100data_.ClearLines();
        perpackdata_.ClearLines();
        // Sample values, 11.1 times the row number; the last row's number is raised by 10000
        // so that a panel still showing samples stands out.
        const int rows = static_cast<int>(titles.size());
        for (int i = 1; i <= rows; ++i) {
            const int n = i == rows ? i + 10000 : i;
            const double x = n * 10 + n + n / 10.0;
            std::string sample = FormatValue(numberText(x), n);
            Add100Data(sample, false);
            AddPackData(sample, false);
        }
        // Values the host gave stay across a change of layout.
        if (nutrients_) fillListFromNutrients(*nutrients_);
        storeAutoRefresh(refresh);
    });
}

bool NutriBox::addData(NLineBox& column, std::string& theString, std::optional<bool> doformat) {
    // Failures reach the caller (an overflow above all), so a label file with them is refused.
    if (doformat.value_or(false)) theString = FormatValue(theString, column.LineCount() + 1);
    column.AddLine(theString);
    if (!blank(theString)) hasData_ = true;
    markStaleAndRedraw();
    ReDraw();
    return false;
}

bool NutriBox::Add100Data(std::string& theString, std::optional<bool> doformat) {
    return addData(per100data_, theString, doformat);
}

bool NutriBox::AddPackData(std::string& theString, std::optional<bool> doformat) {
    return addData(perpackdata_, theString, doformat);
}

bool NutriBox::AddLineTitle(std::string& theString, std::optional<bool>) {
    names_.AddLine(theString);
    markStaleAndRedraw();
    return false;
}

void NutriBox::ClearLines() {
    hasData_ = false;
    per100data_.ClearLines();
    perpackdata_.ClearLines();
    // The EU layout's %RI column belongs to the values too: kept, it would print the samples'
    // percentages beside the host's values.
    ridata_.ClearLines();
    ReDraw();
}

} // namespace bw

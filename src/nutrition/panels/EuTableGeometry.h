#pragma once
// The geometry of the EU nutrition table (NutriBox's EU1169 layout): a title, a header row,
// four columns (names, per 100 g, per portion, %RI) and a footnote across the whole width.
// Laid out in reading coordinates and then turned with the panel's orientation. Neighbouring
// cells overlap by 15 twips so that their border lines coincide. Pure computation.

#include "nutrition/panels/NutriGeometry.h"

#include <array>
#include <cstdint>

namespace bw {

enum class EuCell {
    Title,
    Names,
    Per100,
    PerPortion,
    PerRI,
    NamesData,
    Data100,
    DataPortion,
    DataRI,
    Footnote
};
inline constexpr std::size_t euCellCount = 10;

struct EuTableInput {
    double width = 0; // the control's width and height, twips
    double height = 0;
    int rows = 0;
    int titleLines = 1;
    bool portion = true;   // the per-portion and %RI columns and the footnote are there
    int footnoteLines = 1; // the reference intake, and the number of portions when given
    // Longest lines of the four columns at their current font.
    std::int32_t longestNames = 0;
    std::int32_t longest100 = 0;
    std::int32_t longestPortion = 0;
    std::int32_t longestRI = 0;
    std::int16_t orientation = 0;
};

struct EuTableGeometry {
    static constexpr double overlap = 15;
    // The cells, their rules on their edges.
    std::array<CellFrame, euCellCount> cells{};
    // Where each cell's text goes: inside its cell, clear of the rules left and right.
    std::array<CellFrame, euCellCount> texts{};
    CellFrame& operator[](EuCell c) { return cells[static_cast<std::size_t>(c)]; }
    const CellFrame& operator[](EuCell c) const { return cells[static_cast<std::size_t>(c)]; }
};

EuTableGeometry layOutEuTable(const EuTableInput& in);

} // namespace bw

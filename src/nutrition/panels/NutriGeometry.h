#pragma once
// The geometry of the typical-values table: from the panel's size, its row and title counts
// and the widths of its three columns' longest lines, the boxes of its seven cells in one of
// four orientations. Neighbouring cells overlap by 15 twips so that their border lines
// coincide. A plain computation over frames, so the table's geometry can be checked without
// any element around it.
//
// Each cell has a frame (its box inside the panel, as the container holds it) and its own
// PWidth/PHeight; setting PWidth or PHeight also sets the frame's size, setting a frame size
// leaves them alone. Steps that use a frame size read it as an earlier step left it.

#include <array>
#include <cstdint>

namespace bw {

enum class NutriCell { Title, typical, Per100, PerPack, NLineBox, per100data, perpackdata };
inline constexpr std::size_t nutriCellCount = 7;

struct CellFrame {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::int32_t pWidth = 0;
    std::int32_t pHeight = 0;
    bool pWidthSet = false; // whether this layout set PWidth / PHeight
    bool pHeightSet = false;

    void setPWidth(std::int32_t v) {
        pWidth = v;
        width = v;
        pWidthSet = true;
    }
    void setPHeight(std::int32_t v) {
        pHeight = v;
        height = v;
        pHeightSet = true;
    }
    // The far edges less the overlap: where the next cell starts.
    double right() const;
    double bottom() const;
};

struct NutriGeometryInput {
    double width = 0;              // W, twips
    double height = 0;             // H
    int rowTitles = 0;             // R
    int titleLines = 0;            // T
    std::int32_t longestTitle = 0; // L
    std::int32_t longestPack = 0;  // LongestLine of the per-pack column
    std::int32_t longest100 = 0;   // LongestLine of the per-100 g column
    std::int16_t orientation = 0;
};

struct NutriGeometry {
    static constexpr double overlap = 15; // O

    float pitch = 0;
    float head = 0;
    std::array<CellFrame, nutriCellCount> cells{};

    CellFrame& operator[](NutriCell c) { return cells[static_cast<std::size_t>(c)]; }
    const CellFrame& operator[](NutriCell c) const { return cells[static_cast<std::size_t>(c)]; }
};

// Lays the cells out, starting from their frames as `previous` holds them (an orientation
// outside 0 to 3 keeps their positions).
NutriGeometry layOutNutriTable(const NutriGeometryInput& in,
                               const std::array<CellFrame, nutriCellCount>& previous);

} // namespace bw

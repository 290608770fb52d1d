/*
 * Computes the seven cell frames of the typical-values table from the panel size, row and title
 * counts and the longest line of each column. layOutNutriTable starts from the previous frames and
 * clears their PWidth/PHeight flags. It derives the pack and per-100 widths, using a fifth of the
 * longest title when one is unknown. It then sizes the cells across (Normal, UpSideDown) or along
 * (the other orientations), and places them. Sizing must come first, because placement reads
 * right() and bottom(), which come from the sizes.
 */
#include "nutrition/panels/NutriGeometry.h"

#include "framework/base/Rounding.h"
#include "framework/element/ElementEnums.h"

namespace bw {

// For example, left 0 and width 1000 give 985: the next cell starts 15 twips inside this one so
// that the two borders coincide.
double CellFrame::right() const {
    return left + width - NutriGeometry::overlap;
}

double CellFrame::bottom() const {
    return top + height - NutriGeometry::overlap;
}

namespace {

using C = NutriCell;
constexpr double O = NutriGeometry::overlap;

// Whole twips: the nearest integer, halves to even.
std::int32_t whole(double v) {
    return roundToInt(v);
}

// The share of the table's width (or height, turned) that the per-pack column gets.
std::int32_t packShare(double along, float S, std::int32_t P) {
    // S is 0 only when every longest-line width is 0; the pack column then takes a fifth, e.g.
    // 5000 gives 1000.
    if (S <= 0) return whole(along * 0.2);
    // The pack column's part of the total, P/S; e.g. along 6000, S 5000 (L 3000, P 1000, Cw 1000)
    // gives 6000/5000·1000 = 1200.
    return whole(static_cast<float>(along / S) * static_cast<double>(P));
}

void sizeAcross(NutriGeometry& g, const NutriGeometryInput& in, float S, std::int32_t P) {
    const double W = in.width, H = in.height;
    const int R = in.rowTitles, T = in.titleLines;
    // Row pitch: the height less eight overlaps, shared by R rows, the heading row and T title
    // lines; e.g. H 4000, R 5, T 1 gives (4000−120)/7 ≈ 554.29.
    g.pitch = R == 0 ? static_cast<float>(H / 8) : static_cast<float>((H - 8 * O) / (R + 1 + T));
    g.head = 1.5f * g.pitch;
    if (g.head > H) g.head = static_cast<float>(H / 2);
    // With head ≈ 831.43 and T 1, the title is 831.43 + 30 → 861 twips.
    g[C::Title].setPHeight(whole(T * double(g.head) + 2 * O));
    for (C c : {C::PerPack, C::Per100, C::typical}) g[c].setPHeight(whole(g.head));
    // The name and data boxes take the remaining height (4000 − 861 − 831.43 + 30 ≈ 2337.57). Only
    // the frame is set; PHeight stays as before.
    g[C::NLineBox].height = H - (g[C::Title].height + g.head) + 2 * O;
    g[C::perpackdata].height = g[C::per100data].height = g[C::NLineBox].height;
    g[C::Title].setPWidth(whole(W));
    g[C::PerPack].setPWidth(packShare(g[C::Title].width, S, P));
    // Only the frame widens by O; PerPack's PWidth stays at its share.
    g[C::PerPack].width += O;
    // These take PWidth, so their frame widths do not include the O added to PerPack.
    for (C c : {C::Per100, C::perpackdata, C::per100data}) g[c].setPWidth(g[C::PerPack].pWidth);
    // E.g. W 6000 with a pack share of 1200 gives 6000 − 2400 + 30 = 3630.
    g[C::NLineBox].setPWidth(g[C::Title].pWidth - 2 * g[C::PerPack].pWidth + whole(2 * O));
    g[C::typical].setPWidth(g[C::NLineBox].pWidth);
}

// down, Up and any other value: the same with the axes exchanged, and no limit on the head.
void sizeAlong(NutriGeometry& g, const NutriGeometryInput& in, float S, std::int32_t P) {
    const double W = in.width, H = in.height;
    const int R = in.rowTitles, T = in.titleLines;
    g.pitch = R == 0 ? static_cast<float>(W / 8) : static_cast<float>((W - 8 * O) / (R + 1 + T));
    g.head = 1.5f * g.pitch;
    g[C::Title].setPWidth(whole(T * double(g.head) + 2 * O));
    for (C c : {C::PerPack, C::Per100, C::typical}) g[c].setPWidth(whole(g.head));
    g[C::NLineBox].width = W - (g[C::Title].width + g.head) + 2 * O;
    g[C::per100data].width = g[C::perpackdata].width = g[C::NLineBox].width;
    g[C::Title].setPHeight(whole(H));
    g[C::PerPack].setPHeight(packShare(g[C::Title].height, S, P));
    g[C::PerPack].height += O;
    // Unlike sizeAcross, Per100 takes PerPack's frame height, which includes the added O: a share
    // of 1200 gives 1215.
    g[C::Per100].setPHeight(whole(g[C::PerPack].height));
    // E.g. title height 6000 gives 6000 − 2·1215 + 30 = 3600.
    g[C::typical].setPHeight(whole(g[C::Title].height - 2 * g[C::PerPack].height + 2 * O));
    g[C::NLineBox].height = g[C::typical].height;
    g[C::perpackdata].height = g[C::per100data].height = g[C::PerPack].height;
}

// Each position reads only frames placed before it in the list, in the order given.
void place(NutriGeometry& g, const NutriGeometryInput& in) {
    auto& title = g[C::Title];
    auto& typical = g[C::typical];
    auto& per100 = g[C::Per100];
    auto& perPack = g[C::PerPack];
    auto& names = g[C::NLineBox];
    auto& data100 = g[C::per100data];
    auto& dataPack = g[C::perpackdata];
    const double W = in.width, H = in.height;
    switch (in.orientation) {
    // Title on top, then the heading row, then the data row, with the columns typical, per-100 and
    // per-pack running left to right.
    case orientations::Normal:
        title.left = title.top = 0;
        typical.top = per100.top = perPack.top = title.bottom();
        names.top = data100.top = dataPack.top = typical.bottom();
        typical.left = 0;
        per100.left = typical.right();
        perPack.left = per100.right();
        names.left = 0;
        data100.left = per100.left;
        dataPack.left = perPack.left;
        break;
    // The name and data cells stand at the left, the headings to their right, and the title at the
    // far right; typical, per-100 and per-pack stack downwards.
    case orientations::down:
        title.top = typical.top = names.top = 0;
        per100.top = typical.bottom();
        data100.top = typical.bottom();
        perPack.top = per100.bottom();
        dataPack.top = per100.bottom();
        names.left = data100.left = dataPack.left = 0;
        typical.left = per100.left = perPack.left = names.right();
        title.left = typical.right();
        break;
    // The mirror of Normal: the data row at the top with per-pack on the left, the names at the
    // right edge, and the title flush with the bottom.
    case orientations::UpSideDown:
        names.top = 0;
        typical.top = names.bottom();
        title.top = H - title.height;
        per100.top = perPack.top = names.bottom();
        data100.top = dataPack.top = 0;
        dataPack.left = 0;
        data100.left = dataPack.right();
        names.left = W - names.width;
        per100.left = data100.left;
        perPack.left = 0;
        typical.left = names.left;
        title.left = 0;
        break;
    // Title at the left; per-pack, per-100 and typical stack downwards beside it, with their data
    // columns to the right.
    case orientations::Up:
        title.left = title.top = 0;
        perPack.top = dataPack.top = 0;
        per100.top = data100.top = perPack.bottom();
        typical.top = names.top = per100.bottom();
        typical.left = perPack.left = per100.left = title.right();
        names.left = data100.left = dataPack.left = typical.right();
        break;
    // Positions keep what the previous frames held.
    default:
        break;
    }
}

} // namespace

NutriGeometry layOutNutriTable(const NutriGeometryInput& in,
                               const std::array<CellFrame, nutriCellCount>& previous) {
    NutriGeometry g;
    g.cells = previous;
    // Sizes and positions carry over from previous, but after this call the flags show only what
    // this layout set.
    for (CellFrame& c : g.cells) c.pWidthSet = c.pHeightSet = false;
    const std::int32_t L = in.longestTitle;
    // A per-pack width below 1 means unknown: a fifth of the title width stands in, e.g. L 3000
    // gives 600.
    const std::int32_t P = in.longestPack >= 1 ? in.longestPack : whole(L * 0.2);
    const std::int32_t Cw = in.longest100 >= 1 ? in.longest100 : whole(L * 0.2);
    const float S = static_cast<float>(P) + static_cast<float>(Cw) + static_cast<float>(L);
    if (in.orientation == orientations::Normal || in.orientation == orientations::UpSideDown)
        sizeAcross(g, in, S, P);
    else
        sizeAlong(g, in, S, P);
    place(g, in);
    return g;
}

} // namespace bw

#include "nutrition/panels/NutriGeometry.h"

#include "framework/element/ElementEnums.h"
#include "nutrition/panels/EuTableGeometry.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace bw;
using C = NutriCell;

namespace {

NutriGeometry layOut(double w, double h, int rows, std::int16_t orientation, int L = 2000,
                     int P = 600, int Cw = 600) {
    NutriGeometryInput in{w, h, rows, 1, L, P, Cw, orientation};
    return layOutNutriTable(in, {});
}

} // namespace

// A 4000 x 3000 twip table of nine rows, the longest row title 2000 twips, both values 600.
TEST(NutriGeometry, TheWorkedExample) {
    const NutriGeometry g = layOut(4000, 3000, 9, orientations::Normal);
    EXPECT_NEAR(g.pitch, 261.8, 0.05); // (3000 - 120) / 11
    EXPECT_NEAR(g.head, 392.7, 0.05);
    EXPECT_EQ(g[C::Title].pHeight, 423);
    for (C c : {C::typical, C::Per100, C::PerPack}) EXPECT_EQ(g[c].pHeight, 393);
    for (C c : {C::NLineBox, C::per100data, C::perpackdata}) EXPECT_NEAR(g[c].height, 2214.3, 0.05);
    EXPECT_EQ(g[C::PerPack].pWidth, 750); // 4000 / 3200 x 600
    EXPECT_EQ(g[C::PerPack].width, 765);
    for (C c : {C::Per100, C::perpackdata, C::per100data}) EXPECT_EQ(g[c].pWidth, 750);
    for (C c : {C::NLineBox, C::typical}) EXPECT_EQ(g[c].pWidth, 2530);
    for (C c : {C::typical, C::Per100, C::PerPack}) EXPECT_EQ(g[c].top, 408);
    for (C c : {C::NLineBox, C::per100data, C::perpackdata}) EXPECT_EQ(g[c].top, 786);
    EXPECT_EQ(g[C::Per100].left, 2515);
    EXPECT_EQ(g[C::PerPack].left, 3250);
    EXPECT_EQ(g[C::per100data].left, 2515);
    EXPECT_EQ(g[C::perpackdata].left, 3250);
}

TEST(NutriGeometry, EmptyColumnsAndShortPanelsKeepTheirShares) {
    // No row titles: the pitch is an eighth of the height.
    EXPECT_FLOAT_EQ(layOut(4000, 3000, 0, orientations::Normal).pitch, 375);
    // Empty value columns get a fifth of the longest title each: 400 of 2800.
    EXPECT_EQ(layOut(4000, 3000, 9, orientations::Normal, 2000, 0, 0)[C::PerPack].pWidth, 571);
    // Sideways, the pitch follows the width.
    EXPECT_FLOAT_EQ(layOut(800, 4000, 0, orientations::down).head, 150);
    // A panel lower than its eight overlaps has no pitch to share.
    EXPECT_LT(layOut(4000, 100, 9, orientations::Normal).pitch, 0);
}

// In every orientation the cells tile the panel as they print (at their print size where the
// layout set one): each inside it, no two overlapping by more than their border.
TEST(NutriGeometry, EveryOrientationTilesThePanel) {
    const double W = 4000, H = 3000;
    for (std::int16_t o :
         {orientations::Normal, orientations::down, orientations::UpSideDown, orientations::Up}) {
        const bool sideways = o == orientations::down || o == orientations::Up;
        const NutriGeometry g =
            sideways ? layOut(H, W, 9, o) : layOut(W, H, 9, o); // a turned panel, turned back
        const double w = sideways ? H : W, h = sideways ? W : H;
        double area = 0;
        std::array<CellFrame, nutriCellCount> printed = g.cells;
        for (CellFrame& c : printed) {
            if (c.pWidthSet) c.width = c.pWidth;
            if (c.pHeightSet) c.height = c.pHeight;
        }
        for (std::size_t i = 0; i < nutriCellCount; ++i) {
            const CellFrame& a = printed[i];
            EXPECT_GE(a.left, 0) << o << " cell " << i;
            EXPECT_GE(a.top, 0) << o << " cell " << i;
            EXPECT_LE(a.left + a.width, w + 0.5) << o << " cell " << i;
            EXPECT_LE(a.top + a.height, h + 0.5) << o << " cell " << i;
            area += a.width * a.height;
            for (std::size_t j = i + 1; j < nutriCellCount; ++j) {
                const CellFrame& b = printed[j];
                const double ox =
                    std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
                const double oy =
                    std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
                EXPECT_FALSE(ox > 15.5 && oy > 15.5) << o << " cells " << i << " and " << j;
            }
        }
        EXPECT_GT(area, 0.97 * w * h) << o; // nothing left uncovered but the overlaps
    }
}

TEST(EuTableGeometry, EveryCellStaysInsideThePanelInEachOrientation) {
    for (std::int16_t o = 0; o <= 3; ++o) {
        EuTableInput in;
        in.width = o % 2 ? 3000 : 4000;
        in.height = o % 2 ? 4000 : 3000;
        in.rows = 9;
        in.longestNames = 2000;
        in.longest100 = 800;
        in.longestPortion = 800;
        in.longestRI = 400;
        in.orientation = o;
        const EuTableGeometry g = layOutEuTable(in);
        for (const CellFrame& f : g.cells) {
            EXPECT_GE(f.left, -0.5) << o;
            EXPECT_GE(f.top, -0.5) << o;
            EXPECT_LE(f.left + f.width, in.width + 0.5) << o;
            EXPECT_LE(f.top + f.height, in.height + 0.5) << o;
        }
        // The title runs along the reading direction, across the whole panel.
        const CellFrame& title = g[EuCell::Title];
        EXPECT_DOUBLE_EQ(o % 2 ? title.height : title.width, 4000) << o;
        // The columns follow one another along the text: names, per 100 g, portion, %RI.
        const auto along = [&](EuCell c) {
            const CellFrame& f = g[c];
            switch (o) {
            case 0:
                return f.left;
            case 1:
                return f.top;
            case 2:
                return -f.left;
            default:
                return -f.top;
            }
        };
        EXPECT_LT(along(EuCell::NamesData), along(EuCell::Data100)) << o;
        EXPECT_LT(along(EuCell::Data100), along(EuCell::DataPortion)) << o;
        EXPECT_LT(along(EuCell::DataPortion), along(EuCell::DataRI)) << o;
    }
    // Without a portion the portion and %RI columns take no room.
    EuTableInput in{4000, 3000, 8, 1, false, 2000, 800, 0, 0, 0};
    const EuTableGeometry g = layOutEuTable(in);
    EXPECT_EQ(g[EuCell::DataRI].pWidth, 0);
    EXPECT_NEAR(g[EuCell::Data100].left + g[EuCell::Data100].width, 4000, 0.5);
}

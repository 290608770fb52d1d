#include "nutrition/panels/EuTableGeometry.h"

#include "framework/base/Rounding.h"
#include "framework/element/ElementEnums.h"

#include <algorithm>

namespace bw {

namespace {

using C = EuCell;
constexpr double O = EuTableGeometry::overlap;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// A box in reading coordinates (x along the text) as a frame in the panel: turned a quarter
// clockwise for `down`, half for `UpSideDown`, a quarter anticlockwise for `Up`.
CellFrame turned(const Box& b, double readingW, double readingH, std::int16_t orientation) {
    CellFrame f;
    switch (orientation) {
    case orientations::down:
        f.left = readingH - (b.y + b.h), f.top = b.x, f.width = b.h, f.height = b.w;
        break;
    case orientations::UpSideDown:
        f.left = readingW - (b.x + b.w), f.top = readingH - (b.y + b.h), f.width = b.w,
        f.height = b.h;
        break;
    case orientations::Up:
        f.left = b.y, f.top = readingW - (b.x + b.w), f.width = b.h, f.height = b.w;
        break;
    default:
        f.left = b.x, f.top = b.y, f.width = b.w, f.height = b.h;
        break;
    }
    f.setPWidth(roundToInt(f.width));
    f.setPHeight(roundToInt(f.height));
    return f;
}

} // namespace

EuTableGeometry layOutEuTable(const EuTableInput& in) {
    const bool turnedAQuarter =
        in.orientation == orientations::down || in.orientation == orientations::Up;
    const double W = turnedAQuarter ? in.height : in.width;
    const double H = turnedAQuarter ? in.width : in.height;
    const int footLines = in.portion ? std::max(1, in.footnoteLines) : 0;
    // One pitch per row; the title and header take one and a half, the footnote one.
    const double pitch =
        in.rows == 0 ? H / 8 : (H - 8 * O) / (in.rows + 1.5 * (1 + in.titleLines) + footLines);
    const double head = 1.5 * pitch;
    const double titleH = in.titleLines * head + 2 * O;
    const double footH = footLines * pitch;

    // Each value column gets its longest line's share, at least a quarter of the names';
    // the names take the rest.
    const double L = std::max<double>(in.longestNames, 1);
    const double floor = 0.25 * L;
    const double c100 = std::max<double>(in.longest100, floor);
    const double cPortion = in.portion ? std::max<double>(in.longestPortion, floor) : 0;
    const double cRI = in.portion ? std::max<double>(in.longestRI, floor) : 0;
    const double S = L + c100 + cPortion + cRI;
    const double w100 = W * c100 / S, wPortion = W * cPortion / S, wRI = W * cRI / S;
    const double wNames = W - w100 - wPortion - wRI;

    const double headTop = titleH - O;
    const double dataTop = headTop + head;
    const double footTop = H - footH;
    const double dataH = footTop - dataTop + (in.portion ? O : 0);
    const double x100 = wNames - O, xPortion = x100 + w100, xRI = xPortion + wPortion;

    std::array<Box, euCellCount> boxes{};
    boxes[static_cast<std::size_t>(C::Title)] = {0, 0, W, titleH};
    boxes[static_cast<std::size_t>(C::Names)] = {0, headTop, wNames, head + O};
    boxes[static_cast<std::size_t>(C::Per100)] = {x100, headTop, w100 + O, head + O};
    boxes[static_cast<std::size_t>(C::PerPortion)] = {xPortion, headTop, wPortion + O, head + O};
    boxes[static_cast<std::size_t>(C::PerRI)] = {xRI, headTop, wRI + O, head + O};
    boxes[static_cast<std::size_t>(C::NamesData)] = {0, dataTop, wNames, dataH};
    boxes[static_cast<std::size_t>(C::Data100)] = {x100, dataTop, w100 + O, dataH};
    boxes[static_cast<std::size_t>(C::DataPortion)] = {xPortion, dataTop, wPortion + O, dataH};
    boxes[static_cast<std::size_t>(C::DataRI)] = {xRI, dataTop, wRI + O, dataH};
    boxes[static_cast<std::size_t>(C::Footnote)] = {0, footTop, W, footH};
    if (!in.portion)
        for (C c : {C::PerPortion, C::PerRI, C::DataPortion, C::DataRI})
            boxes[static_cast<std::size_t>(c)].w = 0;

    EuTableGeometry g;
    // A fifth of a row's pitch between a text and the rules beside it.
    const double pad = 0.2 * pitch;
    for (std::size_t i = 0; i < euCellCount; ++i) {
        g.cells[i] = turned(boxes[i], W, H, in.orientation);
        Box text = boxes[i];
        const double inset = std::min(pad + O, text.w / 4);
        text.x += inset;
        text.w = std::max(0.0, text.w - 2 * inset);
        g.texts[i] = turned(text, W, H, in.orientation);
    }
    return g;
}

} // namespace bw

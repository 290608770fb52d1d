// NutriBox: the table's layout, the harmonised column fonts, the frame and the printing.

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedOriginShift.h"
#include "framework/gdi/ScopedSelect.h"
#include "framework/gdi/UniqueGdiObject.h"
#include "nutrition/panels/NutriBox.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

using C = NutriCell;

// The panel's size is its print size for one print, and the control's again afterwards.
class PrintSize {
public:
    // While this object lives, panelWidth and panelHeight return w and h instead of the window's
    // twips, so a reformat lays the table out at its print size.
    PrintSize(std::optional<std::pair<double, double>>& size, double w, double h) : size_(size) {
        size_ = std::pair{w, h};
    }
    // Resetting on destruction gives the window's size back to the panel even when LPrint's body
    // is left by an exception, since the object sits on that body's stack.
    ~PrintSize() { size_.reset(); }
    // Copies are refused so that only one object resets the shared optional.
    PrintSize(const PrintSize&) = delete;
    PrintSize& operator=(const PrintSize&) = delete;

private:
    std::optional<std::pair<double, double>>& size_;
};

// Rounds a twip measure and clamps it at zero; for example, -3.4 gives 0, so no frame is resized
// to a negative size.
std::int32_t nonNegative(double twips) {
    return std::max(0, roundToInt(twips));
}

} // namespace

// During a print the print size wins; at all other times the size is the window's own, in twips.
double NutriBox::panelWidth() const {
    return printSize_ ? printSize_->first : window().widthTwips();
}

double NutriBox::panelHeight() const {
    return printSize_ ? printSize_->second : window().heightTwips();
}

// The device context is unused: this is a screen layout, so children keep their own AutoRefresh.
void NutriBox::ReFormat(HDC) {
    reformat(false);
}

// Returns whether a layout happened; the EU layout has its own geometry and its own RI and
// footnote cells.
bool NutriBox::reformat(bool printing) {
    if (layout_ == Layouts::EU1169) return reformatEu(printing);
    // The panel's AutoRefresh is read before the children are switched off, so it can be restored
    // once they are fitted.
    const bool refresh = AutoRefresh();
    setChildrenAutoRefresh(false);
    for (NLineBox* c : {&names_, &perpackdata_, &per100data_}) {
        c->setFontMaximum(fontMaximum_);
        c->setFontMinimum(fontMinimum_);
    }
    for (AutoText* c : {&typical_, &perPack_, &per100_}) {
        c->setFontMaximum(fontMaximum_);
        c->setFontMinimum(fontMinimum_);
    }
    // Line heights fixed by the last harmonising are cleared, so each column measures its own
    // pitch before HarmoniseFonts picks the smallest.
    for (NLineBox* c : {&names_, &perpackdata_, &per100data_}) c->setFixLineHeight(0);

    const double W = panelWidth();
    const double H = panelHeight();
    // Nothing to lay out in an empty panel; the children wait for the next layout.
    laidOut_ = W > 0 && H > 0;
    if (!laidOut_) return false;

    NutriGeometryInput in;
    in.width = W;
    in.height = H;
    in.rowTitles = names_.LineCount();
    in.titleLines = title_.LineCount();
    in.longestTitle = names_.LongestLine();
    in.longestPack = perpackdata_.LongestLine();
    in.longest100 = per100data_.LongestLine();
    in.orientation = orientation();
    // The previous frames go in and the computed cells replace them, so the next layout starts
    // from these.
    geometry_ = layOutNutriTable(in, frames_);
    frames_ = geometry_.cells;
    applyGeometry();

    // A print fits the children whatever AutoRefresh says, so that the columns are measured
    // before their fonts are harmonised.
    setChildrenAutoRefresh(printing || refresh);
    HarmoniseFonts();
    return true;
}

// All cells are sized, but the print sizes only where the geometry flags them; line boxes resize
// their frame, other children resize their window.
void NutriBox::applyGeometry() {
    for (std::size_t i = 0; i < nutriCellCount; ++i) {
        const auto cell = static_cast<C>(i);
        const CellFrame& f = frames_[i];
        Element& c = child(cell);
        if (f.pWidthSet) c.setPWidth(std::max(0, f.pWidth));
        if (f.pHeightSet) c.setPHeight(std::max(0, f.pHeight));
        if (auto* box = dynamic_cast<NLineBox*>(&c))
            box->resizeFrame(nonNegative(f.width), nonNegative(f.height));
        else
            c.window().resize(nonNegative(f.width), nonNegative(f.height));
    }
    for (C cell : {C::Title, C::PerPack, C::Per100, C::NLineBox, C::perpackdata, C::per100data,
                   C::typical}) {
        // Only these seven cells are placed; their positions come from the same frames that sized
        // them.
        child(cell).setPLeft(roundToInt(frames_[index(cell)].left));
        child(cell).setPTop(roundToInt(frames_[index(cell)].top));
    }
}

// The three columns get one font size and one line pitch, so that their rows line up; the
// headers share a cap that the title never goes below.
void NutriBox::HarmoniseFonts() {
    // The columns share the smallest text height, truncated; for example, 9.7, 8.2 and 10 give 8
    // pt to all three. A height of 0 becomes 1.
    setChildrenAutoRefresh(false);
    float size =
        std::min({names_.TextHeight(), per100data_.TextHeight(), perpackdata_.TextHeight()});
    if (size == 0) size = 1;
    const auto points =
        static_cast<std::int16_t>(std::clamp(std::trunc(size), -32768.0f, 32767.0f));
    // The smallest line pitch, truncated, is fixed on every column, so row n of one column sits
    // beside row n of the others.
    const float line = std::trunc(
        std::min({names_.linespace(), per100data_.linespace(), perpackdata_.linespace()}));
    for (NLineBox* c : {&per100data_, &perpackdata_, &names_}) c->setFixLineHeight(line);
    for (NLineBox* c : {&names_, &per100data_, &perpackdata_}) {
        c->setFontMaximum(points);
        c->setFontMinimum(points);
    }
    // The header cap is the smaller of the two column headers, raised to the typical header's size
    // when that is larger; for example, 7, 9 and typical 10 give 10.
    double header = std::min(perPack_.Font().size, per100_.Font().size);
    if (typical_.Font().size > header) header = typical_.Font().size;
    if (header == 0) header = 1;
    const auto headerPoints =
        static_cast<std::int16_t>(std::clamp(roundToInt(header), -32768, 32767));
    for (AutoText* c : {&typical_, &per100_, &perPack_}) c->setFontMaximum(headerPoints);
    title_.setFontMinimum(headerPoints);
    for (Element* c : std::initializer_list<Element*>{&names_, &per100data_, &perpackdata_, &title_,
                                                      &typical_, &per100_, &perPack_})
        c->setAutoRefresh(true);
}

// The panel is filled first with a pen of the back colour, then outlined. A focused panel is
// dotted, a selected one is dashed, and without a border the outline takes the back colour.
void NutriBox::drawTableFrame(HDC hdc) const {
    const int W = roundToInt(panelWidth());
    const int H = roundToInt(panelHeight());
    const COLORREF back = static_cast<COLORREF>(BackColor());
    const COLORREF text = static_cast<COLORREF>(TextColor());
    int style = PS_SOLID;
    COLORREF colour = text;
    if (focus_)
        style = IsSelected() ? PS_DASHDOT : PS_DOT;
    else if (IsSelected())
        style = PS_DASH;
    else if (BorderStyle() == BorderStyles::bsNone)
        colour = back;
    // The back-colour brush stays selected for both rectangles, so the second one also paints the
    // interior.
    const ScopedSelect brush(hdc, UniqueGdiObject(gdi::CreateSolidBrush(back)));
    {
        const ScopedSelect fill(hdc, UniqueGdiObject(gdi::CreatePen(PS_SOLID, 1, back)));
        gdi::Rectangle(hdc, 0, 0, W, H);
    }
    const ScopedSelect pen(hdc, UniqueGdiObject(gdi::CreatePen(style, 1, colour)));
    gdi::Rectangle(hdc, 0, 0, W, H);
}

// The EU table's rules, over the cells' backgrounds: every cell's edges, its text inside them.
void NutriBox::drawEuRules(HDC hdc) const {
    // Before the first EU layout there is no geometry to draw.
    if (layout_ != Layouts::EU1169 || !laidOut_) return;
    const COLORREF text = static_cast<COLORREF>(TextColor());
    const ScopedSelect hollow(hdc, gdi::GetStockObject(HOLLOW_BRUSH));
    // PS_INSIDEFRAME keeps each rule inside its cell's rectangle, whatever the border width.
    const ScopedSelect rules(hdc,
                             UniqueGdiObject(gdi::CreatePen(PS_INSIDEFRAME, borderWidth(), text)));
    for (const CellFrame& f : euGeometry_.cells) {
        // Cells with no width or height draw no rule.
        if (f.width <= 0 || f.height <= 0) continue;
        gdi::Rectangle(hdc, roundToInt(f.left), roundToInt(f.top), roundToInt(f.left + f.width),
                       roundToInt(f.top + f.height));
    }
}

// A stale layout is redone only when AutoRefresh is on; the EU rules are drawn after the frame so
// that they lie over its fill.
void NutriBox::ReDraw() {
    guarded(host(), tagFor("ReDraw"), [&] {
        if (!AutoRefresh()) return;
        if (layoutStale()) {
            reformat(false);
            clearLayoutStale();
        }
        drawTableFrame(window().hdc());
        drawEuRules(window().hdc());
    });
}

void NutriBox::LPrint(HDC hdc) {
    guarded(host(), tagFor("LPrint"), [&] {
        // A panel without values prints nothing, not even its frame.
        if (!hasData_) return;
        const PrintSize size(printSize_, PWidth(), PHeight());
        const bool laidOut = reformat(true);
        // The origin is shifted by the panel's negated position for the rest of the print, and the
        // children print inside that shift.
        const ScopedOriginShift shift(hdc, -std::int64_t{PLeft()}, -std::int64_t{PTop()});
        drawTableFrame(hdc);
        // When the print size is empty, only the frame prints.
        if (!laidOut) return;
        for (Element* c : std::initializer_list<Element*>{&title_, &typical_, &perPack_, &per100_,
                                                          &names_, &perpackdata_, &per100data_})
            c->LPrint(hdc);
        // The RI column and the footnote print only in the EU layout, and only when it declares a
        // portion.
        if (layout_ == Layouts::EU1169 && euPortion())
            for (Element* c : std::initializer_list<Element*>{&perRI_, &ridata_, &footnote_})
                c->LPrint(hdc);
        // The rules come last, over the children's backgrounds.
        drawEuRules(hdc);
    });
}

} // namespace bw

// RDI: the layout of the children, the frame and the printing.

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/ScopedOriginShift.h"
#include "nutrition/panels/RDI.h"

namespace bw {

namespace {

// The print geometry of a child: whole twips of its frame.
void applyFrame(Element& c, const RdiFrame& f, bool position) {
    const int w = std::max(0, roundToInt(f.width));
    const int h = std::max(0, roundToInt(f.height));
    c.setPHeight(h);
    c.setPWidth(w);
    if (auto* box = dynamic_cast<NLineBox*>(&c)) box->resizeFrame(w, h);
    if (!position) return;
    c.setPTop(roundToInt(f.top));
    c.setPLeft(roundToInt(f.left));
}

} // namespace

void RDI::Reformat(HDC) {
    reformat();
}

// A failure ends the layout where it happened and leaves it stale, so that the next ReDraw or
// LPrint lays out again. The log source is the one stored logs and their readers know.
void RDI::reformat() {
    guarded(host(), "NlineBox:Reformat", [&] {
        RdiLayoutInput in;
        in.extentX = static_cast<float>(WindowExtentX());
        in.extentY = static_cast<float>(WindowExtentY());
        in.border = BorderStyle() == BorderStyles::bsSingleline;
        in.orientation = orientation();
        in.colorTexts = colorTexts_;
        RdiFrames frames = frames_;
        const RdiLayout layout = layOutRdi(in, frames);
        layout_ = layout;
        if (layout.empty) {
            clearLayoutStale();
            return;
        }
        forEachChild([&](Element& c) { c.setAutoRefresh(false); });
        forEachChild([&](Element& c) { c.setOrientation(orientation()); });
        frames_ = frames;
        if (layout.placed) UpdateLozenges();
        for (std::size_t i = 0; i < lozengeCount; ++i) {
            applyFrame(*lozenge_[i], frames_.lozenge[i], layout.placed);
            applyFrame(*title_[i], frames_.title[i], layout.placed);
            applyFrame(*value_[i], frames_.value[i], layout.placed);
            applyFrame(*percent_[i], frames_.percent[i], layout.placed);
            applyFrame(*colorText_[i], frames_.colorText[i], layout.placed);
        }
        applyFrame(header_, frames_.header, layout.placed);
        applyFrame(footer_, frames_.footer, layout.placed);
        applyFrame(energyValues_, frames_.energyValues, layout.placed);
        // The children fit their texts now, so that the titles can take one size.
        forEachChild([&](Element& c) { c.setAutoRefresh(true); });
        HarmoniseTitles();
        clearLayoutStale();
    });
}

void RDI::drawPanelFrame(HDC hdc) {
    guarded(host(), "RDI:PrintText", [&] { SetUpArea(hdc, true, false); });
}

void RDI::ReDraw() {
    guarded(host(), tagFor("ReDraw"), [&] {
        if (!AutoRefresh()) return;
        if (layoutStale()) reformat();
        drawPanelFrame(window().hdc());
        raisePaint();
    });
}

void RDI::LPrint(HDC hdc) {
    reformat();
    const ScopedOriginShift shift(hdc, -std::int64_t{PLeft()}, -std::int64_t{PTop()});
    drawPanelFrame(hdc);
    for (std::size_t i = 0; i < lozengeCount; ++i) {
        lozenge_[i]->LPrint(hdc);
        title_[i]->LPrint(hdc);
        value_[i]->LPrint(hdc);
        percent_[i]->LPrint(hdc);
    }
    // The energy colour word lies under the energy lines and is never printed.
    if (colorTexts_)
        for (std::size_t i = 1; i < lozengeCount; ++i) colorText_[i]->LPrint(hdc);
    energyValues_.LPrint(hdc);
    header_.LPrint(hdc);
    footer_.LPrint(hdc);
}

} // namespace bw

// AutoText: the layout and the drawing, routed by content kind and orientation.

#include "framework/base/Rounding.h"
#include "framework/element/Orientation.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedOriginShift.h"
#include "framework/gdi/ScopedSelect.h"
#include "text/AllergenList.h"
#include "text/AutoText.h"
#include "text/StraightTextPainter.h"

namespace bw {

void AutoText::syncSettings() {
    settings_.orientation = orientation();
    settings_.bordered = BorderStyle() == BorderStyles::bsSingleline;
    settings_.borderWidth = borderWidth();
    settings_.textColor = static_cast<COLORREF>(TextColor());
    settings_.fontMinimum = fontSizes_.minimumTwips();
    settings_.fontMaximum = fontSizes_.maximumTwips();
    settings_.healthMark = contentKind_ == ATType::A_HealthMark;
}

void AutoText::PrepareLayout(HDC hdc) {
    if (Orientation(orientation()).isCurve())
        curveReformat(hdc);
    else
        reformat(hdc);
}

void AutoText::PrintContent(HDC hdc) {
    if (hasPicture() || contentKind_ == ATType::A_Graphic) {
        printGraphic(hdc);
        return;
    }
    // Curves draw their text whatever the content.
    if (Orientation(orientation()).isCurve()) {
        curvePrintText(hdc);
        return;
    }
    if (contentKind_ == ATType::A_PDF417) {
        printPDF417(hdc);
        return;
    }
    normalPrintText(hdc);
}

void AutoText::reformat(HDC hdc) {
    guarded(host(), tagFor("Reformat"), [&] {
        if (contentKind_ == ATType::A_Graphic) return;
        syncSettings();
        updateShownText();
        bool fitted = false;
        try {
            fitted = fitter_.reformat(hdc, area(), shownText_, layout_);
        } catch (const TextFitter::HealthMarkOverflow&) {
            // The health mark's geometry is a step of its own, logged under its own name.
            reportFailure(host(), tagFor("ReformatHealthMark"));
            return;
        }
        // The font keeps the fitted size, as the host's font object shows it.
        if (fitted)
            settings_.font.size = layout_.fittedHeight / double(FontSizeRange::twipsPerPoint);
    });
}

void AutoText::updateShownText() {
    shownFor_.reset();
    if (contentKind_ == ATType::A_PDF417) {
        shownText_ = displayText_;
        return;
    }
    if (hasDateTokens(displayText_)) {
        const CivilDate production = host().productionDate();
        shownText_ = expandDateTokens(displayText_, production).text;
        shownFor_ = production;
    } else {
        shownText_ = displayText_;
    }
    if (emphasiseAllergens_)
        shownText_ = AllergenList::standard().withWords(allergenWords_).emphasise(shownText_);
    settings_.marked = shownText_.find('^') != std::string::npos;
}

void AutoText::followClock() {
    guarded(host(), tagFor("followClock"), [&] {
        if (!shownFor_ || host().productionDate() == *shownFor_) return;
        markLayoutStale();
    });
}

void AutoText::normalPrintText(HDC hdc) {
    guarded(host(), tagFor("NormalPrintText"), [&] {
        syncSettings();
        const auto frame = [&] {
            SetUpArea(hdc, true, false);
            return inset();
        };
        StraightTextPainter painter(host(), hdc, settings_, layout_);
        if (contentKind_ != ATType::A_HealthMark || !layout_.healthMark.sized) {
            painter.paint(frame);
            return;
        }
        painter.paint(frame, [&] {
            PrintEllipse(hdc);
            return POINT{layout_.healthMarkX, layout_.healthMarkY};
        });
    });
}

} // namespace bw

namespace bw {

// The oval: filled with BackColor, its line's outer edge on (1, 1)-(Ew, Eh).
void AutoText::PrintEllipse(HDC hdc) {
    guarded(host(), tagFor("PrintEllipse"), [&] {
        const HealthMarkGeometry& g = layout_.healthMark;
        const ScopedSelect brush(
            hdc, UniqueGdiObject(gdi::CreateSolidBrush(static_cast<COLORREF>(BackColor()))));
        const ScopedSelect pen(hdc, UniqueGdiObject(gdi::CreatePen(
                                        PS_SOLID, g.lw, static_cast<COLORREF>(TextColor()))));
        const std::int64_t half = roundToInt(g.lw / 2.0);
        const ScopedOriginShift shift(hdc, -half, -half);
        gdi::Ellipse(hdc, 1, 1, g.ew - g.lw, g.eh - g.lw);
    });
}

} // namespace bw

#include "text/HMark.h"

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedOriginShift.h"
#include "framework/gdi/ScopedSelect.h"

#include <limits>

namespace bw {

namespace {

const ElementKeys hmarkKeys{.orientation = "Orientation",
                            .textColor = "TextColor",
                            .backColor = {}, // its load default differs: read by HMark itself
                            .borderStyle = "BorderStyle",
                            .borderStyleDefault = BorderStyles::bsNone,
                            .autoRefresh = "Autorefresh",
                            .autoRefreshRead = "Autorefresh",
                            .autoRefreshDefault = true,
                            .enabled = {},
                            .designmode = "designmode"};

const std::string newText = "HEALTH\r\nMARK";
constexpr std::int32_t white = 0xFFFFFF;
constexpr std::int32_t loadedBackColor = 0xC0C0C0;
constexpr std::int16_t largestPoints = 432;
constexpr std::int16_t loadedFontMaximum = 1000; // points; linea keeps it to 432
// Screen and printer fonts, scalable fonts only.
constexpr std::int32_t fontDialogFlags = 0x20003;

COLORREF colourOf(std::int32_t v) {
    return static_cast<COLORREF>(v);
}

} // namespace

HMark::HMark(HostServices& host) : Element("HMark", host, hmarkKeys), linea_(host) {
    linea_.setSite(ElementSite{.changes = nullptr, .events = this, .container = nullptr});
    linea_.setAutoRefresh(false);
    linea_.setBorderStyle(BorderStyles::bsNone);
    linea_.setText(newText);
    shareWithLinea();
}

// ---- Layout and drawing ------------------------------------------------------------------

void HMark::layOut(std::int32_t width, std::int32_t height) {
    shareWithLinea();
    const bool tall = orientation() == orientations::down || orientation() == orientations::Up;
    const HealthMarkGeometry g = healthMarkGeometry(width, height, tall, hmarkOvalLine);
    if (width == 0 || height == 0) return;
    oval_ = g;
    if (!g.sized) return;
    // The box is sized in single precision and placed by its unrounded size.
    const float boxWidth = tall ? float(g.boxWidth) : g.boxLength;
    const float boxHeight = tall ? g.boxLength : float(g.boxHeight);
    const float left = float(g.ew) / 2 - boxWidth / 2;
    const float top = float(g.eh) / 2 - boxHeight / 2;
    linea_.setPLeft(roundToInt(left));
    linea_.setPTop(roundToInt(top));
    linea_.setPWidth(roundToInt(boxWidth));
    linea_.setPHeight(roundToInt(boxHeight));
}

std::vector<Finding> HMark::ownFindings(HDC hdc) {
    if (PWidth() <= 0 || PHeight() <= 0) return {}; // nothing drawn; the sizes are checked
    layOut(PWidth(), PHeight());
    if (!oval_.sized) return {};
    return linea_.PrintFindings(hdc);
}

void HMark::drawFrameAndOval(HDC hdc, std::int32_t width, std::int32_t height) {
    const int mode = gdi::SetBkMode(hdc, TRANSPARENT);
    {
        const ScopedSelect brush(hdc, gdi::GetStockObject(WHITE_BRUSH));
        if (hasFocus()) {
            const ScopedSelect pen(
                hdc, UniqueGdiObject(gdi::CreatePen(PS_DOT, 1, colourOf(TextColor()))));
            gdi::Rectangle(hdc, 0, 0, width, height);
        } else if (BorderStyle() == BorderStyles::bsSingleline) {
            const ScopedSelect pen(
                hdc, UniqueGdiObject(gdi::CreatePen(PS_INSIDEFRAME, 1, colourOf(TextColor()))));
            gdi::Rectangle(hdc, 0, 0, width, height);
        } else {
            const ScopedSelect pen(hdc, gdi::GetStockObject(WHITE_PEN));
            gdi::Rectangle(hdc, 0, 0, width, height);
        }
    }
    if (oval_.sized) {
        const ScopedSelect brush(hdc,
                                 UniqueGdiObject(gdi::CreateSolidBrush(colourOf(BackColor()))));
        const ScopedSelect pen(
            hdc, UniqueGdiObject(gdi::CreatePen(PS_INSIDEFRAME, oval_.lw, colourOf(TextColor()))));
        const bool tall = orientation() == orientations::down || orientation() == orientations::Up;
        const int inner = tall ? 1 : 0;
        gdi::Ellipse(hdc, 1, 1, oval_.ew - inner, oval_.eh - inner);
    }
    if (mode) gdi::SetBkMode(hdc, mode);
}

void HMark::LPrint(HDC hdc) {
    guarded(host(), tagFor("LPrint"), [&] {
        layOut(PWidth(), PHeight());
        const ScopedOriginShift shift(hdc, -std::int64_t{PLeft()}, -std::int64_t{PTop()});
        drawFrameAndOval(hdc, PWidth(), PHeight());
        linea_.LPrint(hdc);
    });
}

void HMark::ReDraw() {
    guarded(host(), tagFor("ReDraw"), [&] {
        if (!AutoRefresh()) return;
        if (layoutStale()) {
            layOut(area().right - area().left, area().bottom - area().top);
            clearLayoutStale();
        }
        drawFrameAndOval(window().hdc(), area().right, area().bottom);
        linea_.setAutoRefresh(true);
        linea_.setAutoRefresh(false);
    });
}

void HMark::shareWithLinea() {
    if (linea_.orientation() != orientation()) linea_.setOrientation(orientation());
    if (linea_.TextColor() != TextColor()) linea_.setTextColor(TextColor());
    if (linea_.BackColor() != BackColor()) linea_.setBackColor(BackColor());
}

// ---- Properties --------------------------------------------------------------------------

void HMark::lineaChanged(std::string_view key) {
    recordChange(key);
    NotifyChange();
}

void HMark::setText(const std::string& value) {
    guarded(host(), tagFor("Text"), [&] {
        linea_.setText(value);
        linea_.setAutoRefresh(true);
        linea_.setAutoRefresh(false);
        recordChange("Text");
    });
}

void HMark::setFont(const FontDesc& value) {
    guarded(host(), tagFor("Font"), [&] {
        linea_.setFont(value);
        recordChange("Font");
        ReDraw();
    });
}

void HMark::setBold(bool value) {
    guarded(host(), tagFor("Bold"), [&] {
        linea_.setBold(value);
        recordChange("Bold");
        ReDraw();
    });
}

void HMark::setItalic(bool value) {
    guarded(host(), tagFor("Italic"), [&] {
        linea_.setItalic(value);
        lineaChanged("Italic");
    });
}

void HMark::setJustification(std::int16_t value) {
    guarded(host(), tagFor("Justification"), [&] {
        linea_.setJustification(value);
        lineaChanged("justification");
    });
}

void HMark::setLineSpacing(std::int16_t value) {
    guarded(host(), tagFor("LineSpacing"), [&] {
        linea_.setLineSpacing(value);
        lineaChanged("linespacing");
    });
}

void HMark::setSingleLine(bool value) {
    guarded(host(), tagFor("SingleLine"), [&] {
        linea_.setSingleLine(value);
        lineaChanged("SingleLine");
    });
}

void HMark::setFontMaximum(std::int16_t points) {
    guarded(host(), tagFor("FontMaximum"), [&] {
        linea_.setFontMaximum(points);
        recordChange("FontMaximum");
    });
}

void HMark::setFontMinimum(std::int16_t points) {
    guarded(host(), tagFor("FontMinimum"), [&] {
        linea_.setFontMinimum(points);
        recordChange("FontMinimum");
    });
}

void HMark::setOrientation(std::int16_t value) {
    guarded(host(), tagFor("orientation"), [&] {
        linea_.setOrientation(value);
        Element::setOrientation(value);
    });
}

void HMark::setTextColor(std::int32_t value) {
    guarded(host(), tagFor("TextColor"), [&] {
        linea_.setTextColor(value);
        Element::setTextColor(value);
        NotifyChange();
    });
}

void HMark::setBackColor(std::int32_t value) {
    guarded(host(), tagFor("BackColor"), [&] {
        linea_.setBackColor(value);
        storeBackColor(value);
        lineaChanged("BackColor");
    });
}

void HMark::setCurrentPrinterHdc(std::int32_t value) {
    guarded(host(), tagFor("CurrentPrinterHdc"), [&] {
        linea_.setCurrentPrinterHdc(value);
        Element::setCurrentPrinterHdc(value);
        NotifyChange();
    });
}

void HMark::pickfont() {
    guarded(host(), tagFor("pickfont"), [&] {
        FontChoice preset;
        preset.font.name = linea_.Font().name;
        preset.font.bold = linea_.Bold();
        preset.font.italic = linea_.Italic();
        preset.font.size = FontMaximum();
        preset.color = TextColor();
        const std::optional<FontChoice> choice = host().fontDialog(preset, fontDialogFlags, false);
        if (!choice) return;
        setAutoRefresh(false);
        FontDesc font = linea_.Font();
        font.name = choice->font.name;
        font.bold = choice->font.bold;
        font.italic = choice->font.italic;
        linea_.setFont(font);
        recordChange("Font");
        setTextColor(choice->color);
        const auto size = toInt16(choice->font.size);
        setFontMaximum(size.value_or(std::numeric_limits<std::int16_t>::max()));
        setAutoRefresh(true);
    });
}

// ---- Events ------------------------------------------------------------------------------

bool HMark::raisesInputEvent(std::string_view event) const {
    return event.starts_with("Mouse") || event == "Click";
}

void HMark::raise(std::string_view name, std::span<Variant> args) {
    if (name == "Click") {
        Element::raise(name, args);
    } else if (name == "MouseDown" || name == "MouseMove") {
        if (args.size() == 4) {
            args[2] = Variant(args[2].toSingle().valueOr(0) + static_cast<float>(linea_.PLeft()));
            args[3] = Variant(args[3].toSingle().valueOr(0) + static_cast<float>(linea_.PTop()));
        }
        Element::raise(name, args);
    }
}

// ---- Persistence -------------------------------------------------------------------------

void HMark::initOwnProperties() {
    storeBackColor(white);
    linea_.setFont(FontDesc{});
    linea_.setJustification(justifications::JLeft);
    linea_.setLineSpacing(linespacings::LCentred);
    linea_.setSingleLine(false);
    linea_.setFontMinimum(0);
    linea_.setFontMaximum(largestPoints);
    linea_.setText(newText);
    linea_.setCurrentPrinterHdc(CurrentPrinterHdc());
    shareWithLinea();
    markLayoutStale();
}

void HMark::readOwnProperties(const PropertyReader& in) {
    storeBackColor(in.readLong("BackColor", loadedBackColor));
    linea_.setCurrentPrinterHdc(CurrentPrinterHdc());
    linea_.setJustification(in.readInteger("justification", justifications::JCentred));
    linea_.setLineSpacing(in.readInteger("linespacing", linespacings::LCentred));
    linea_.setSingleLine(in.readBool("SingleLine", false));
    linea_.setFont(in.readFont("Font", FontDesc{}));
    linea_.setFontMinimum(in.readInteger("FontMinimum", 0));
    linea_.setFontMaximum(in.readInteger("FontMaximum", loadedFontMaximum));
    linea_.setText(in.readString("Text", ""));
    shareWithLinea();
}

// BackColor is written with its load default, so that a white mark stays white.
void HMark::writeOwnProperties(PropertyBag& bag) const {
    bag.write("BackColor", BackColor(), loadedBackColor);
    bag.write("justification", linea_.Justification(), justifications::JCentred);
    bag.write("linespacing", linea_.LineSpacing(), linespacings::LCentred);
    bag.write("SingleLine", linea_.SingleLine(), false);
    bag.write("Font", linea_.Font(), FontDesc{});
    bag.write("FontMinimum", linea_.FontMinimum(), std::int16_t{0});
    bag.write("FontMaximum", linea_.FontMaximum(), largestPoints);
    bag.write("Text", linea_.Text(), std::string());
}

} // namespace bw

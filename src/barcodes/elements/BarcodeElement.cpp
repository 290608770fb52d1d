// BarcodeElement: the shared properties and their effects, the digit boxes, the drawing set-up
// and LPrint's sequence.

#include "barcodes/elements/BarcodeElement.h"

#include "barcodes/elements/DevicePitch.h"
#include "barcodes/elements/ScopedPixelMapping.h"
#include "framework/base/Rounding.h"
#include "framework/element/Orientation.h"
#include "framework/element/PrinterMeasuringContext.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/ScopedOriginShift.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace bw {

namespace {

// setPWidth and setPHeight clamp to this, so setPWidth(10) stores 30 twips.
constexpr std::int32_t smallestSide = 30; // twips
// Screen and printer fonts, scalable fonts only.
constexpr std::int32_t fontDialogFlags = 0x20003;

// The keys Element reads for the barcode elements: no border and no AutoRefresh by default, and no
// Enabled key.
const ElementKeys barcodeKeys{.orientation = "Orientation",
                              .textColor = "TextColor",
                              .borderStyleDefault = BorderStyles::bsNone,
                              .autoRefreshRead = "AutoRefresh",
                              .autoRefreshDefault = false,
                              .enabled = {}};

// Holds a value for a scope and puts the previous one back, also when the scope fails.
template <class T>
class ScopedValue {
public:
    // std::exchange puts `value` into the target and returns the old value, which the destructor
    // writes back during stack unwinding as well. Copying is deleted so that no second object
    // could restore the value again.
    ScopedValue(T& target, T value) : target_(target), previous_(std::exchange(target, value)) {}
    ~ScopedValue() { target_ = previous_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T previous_;
};

} // namespace

// Each DigitBox gets a callback that raises its events on the element, so a box's events reach the
// host as the element's.
BarcodeElement::BarcodeElement(std::string className, HostServices& host, std::size_t boxes,
                               std::size_t halfBoxes)
    : Element(std::move(className), host, barcodeKeys), halfBoxes_(halfBoxes) {
    for (std::size_t i = 0; i < boxes; ++i)
        boxes_.push_back(std::make_unique<DigitBox>(
            host, [this](std::string_view event, std::span<Variant> args) { raise(event, args); }));
    // Every box starts without AutoRefresh and without a border of its own; the element draws the
    // frame.
    forBoxes([](AutoText& b) {
        b.setAutoRefresh(false);
        b.setBorderStyle(BorderStyles::bsNone);
    });
}

// printArea_ holds a value only inside LPrint. At any other time the area is the window's current
// size in twips.
std::int32_t BarcodeElement::AreaWidth() const {
    return printArea_ ? printArea_->width : window().widthTwips();
}

std::int32_t BarcodeElement::AreaHeight() const {
    return printArea_ ? printArea_->height : window().heightTwips();
}

// "Click" is matched exactly, so DblClick is not raised, while every event name beginning with
// "Mouse" is.
bool BarcodeElement::raisesInputEvent(std::string_view event) const {
    return event.starts_with("Mouse") || event == "Click";
}

// ---- Shared properties -------------------------------------------------------------------

void BarcodeElement::setPWidth(std::int32_t value) {
    Element::setPWidth(std::max(value, smallestSide));
}

void BarcodeElement::setPHeight(std::int32_t value) {
    Element::setPHeight(std::max(value, smallestSide));
}

// The boxes turn before the element does. A failure inside guarded is handled under the
// "orientation" tag rather than escaping to the caller.
void BarcodeElement::setOrientation(std::int16_t value) {
    guarded(host(), tagFor("orientation"), [&] {
        forBoxes([&](AutoText& b) { b.setOrientation(value); });
        Element::setOrientation(value);
    });
}

// The boxes take the colour first. The layout is marked stale before Element's setter runs, so the
// next drawing lays out again.
void BarcodeElement::setTextColor(std::int32_t value) {
    guarded(host(), tagFor("TextColor"), [&] {
        forBoxes([&](AutoText& b) { b.setTextColor(value); });
        markLayoutStale();
        Element::setTextColor(value);
    });
}

void BarcodeElement::setBackColor(std::int32_t value) {
    guarded(host(), tagFor("BackColor"), [&] {
        forBoxes([&](AutoText& b) { b.setBackColor(value); });
        markLayoutStale();
        Element::setBackColor(value);
    });
}

// Any change marks the layout stale; Element's setter then handles the flag itself.
void BarcodeElement::setAutoRefresh(bool value) {
    markLayoutStale();
    Element::setAutoRefresh(value);
}

// Only entering design mode requests a redraw, which sets the stale flag through NotifyChange.
// Leaving design mode does not.
void BarcodeElement::setDesignmode(bool value) {
    Element::setDesignmode(value);
    if (value) RequestRedraw();
}

// The element takes the printer context before the boxes, and each box is handed the same context.
void BarcodeElement::setCurrentPrinterHdc(std::int32_t value) {
    guarded(host(), tagFor("CurrentPrinterHdc"), [&] {
        Element::setCurrentPrinterHdc(value);
        forBoxes([&](AutoText& b) { b.setCurrentPrinterHdc(value); });
    });
}

// ---- Font and digit settings -------------------------------------------------------------

FontDesc BarcodeElement::Font() {
    // The size reported is the height the first box last fitted, not the size that was set. A font
    // read back can therefore differ from the one written.
    font_.size = box(0).TextHeight();
    return font_;
}

// The whole font is stored and recorded as a change before the boxes take it. ReDraw then lays out
// again if the area changed.
void BarcodeElement::setFont(const FontDesc& value) {
    guarded(host(), tagFor("Font"), [&] {
        font_ = value;
        recordChange("Font");
        forBoxes([&](AutoText& b) { b.setFont(value); });
        ReDraw();
    });
}

// Both font_ and the boxes are updated, because Bold() reads box 0 while Italic() reads font_.
void BarcodeElement::setBold(bool value) {
    guarded(host(), tagFor("Bold"), [&] {
        font_.bold = value;
        forBoxes([&](AutoText& b) { b.setBold(value); });
        recordChange("Font");
        ReDraw();
    });
}

void BarcodeElement::setItalic(bool value) {
    guarded(host(), tagFor("Italic"), [&] {
        font_.italic = value;
        forBoxes([&](AutoText& b) { b.setItalic(value); });
        recordChange("Font");
        ReDraw();
    });
}

// Unlike the other font setters, this records no change and redraws nothing. The boxes alone hold
// the range, read back from box 0.
void BarcodeElement::setFontMinimum(std::int16_t points) {
    forBoxes([&](AutoText& b) { b.setFontMinimum(points); });
}

void BarcodeElement::setFontMaximum(std::int16_t points) {
    forBoxes([&](AutoText& b) { b.setFontMaximum(points); });
}

void BarcodeElement::setLineSpacing(std::int16_t value) {
    guarded(host(), tagFor("LineSpacing"), [&] {
        forBoxes([&](AutoText& b) { b.setLineSpacing(value); });
        recordChange("linespacing");
        RequestRedraw();
    });
}

void BarcodeElement::setSingleLine(bool value) {
    guarded(host(), tagFor("SingleLine"), [&] {
        forBoxes([&](AutoText& b) { b.setSingleLine(value); });
        recordChange("SingleLine");
        ReDraw();
    });
}

void BarcodeElement::setJustification(std::int16_t value) {
    guarded(host(), tagFor("Justification"), [&] {
        // Only the first min(halfBoxes_, box count) boxes change. With halfBoxes_ 2 and three
        // boxes, boxes 0 and 1 take the value and box 2 keeps its own until readBoxSettings copies
        // box 0's value to all.
        for (std::size_t i = 0; i < std::min(halfBoxes_, boxes_.size()); ++i)
            box(i).setJustification(value);
        recordChange("justification");
        ReDraw();
    });
}

// The dialog is preset with FontMaximum as the size, not the fitted size that Font() reports.
void BarcodeElement::pickfont() {
    guarded(host(), tagFor("pickfont"), [&] {
        FontChoice preset;
        preset.font.name = font_.name;
        preset.font.bold = font_.bold;
        preset.font.italic = font_.italic;
        preset.font.size = FontMaximum();
        preset.color = TextColor();
        // A Cancel is the user's answer, not a failure to log.
        const std::optional<FontChoice> choice = host().fontDialog(preset, fontDialogFlags, false);
        // A cancelled dialog returns before anything changes.
        if (!choice) return;
        // AutoRefresh is switched off through Element directly, and the final setAutoRefresh(true)
        // marks the layout stale once. Bold and italic go only into font_ here and reach the boxes
        // with setFont(font_) at the end.
        Element::setAutoRefresh(false);
        font_.bold = choice->font.bold;
        font_.italic = choice->font.italic;
        // A size outside the Integer range becomes the largest Integer: a size of 40000 gives a
        // FontMaximum of 32767.
        setFontMaximum(
            toInt16(choice->font.size).value_or(std::numeric_limits<std::int16_t>::max()));
        setTextColor(choice->color);
        font_.name = choice->font.name;
        setFont(font_);
        setAutoRefresh(true);
    });
}

void BarcodeElement::ShowAbout() {
    guarded(host(), tagFor("ShowAbout"), [&] {
        host().messageBox(elementClassName() + "\nBWCTRLS label controls", msgbox::okOnly,
                          "About " + elementClassName());
    });
}

// ---- Boxes -------------------------------------------------------------------------------

void BarcodeElement::newBoxSettings() {
    // Every box gets the same defaults: justified, centred spacing, single line, the reset font,
    // and the element's colours, orientation and printer context.
    font_ = FontDesc{}; // the container's ambient font
    forBoxes([&](AutoText& b) {
        b.setJustification(justifications::JJustified);
        b.setLineSpacing(linespacings::LCentred);
        b.setSingleLine(true);
        b.setFont(font_);
        b.setTextColor(TextColor());
        b.setBackColor(BackColor());
        b.setOrientation(orientation());
        b.setCurrentPrinterHdc(CurrentPrinterHdc());
    });
}

// The printer context is handed to the boxes before the font and settings that are measured
// against it.
void BarcodeElement::readBoxSettings(const PropertyReader& in) {
    forBoxes([&](AutoText& b) { b.setCurrentPrinterHdc(CurrentPrinterHdc()); });
    font_ = in.readFont("Font", FontDesc{});
    forBoxes([&](AutoText& b) { b.setFont(font_); });
    AutoText& first = box(0);
    // Line spacing and justification are read as longs and clamped into the Integer range: 70000
    // becomes 32767 and -70000 becomes -32768. The first box holds the loaded values and the loop
    // below copies them to every box.
    first.setLineSpacing(static_cast<std::int16_t>(std::clamp<std::int32_t>(
        in.readLong("linespacing", linespacings::LCentred),
        std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max())));
    first.setSingleLine(in.readBool("SingleLine", true));
    first.setJustification(static_cast<std::int16_t>(std::clamp<std::int32_t>(
        in.readLong("justification", justifications::JJustified),
        std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max())));
    forBoxes([&](AutoText& b) {
        b.setLineSpacing(first.LineSpacing());
        b.setSingleLine(first.SingleLine());
        b.setJustification(first.Justification());
        b.setTextColor(TextColor());
        b.setBackColor(BackColor());
        b.setOrientation(orientation());
    });
}

// Unlike the clamping above, an out-of-range CodeType is replaced outright: 40000 loads as 0, not
// 32767.
void BarcodeElement::readCodeType(const PropertyReader& in) {
    const std::int32_t type = in.readLong("CodeType", 0);
    codeType_ = type < std::numeric_limits<std::int16_t>::min() ||
                        type > std::numeric_limits<std::int16_t>::max()
                    ? std::int16_t{0}
                    : static_cast<std::int16_t>(type);
}

void BarcodeElement::holdBoxes() {
    forBoxes([](AutoText& b) { b.setAutoRefresh(false); });
}

// ---- Persistence -------------------------------------------------------------------------

void BarcodeElement::writeShared(PropertyBag& bag, std::string_view key) const {
    // Each known key is written with its value and the default passed to the bag. A key not listed
    // here writes nothing.
    const auto is = [&](std::string_view k) { return key == k; };
    if (is("BackColor"))
        bag.write(key, BackColor(), std::int32_t{0xFFFFFF});
    else if (is("BorderStyle"))
        bag.write(key, BorderStyle(), BorderStyles::bsNone);
    else if (is("Orientation"))
        bag.write(key, orientation(), orientations::Normal);
    else if (is("TextColor"))
        bag.write(key, TextColor(), std::int32_t{0});
    else if (is("linespacing"))
        bag.write(key, std::int32_t{LineSpacing()}, std::int32_t{linespacings::LCentred});
    else if (is("SingleLine"))
        bag.write(key, SingleLine(), true);
    else if (is("justification"))
        bag.write(key, std::int32_t{Justification()}, std::int32_t{justifications::JJustified});
    else if (is("CodeType"))
        bag.write(key, std::int32_t{codeType_}, std::int32_t{0});
    else if (is("CodeStatus"))
        bag.write(key, CodeStatus(), std::int16_t{0});
    else if (is("AutoRefresh"))
        bag.write(key, AutoRefresh(), false);
    else if (is("Font")) {
        // As in Font(), the saved size is the first box's fitted text height.
        FontDesc font = font_;
        font.size = box(0).TextHeight();
        bag.write(key, font, FontDesc{});
    } else if (is("PHeight"))
        bag.write(key, PHeight(), std::int32_t{0});
    else if (is("PWidth"))
        bag.write(key, PWidth(), std::int32_t{0});
    else if (is("PTop"))
        bag.write(key, PTop(), std::int32_t{0});
    else if (is("PLeft"))
        bag.write(key, PLeft(), std::int32_t{0});
    else if (is("CurrentPrinterHdc"))
        bag.write(key, CurrentPrinterHdc(),
                  static_cast<std::int32_t>(PrinterMeasuringContext::prepare()));
}

// For each key, `own` writes it first and returns whether it did; otherwise the shared writer
// does. With the order {"A", "B", "A"}: A is removed and written, B is removed and written, and
// the second A is written without removal, so it stays in first place.
void BarcodeElement::writeInOrder(
    PropertyBag& bag, std::span<const std::string_view> order,
    const std::function<bool(PropertyBag&, std::string_view)>& own) const {
    std::vector<std::string_view> written;
    for (std::string_view key : order) {
        // The bag keeps a key where it was first written; moving it there gives the order.
        const bool again = std::find(written.begin(), written.end(), key) != written.end();
        // A key named again is not removed, so it keeps the place its first write gave it.
        if (!again) bag.remove(key);
        written.push_back(key);
        if (!own(bag, key)) writeShared(bag, key);
    }
}

// ---- Layout and drawing ------------------------------------------------------------------

void BarcodeElement::PrepareLayout(HDC hdc) {
    // The area is recorded before layOut, so ReDraw can tell later whether the size has changed
    // since this layout.
    guarded(host(), tagFor("ReFormat"), [&] {
        laidOut_ = Area{AreaWidth(), AreaHeight()};
        layOut(devicePitch(hdc));
    });
}

void BarcodeElement::ReDraw() {
    // A control resized outside design mode changes AreaWidth or AreaHeight but not the print
    // size. The mismatch marks the layout stale before Element redraws.
    if (laidOut_.width != AreaWidth() || laidOut_.height != AreaHeight()) markLayoutStale();
    Element::ReDraw();
}

// PrintContent and drawFrame both draw the full area. drawFrame ignores its clear and focus flags
// and redraws everything.
void BarcodeElement::PrintContent(HDC hdc) {
    PrintText(hdc);
}

void BarcodeElement::drawFrame(HDC hdc, bool, bool) {
    PrintText(hdc);
}

void BarcodeElement::PrintText(HDC hdc) {
    guarded(host(), tagFor("PrintText"), [&] {
        // The view shows the area, which is the control's size even when it differs from
        // the print size (outside design mode).
        if (hdc == window().hdc()) window().setScaling(AreaWidth(), AreaHeight());
        // The design view is drawn at the origin with onPrinter false, so the focus and selection
        // pens can show.
        draw(hdc, 0, 0, AreaWidth(), AreaHeight(), false);
    });
}

// The printer drawing sits at PLeft, PTop with the print size, and is logged under the derived
// element's printRoutine tag.
void BarcodeElement::LPrintSymbol(HDC hdc) {
    guarded(host(), tagFor(printRoutine()),
            [&] { draw(hdc, PLeft(), PTop(), PWidth(), PHeight(), true); });
}

// The pixel mapping is set up first, so the width and height in twips can be turned into device
// pixels before paint. The bar ink and the frame colours both come from TextColor and BackColor.
void BarcodeElement::draw(HDC hdc, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height, bool onPrinter) {
    const ScopedPixelMapping pixels(hdc, left, top);
    BarcodeCanvas canvas(hdc, static_cast<COLORREF>(TextColor()));
    const BarcodeFrame frame{.onPrinter = onPrinter,
                             .focused = hasFocus(),
                             .selected = IsSelected(),
                             .borderStyle = BorderStyle(),
                             .textColor = static_cast<COLORREF>(TextColor()),
                             .backColor = static_cast<COLORREF>(BackColor())};
    paint(canvas, pixels, pixels.toPixelsX(width), pixels.toPixelsY(height), frame);
}

// The string given before the lambda is what guarded returns in place of the lambda's result. A
// code without a symbol is reported before any width check.
std::string BarcodeElement::PrintProblem(HDC hdc) {
    return guarded(host(), tagFor("PrintProblem"), std::string("the barcode could not be checked"),
                   [&]() -> std::string {
                       if (!hasSymbol())
                           return "CodeStatus " + std::to_string(CodeStatus()) + ": " + codeError();
                       return narrownessProblem(devicePitch(hdc));
                   });
}

std::string BarcodeElement::narrownessProblem(const DotPitch& pitch) const {
    // A turned element carries the symbol along its height, so PHeight and the vertical dot pitch
    // are used.
    const bool alongY = Orientation(orientation()).swapsAxes();
    const std::int32_t length = alongY ? PHeight() : PWidth();
    const double dot = alongY ? pitch.y : pitch.x;
    const int units = symbolUnits();
    if (DotPitch::unitDots(length, dot, units) > 0) return {};
    // The pitch is in twips per dot, so 1440 / dot is the resolution. At 300 dpi a dot is 4.8
    // twips: 95 units need 95 dots, and ceil(95 × 4.8) gives 456 twips. An element of 400 twips is
    // reported as round(400 / 4.8) = 83 dots.
    return std::string("too narrow at ") + std::to_string(roundToInt(1440 / dot)) +
           " dpi: the symbol needs " + std::to_string(units) + " dots (" +
           std::to_string(static_cast<std::int64_t>(std::ceil(units * dot))) + " twips) " +
           (alongY ? "high" : "wide") + ", the element has " + std::to_string(length) + " twips (" +
           std::to_string(roundToInt(length / dot)) + " dots)";
}

void BarcodeElement::LPrint(HDC hdc) {
    guardedAlert(host(), tagFor("LPrint"), printFailureAlert(), [&] {
        followClock();
        // Without a symbol nothing prints, neither bars nor digits.
        if (!hasSymbol()) return;
        // While this lasts, AreaWidth and AreaHeight give PWidth × PHeight, so the layout below is
        // for the print size. The window size returns when the lambda ends or throws.
        const ScopedValue<std::optional<Area>> printing(printArea_, Area{PWidth(), PHeight()});
        // The layout must be redone in the printer's dots before the bars are drawn. The
        // design-view layout may use another size and resolution.
        PrepareLayout(hdc);
        LPrintSymbol(hdc);
        // The shift is set up after the symbol is drawn, so only the boxes printed below see it.
        // It lasts until the lambda ends.
        const ScopedOriginShift shift(hdc, -std::int64_t{PLeft()}, -std::int64_t{PTop()});
        // Boxes the derived element hides are skipped.
        for (std::size_t i = 0; i < boxes_.size(); ++i)
            if (digitBoxShown(i)) box(i).LPrint(hdc);
    });
}

} // namespace bw

// NutriBox: its children, the properties it passes on to them, and their events.

#include "nutrition/panels/NutriBox.h"

#include "framework/base/Rounding.h"
#include "framework/errorlog/FileLogger.h"

#include <array>
#include <limits>

namespace bw {

namespace {

// The panel reads and writes AutoRefresh, Enabled and Designmode itself.
const ElementKeys panelKeys{.textColor = "TextColor",
                            .autoRefresh = {},
                            .autoRefreshRead = {},
                            .enabled = {},
                            .designmode = {}};
constexpr std::int32_t fontDialogFlags = 0x20003; // screen and printer fonts, scalable only

} // namespace

// A child's mouse events become the panel's: MouseDown and MouseMove at the point inside the
// panel, MouseUp with the child's own coordinates, as the designer has always received them.
class NutriBox::ChildEvents final : public EventSink {
public:
    ChildEvents(NutriBox& panel, NutriCell cell) : panel_(panel), cell_(cell) {}
    void raise(std::string_view name, std::span<Variant> args) override {
        if (cell_ == NutriCell::PerPack && (name == "GotFocus" || name == "LostFocus"))
            return panel_.setFocus(name == "GotFocus");
        if (name == "MouseUp") return panel_.raise(name, args);
        if ((name != "MouseDown" && name != "MouseMove") || args.size() < 4) return;
        const CellFrame& frame = panel_.frameOf(cell_);
        std::array<Variant, 4> moved{
            args[0], args[1], Variant(static_cast<float>(args[2].toSingle().value() + frame.left)),
            Variant(static_cast<float>(args[3].toSingle().value() + frame.top))};
        panel_.raise(name, moved);
    }

private:
    NutriBox& panel_;
    NutriCell cell_;
};

NutriBox::NutriBox(HostServices& host)
    : Element("NutriBox", host, panelKeys), title_(host), typical_(host), per100_(host),
      perPack_(host), names_(host), per100data_(host), perpackdata_(host), perRI_(host),
      ridata_(host), footnote_(host) {
    for (std::size_t i = 0; i < nutriCellCount; ++i) {
        const auto cell = static_cast<NutriCell>(i);
        Element& c = child(cell);
        c.InitProperties();
        // The panel sizes the children's frames apart from their print sizes.
        c.setDesignmode(false);
        c.setAutoRefresh(false);
        childEvents_[i] = std::make_unique<ChildEvents>(*this, cell);
        c.setSite(ElementSite{nullptr, childEvents_[i].get(), nullptr});
    }
    for (Element* c : std::initializer_list<Element*>{&perRI_, &ridata_, &footnote_}) {
        c->InitProperties();
        c->setDesignmode(false);
        c->setAutoRefresh(false);
    }
    ridata_.setJustification(justifications::JRight);
    footnote_.setJustification(justifications::JLeft);
    title_.setJustification(justifications::JCentred);
    per100data_.setJustification(justifications::JRight);
    perpackdata_.setJustification(justifications::JRight);
    InitProperties();
}

NutriBox::~NutriBox() = default;

Element& NutriBox::child(NutriCell c) {
    switch (c) {
    case NutriCell::Title:
        return title_;
    case NutriCell::typical:
        return typical_;
    case NutriCell::Per100:
        return per100_;
    case NutriCell::PerPack:
        return perPack_;
    case NutriCell::NLineBox:
        return names_;
    case NutriCell::per100data:
        return per100data_;
    case NutriCell::perpackdata:
        break;
    }
    return perpackdata_;
}

template <class F>
void NutriBox::forEachChild(F&& f) {
    for (std::size_t i = 0; i < nutriCellCount; ++i) f(child(static_cast<NutriCell>(i)));
    // The EU1169 layout's own cells take the same properties; other layouts never show them.
    for (Element* c : std::initializer_list<Element*>{&perRI_, &ridata_, &footnote_}) f(*c);
}

void NutriBox::setChildrenAutoRefresh(bool value) {
    forEachChild([&](Element& c) { c.setAutoRefresh(value); });
}

void NutriBox::markStaleAndRedraw() {
    markLayoutStale();
    ReDraw();
}

void NutriBox::setHeading(const Variant& value) {
    setChildText(NutriCell::Title, value);
    FileLogger(host()).dwrite("Title set to:" +
                              (title_.lines().empty() ? std::string() : title_.lines().front()));
}

void NutriBox::setChildText(NutriCell cell, const Variant& value) {
    const std::string text = value.toString().value();
    if (NLineBox* box = dynamic_cast<NLineBox*>(&child(cell))) {
        box->ClearLines();
        box->AddLine(text);
    } else {
        static_cast<AutoText&>(child(cell)).setText(text);
    }
    if (cell == NutriCell::PerPack) perPackHeaderSet_ = true;
    markStaleAndRedraw();
}

// ---- Properties passed to the children -----------------------------------------------------

void NutriBox::setOrientation(std::int16_t value) {
    const bool refresh = AutoRefresh();
    setAutoRefresh(false);
    Element::setOrientation(value);
    forEachChild([&](Element& c) { c.setOrientation(value); });
    markStaleAndRedraw();
    setAutoRefresh(refresh);
}

void NutriBox::setLineSpacing(std::int16_t value) {
    lineSpacing_ = value;
    recordChange("linespacing");
    for (NLineBox* c : {&names_, &perpackdata_, &per100data_, &ridata_}) c->setLineSpacing(value);
    markStaleAndRedraw();
    ReDraw();
}

void NutriBox::setJustification(std::int16_t value) {
    justification_ = value;
    recordChange("Justification");
    names_.setJustification(value);
    markStaleAndRedraw();
    ReDraw();
}

void NutriBox::setBackColor(std::int32_t value) {
    Element::setBackColor(value);
    forEachChild([&](Element& c) { c.setBackColor(value); });
    ReDraw();
}

void NutriBox::setTextColor(std::int32_t value) {
    Element::setTextColor(value);
    forEachChild([&](Element& c) { c.setTextColor(value); });
    ReDraw();
}

void NutriBox::setFont(const FontDesc& value) {
    font_ = value;
    recordChange("Font");
    names_.setFont(value);
    title_.setFont(value);
    typical_.setFont(value);
    perPack_.setFont(value);
    per100_.setFont(value);
    perpackdata_.setFont(value);
    per100data_.setFont(value);
    perRI_.setFont(value);
    ridata_.setFont(value);
    footnote_.setFont(value);
    ReDraw();
}

void NutriBox::setBold(bool value) {
    font_.bold = value;
    recordChange("bold");
    names_.setBold(value);
    title_.setBold(value);
    typical_.setBold(value);
    perPack_.setBold(value);
    per100_.setBold(value);
    perpackdata_.setBold(value);
    per100data_.setBold(value);
    perRI_.setBold(value);
    ridata_.setBold(value);
    footnote_.setBold(value);
    ReDraw();
}

void NutriBox::setItalic(bool value) {
    font_.italic = value;
    recordChange("Italic");
    names_.setItalic(value);
    const bool italic = names_.Italic();
    title_.setItalic(italic);
    typical_.setItalic(italic);
    perPack_.setItalic(italic);
    per100_.setItalic(italic);
    perpackdata_.setItalic(italic);
    per100data_.setItalic(italic);
    perRI_.setItalic(italic);
    ridata_.setItalic(italic);
    footnote_.setItalic(italic);
    ReDraw();
}

void NutriBox::setFontMaximum(std::int16_t points) {
    title_.setFontMaximum(points);
    typical_.setFontMaximum(points);
    per100_.setFontMaximum(points);
    perPack_.setFontMaximum(points);
    names_.setFontMaximum(points);
    per100data_.setFontMaximum(points);
    perpackdata_.setFontMaximum(points);
    fontMaximum_ = points;
    recordChange("FontMaximum");
    markStaleAndRedraw();
    ReDraw();
}

void NutriBox::setFontMinimum(std::int16_t points) {
    fontMinimum_ = points;
    recordChange("FontMinimum");
    names_.setFontMinimum(points);
    ReDraw();
}

void NutriBox::setAutoRefresh(bool value) {
    autoRefresh_ = value;
    recordChange("AutoRefresh");
    markStaleAndRedraw();
    setChildrenAutoRefresh(value);
}

void NutriBox::setCurrentPrinterHdc(std::int32_t value) {
    Element::setCurrentPrinterHdc(value);
    forEachChild([&](Element& c) { c.setCurrentPrinterHdc(value); });
    markStaleAndRedraw();
}

void NutriBox::setIsSelected(bool value) {
    Element::setIsSelected(value);
    ReFormat();
}

void NutriBox::setFocus(bool focused) {
    focus_ = focused;
    ReFormat();
}

void NutriBox::setBorderStyle(std::int16_t value) {
    Element::setBorderStyle(value);
    ReDraw();
}

void NutriBox::setBackStyle(std::int16_t value) {
    backStyle_ = value;
    recordChange("BackStyle");
    markStaleAndRedraw();
}

void NutriBox::setEnabled(bool value) {
    enabled_ = value;
    recordChange("Enabled");
}

void NutriBox::pickfont() {
    try {
        FontChoice preset;
        preset.font.name = font_.name;
        preset.font.bold = font_.bold;
        preset.font.italic = font_.italic;
        preset.font.size = fontMaximum_;
        preset.color = TextColor();
        // Cancel raises, and ends the operation with nothing changed.
        const std::optional<FontChoice> choice = host().fontDialog(preset, fontDialogFlags, true);
        if (!choice) return;
        const auto size = toInt16(choice->font.size);
        storeAutoRefresh(false);
        font_.name = choice->font.name;
        font_.bold = choice->font.bold;
        font_.italic = choice->font.italic;
        Element::setTextColor(choice->color);
        storeAutoRefresh(true);
        setFontMaximum(size.value_or(std::numeric_limits<std::int16_t>::max()));
    } catch (...) {
        // Cancel, or a failure: silently nothing.
    }
}

} // namespace bw

// RDI: its children, and the properties it passes on to them.

#include "nutrition/panels/RDI.h"

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/platform/DataDirectory.h"

#include <limits>
#include <stdexcept>

namespace bw {

namespace {

const ElementKeys panelKeys{.autoRefreshRead = "AutoRefresh", .designmode = "designmode"};
constexpr std::int32_t fontDialogFlags = 0x20003; // screen and printer fonts, scalable only
// Ordered as the Lozenges indices, ENERGY (0) to SALT (4).
constexpr std::string_view titles[lozengeCount] = {"Energy", "Fat", "Saturates", "Sugars", "Salt"};

FontDesc creationFont(std::string name, double size) {
    FontDesc f;
    f.name = std::move(name);
    f.size = size;
    f.bold = true;
    return f;
}

// InitProperties runs first, so the settings that follow apply on top of it.
void prepare(Element& c, const FontDesc& font) {
    c.InitProperties();
    // The panel sizes and places its children; none of them draws a border.
    c.setDesignmode(false);
    c.setBorderStyle(BorderStyles::bsNone);
    // Only AutoText and NLineBox children take the font here.
    if (auto* text = dynamic_cast<AutoText*>(&c)) text->setFont(font);
    if (auto* box = dynamic_cast<NLineBox*>(&c)) box->setFont(font);
}

} // namespace

// A child's mouse events become the panel's: MouseDown and MouseMove at the point inside the
// panel, MouseUp with the child's own coordinates.
class RDI::ChildEvents final : public EventSink {
public:
    ChildEvents(RDI& panel, const RdiFrame& frame) : panel_(panel), frame_(frame) {}
    void raise(std::string_view name, std::span<Variant> args) override {
        if (name == "MouseUp") return panel_.raise(name, args);
        // Other events, and a MouseDown or MouseMove with fewer than four arguments, are dropped.
        if ((name != "MouseDown" && name != "MouseMove") || args.size() < 4) return;
        // x and y shift by the child's frame; e.g. (100, 50) in a frame at left 2000 and top 500
        // becomes (2100, 550).
        std::array<Variant, 4> moved{
            args[0], args[1], Variant(static_cast<float>(args[2].toSingle().value() + frame_.left)),
            Variant(static_cast<float>(args[3].toSingle().value() + frame_.top))};
        panel_.raise(name, moved);
    }

private:
    RDI& panel_;
    // A reference into the panel's frames_, so later layouts move the offsets without a new sink.
    const RdiFrame& frame_;
};

RDI::RDI(HostServices& host)
    : Element("RDI", host, panelKeys), header_(host), footer_(host), energyValues_(host) {
    graphicsFolder_ = dataDirectory(host) + "RDIGraphics/";
    // Each child gets its own sink bound to its frame. The vector owns the sinks, and the site
    // gets a raw pointer to the newest one, so the push must come first.
    const auto adopt = [&](Element& c, const RdiFrame& frame, const FontDesc& font) {
        prepare(c, font);
        childEvents_.push_back(std::make_unique<ChildEvents>(*this, frame));
        c.setSite(ElementSite{nullptr, childEvents_.back().get(), nullptr});
    };
    adopt(header_, frames_.header, creationFont("Arial Black", 24.75));
    header_.setText("Header");
    adopt(footer_, frames_.footer, creationFont("Arial Black", 30.75));
    adopt(energyValues_, frames_.energyValues, creationFont("Arial", 21));
    // Three direct children plus five per lozenge make 28 children.
    for (std::size_t i = 0; i < lozengeCount; ++i) {
        const std::string n = std::to_string(i);
        lozenge_[i] = std::make_unique<AutoText>(host);
        adopt(*lozenge_[i], frames_.lozenge[i], creationFont("Arial Black", 24));
        lozenge_[i]->setText("Lozenge(" + n + ")");
        // The picture is stretched over the lozenge's whole box.
        lozenge_[i]->setTag("Stretch");
        // Only the energy lozenge keeps its default justification.
        if (i > 0) lozenge_[i]->setJustification(justifications::JLeft);
        title_[i] = std::make_unique<AutoText>(host);
        adopt(*title_[i], frames_.title[i], creationFont("Arial Black", 18.75));
        title_[i]->setText(std::string(titles[i]));
        value_[i] = std::make_unique<AutoText>(host);
        adopt(*value_[i], frames_.value[i], creationFont("Arial Black", 18.75));
        value_[i]->setText("0g");
        colorText_[i] = std::make_unique<AutoText>(host);
        adopt(*colorText_[i], frames_.colorText[i], creationFont("Arial Black", 14.25));
        colorText_[i]->setText("ColorText(" + n + ")");
        percent_[i] = std::make_unique<AutoText>(host);
        adopt(*percent_[i], frames_.percent[i], creationFont("Arial Black", 14.25));
        percent_[i]->setText("0%");
    }
    // Cleared first, so the box holds exactly the two sample lines.
    energyValues_.ClearLines();
    energyValues_.AddLine("0kj");
    energyValues_.AddLine("0kcal");
    HarmoniseTitles();
    // The energy lozenge is white and the four others green.
    colorCodes_ = {Lights::WHITE, Lights::GREEN, Lights::GREEN, Lights::GREEN, Lights::GREEN};
    colorTexts_ = true;
    markLayoutStale();
    // InitProperties runs last, after every child exists, since the panel's setters pass values on
    // to the children.
    InitProperties();
}

RDI::~RDI() = default;

void RDI::forEachChild(const std::function<void(Element&)>& f) {
    f(static_cast<Element&>(header_));
    f(static_cast<Element&>(footer_));
    f(static_cast<Element&>(energyValues_));
    for (auto* row : {&lozenge_, &title_, &value_, &colorText_, &percent_})
        for (auto& c : *row) f(static_cast<Element&>(*c));
}

template <class F>
void RDI::forEachTextChild(F&& f) {
    for (std::size_t i = 0; i < lozengeCount; ++i) {
        f(*title_[i]);
        f(*value_[i]);
        f(*percent_[i]);
    }
    f(header_);
    f(footer_);
    f(energyValues_);
}

void RDI::markStaleAndRedraw() {
    markLayoutStale();
    ReDraw();
}

// Element's setters store, record and, through NotifyChange, mark stale and redraw.
void RDI::setOrientation(std::int16_t value) {
    Element::setOrientation(value);
}

void RDI::setBorderStyle(std::int16_t value) {
    Element::setBorderStyle(value);
}

// Colour texts are included here, unlike in forEachTextChild; the lozenge pictures keep their own
// justification.
void RDI::setJustification(std::int16_t value) {
    guarded(host(), tagFor("Justification"), [&] {
        justification_ = value;
        for (std::size_t i = 0; i < lozengeCount; ++i)
            for (AutoText* c :
                 {title_[i].get(), value_[i].get(), colorText_[i].get(), percent_[i].get()})
                c->setJustification(value);
        header_.setJustification(value);
        footer_.setJustification(value);
        energyValues_.setJustification(value);
        recordChange("justification");
        markStaleAndRedraw();
    });
}

// Lozenges and colour texts keep their own text colour.
void RDI::setTextColor(std::int32_t value) {
    Element::setTextColor(value);
    forEachTextChild([&](Element& c) { c.setTextColor(value); });
    markStaleAndRedraw();
}

void RDI::setBackColor(std::int32_t value) {
    Element::setBackColor(value);
    forEachTextChild([&](Element& c) { c.setBackColor(value); });
    // Colour texts also take the background, though not the text colour.
    for (auto& c : colorText_) c->setBackColor(value);
    markStaleAndRedraw();
}

void RDI::setFont(const FontDesc& value) {
    guarded(host(), tagFor("Font"), [&] {
        font_ = value;
        for (std::size_t i = 0; i < lozengeCount; ++i)
            for (AutoText* c :
                 {title_[i].get(), value_[i].get(), colorText_[i].get(), percent_[i].get()})
                c->setFont(value);
        header_.setFont(value);
        // The footer keeps its own size and style and takes only the name; e.g. Arial 12 gives
        // Arial at the footer's 30.75. EnergyValues is not changed here.
        FontDesc footer = footer_.Font();
        footer.name = value.name;
        footer_.setFont(footer);
        recordChange("Font");
        HarmoniseTitles();
    });
}

void RDI::setBold(bool value) {
    guarded(host(), tagFor("Bold"), [&] {
        font_.bold = value;
        forEachTextChild([&](auto& c) { c.setBold(value); });
        recordChange("Font");
        markStaleAndRedraw();
        HarmoniseTitles();
    });
}

void RDI::setItalic(bool value) {
    guarded(host(), tagFor("Italic"), [&] {
        font_.italic = value;
        forEachTextChild([&](auto& c) { c.setItalic(value); });
        recordChange("italic");
        markStaleAndRedraw();
        HarmoniseTitles();
    });
}

// Twips to points divides by 20: 8640 twips gives 432.
std::int16_t RDI::FontMinimum() const {
    return static_cast<std::int16_t>(roundToInt(fontMinimum_ / 1440.0 * 72));
}

std::int16_t RDI::FontMaximum() const {
    return static_cast<std::int16_t>(roundToInt(fontMaximum_ / 1440.0 * 72));
}

void RDI::setFontMinimum(std::int16_t points) {
    guarded(host(), tagFor("FontMinimum"), [&] {
        // toInt16 is empty when the twips overflow 16 bits (e.g. 2000 points is 40000 twips); the
        // throw leaves fontMinimum_ and the children as they were. The children take points, not
        // twips.
        const auto twips = toInt16(points / 72.0 * 1440);
        if (!twips) throw std::overflow_error("Overflow");
        fontMinimum_ = *twips;
        forEachTextChild([&](auto& c) { c.setFontMinimum(points); });
        recordChange("FontMinimum");
    });
}

void RDI::setFontMaximum(std::int16_t points) {
    guarded(host(), tagFor("FontMaximum"), [&] {
        const auto twips = toInt16(points / 72.0 * 1440);
        if (!twips) throw std::overflow_error("Overflow");
        fontMaximum_ = *twips;
        forEachTextChild([&](auto& c) { c.setFontMaximum(points); });
        recordChange("FontMaximum");
    });
}

// Stored and recorded only: no child changes and no redraw.
void RDI::setLineSpacing(std::int16_t value) {
    lineSpacing_ = value;
    recordChange("LineSpacing");
}

void RDI::setUseBestFit(bool value) {
    useBestFit_ = value;
    recordChange("UseBestFit");
}

void RDI::setSingleLine(bool value) {
    singleLine_ = value;
    recordChange("SingleLine");
}

void RDI::setAutoRefresh(bool value) {
    guarded(host(), tagFor("AutoRefresh"), [&] {
        // The layout is marked stale before refresh is switched on, so the next refresh lays the
        // panel out again.
        if (value) markLayoutStale();
        Element::setAutoRefresh(value);
    });
}

void RDI::setEnabled(bool value) {
    Element::setEnabled(value);
}

std::int32_t RDI::WindowExtentX() const {
    return roundToInt(window().widthTwips());
}

std::int32_t RDI::WindowExtentY() const {
    return roundToInt(window().heightTwips());
}

// The dialog opens with the panel's name, style, text colour and maximum size in points. Bold,
// italic, colour and name are taken from the choice, but not its size.
void RDI::pickfont() {
    try {
        FontChoice preset;
        preset.font.name = font_.name;
        preset.font.bold = font_.bold;
        preset.font.italic = font_.italic;
        preset.font.size = FontMaximum();
        preset.color = TextColor();
        const std::optional<FontChoice> choice = host().fontDialog(preset, fontDialogFlags, true);
        if (!choice) return;
        // The base setter suspends refresh without marking the layout stale; the name and style go
        // straight into font_, not through setFont.
        Element::setAutoRefresh(false);
        font_.bold = choice->font.bold;
        font_.italic = choice->font.italic;
        setTextColor(choice->color);
        font_.name = choice->font.name;
        // RDI's own setter marks the layout stale and switches refresh back on.
        setAutoRefresh(true);
    } catch (...) {
        // Cancel, or a failure: silently nothing.
    }
}

} // namespace bw

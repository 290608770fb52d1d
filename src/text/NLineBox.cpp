// NLineBox: its lines and its properties with their setter effects.

#include "text/NLineBox.h"

#include "framework/base/CaseFold.h"
#include "framework/base/HostError.h"
#include "framework/base/Rounding.h"
#include "framework/element/FontSizeRange.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"
#include "text/LineBreaks.h"

#include <algorithm>
#include <limits>

namespace bw {

namespace {

constexpr std::int32_t keyAlreadyUsed = 457;
constexpr std::int32_t fontDialogFlags = 0x20003; // screen and printer fonts, scalable only

const ElementKeys lineBoxKeys{.designmode = "designmode"};

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::int32_t pointsToTwips(std::int16_t points) {
    return roundToInt(points / 72.0 * 1440.0);
}

std::string failureText() {
    return currentErrorInfo().description;
}

} // namespace

NLineBox::NLineBox(HostServices& host) : NLineBox("NLineBox", host) {}

NLineBox::NLineBox(std::string className, HostServices& host)
    : Element(std::move(className), host, lineBoxKeys) {}

// In the designer an empty box shows its own name, so that it can be found and placed.
void NLineBox::onSited() {
    if (!host().userMode() && !controlName().empty() && lines_.empty()) AddLine(controlName());
}

std::int16_t NLineBox::AddLine(const std::string& theString,
                               const std::optional<std::string>& thekey) {
    try {
        if (lines_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
            throw HostError(err::overflow, "Overflow");
        std::string key = thekey ? trimmed(*thekey) : std::string();
        if (thekey)
            for (const std::string& used : keys_)
                if (!used.empty() && iequals(used, key))
                    throw HostError(keyAlreadyUsed, "This key is already associated with an "
                                                    "element of this collection");
        lines_.push_back(singleLineText(theString));
        keys_.push_back(std::move(key));
        NotifyChange();
        return LineCount();
    } catch (...) {
        host().messageBox("error: " + failureText());
        return 0;
    }
}

void NLineBox::ClearLines() {
    try {
        lines_.clear();
        keys_.clear();
        widths_.clear();
        NotifyChange();
    } catch (...) {
        host().messageBox("Error: NLineBox.ClearLines" + failureText());
    }
}

template <class T>
void NLineBox::setLayoutProperty(std::string_view key, T& field, const T& value) {
    guarded(host(), tagFor(key), [&] {
        field = value;
        recordChange(key);
        NotifyChange();
    });
}

void NLineBox::setFont(const FontDesc& value) {
    setLayoutProperty("Font", font_, value);
}

void NLineBox::setBold(bool value) {
    setLayoutProperty("Font", font_.bold, value);
}

void NLineBox::setItalic(bool value) {
    setLayoutProperty("Font", font_.italic, value);
}

std::int16_t NLineBox::FontMinimum() const {
    return FontSizeRange::toPoints(fontMinimum_);
}

std::int16_t NLineBox::FontMaximum() const {
    return FontSizeRange::toPoints(fontMaximum_);
}

void NLineBox::setFontMinimum(std::int16_t points) {
    setLayoutProperty("FontMinimum", fontMinimum_, pointsToTwips(points));
}

void NLineBox::setFontMaximum(std::int16_t points) {
    setLayoutProperty("FontMaximum", fontMaximum_, pointsToTwips(points));
}

void NLineBox::setJustification(std::int16_t value) {
    setLayoutProperty("justification", justification_, value);
}

void NLineBox::setLineSpacing(std::int16_t value) {
    setLayoutProperty("LineSpacing", lineSpacing_, value);
}

void NLineBox::setSingleLine(bool value) {
    setLayoutProperty("SingleLine", singleLine_, value);
}

void NLineBox::setFixLineHeight(float twips) {
    setLayoutProperty("FixLineHeight", fixLineHeight_, twips);
}

void NLineBox::setLinespace(float twips) {
    guarded(host(), tagFor("linespace"), [&] {
        linespace_ = twips;
        recordChange("linespace");
    });
}

float NLineBox::linespace() const {
    if (lines_.empty()) return static_cast<float>(innerLayoutSize().cy);
    return linespace_;
}

float NLineBox::TextHeight() const {
    const double twips = lines_.empty() ? innerLayoutSize().cy : fittedHeight_;
    return static_cast<float>(twips / 1440.0 * 72.0);
}

std::int32_t NLineBox::LongestLine() const {
    return guarded(host(), tagFor("LongestLine"), std::int32_t{0}, [&] {
        const HDC own = window().hdc();
        const int height = std::max(1, roundToInt(font_.size * FontSizeRange::twipsPerPoint));
        const ScopedSelect font(own,
                                UniqueGdiObject(gdi::CreateFontIndirect(fontDescription(height))));
        std::int32_t longest = 0;
        for (const std::string& line : lines_) {
            SIZE size{};
            if (gdi::GetTextExtentPoint32(own, line, &size)) longest = std::max(longest, size.cx);
        }
        return longest;
    });
}

std::int32_t NLineBox::WindowExtentX() const {
    SIZE extent{};
    gdi::GetWindowExtEx(window().hdc(), &extent);
    return extent.cx;
}

std::int32_t NLineBox::WindowExtentY() const {
    SIZE extent{};
    gdi::GetWindowExtEx(window().hdc(), &extent);
    return extent.cy;
}

void NLineBox::setIsSelected(bool value) {
    guarded(host(), tagFor("IsSelected"), [&] {
        Element::setIsSelected(value);
        PrintContent(window().hdc());
    });
}

void NLineBox::resizeFrame(std::int32_t widthTwips, std::int32_t heightTwips) {
    guarded(host(), tagFor("Resize"), [&] {
        window().resize(widthTwips, heightTwips);
        window().setScaling(widthTwips, heightTwips);
        NotifyChange();
    });
}

void NLineBox::pickfont() {
    guarded(host(), tagFor("pickfont"), [&] {
        FontChoice preset;
        preset.font.name = font_.name;
        preset.font.bold = font_.bold;
        preset.font.italic = font_.italic;
        preset.font.size = FontMaximum();
        preset.color = TextColor();
        const std::optional<FontChoice> choice = host().fontDialog(preset, fontDialogFlags, false);
        if (!choice) return;
        const bool refresh = AutoRefresh();
        setAutoRefresh(false);
        font_.name = choice->font.name;
        font_.bold = choice->font.bold;
        font_.italic = choice->font.italic;
        recordChange("Font");
        setTextColor(choice->color);
        const auto size = toInt16(choice->font.size);
        setFontMaximum(size.value_or(std::numeric_limits<std::int16_t>::max()));
        setAutoRefresh(refresh);
    });
}

} // namespace bw

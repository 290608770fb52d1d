// USNF: the values, the size table and fonts of its layout, and its members by name.

#include "nutrition/panels/USNF.h"

#include "framework/base/HostError.h"
#include "framework/base/Rounding.h"
#include "framework/base/Utf8.h"
#include "framework/element/Orientation.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "text/LineBreaks.h"
#include "text/NLineBoxMembers.h"

#include <algorithm>

namespace bw {

namespace {

// Each key's number is its nominal point size at a panel about 170 points high.
struct SizeKey {
    // Nominal size is panel height over the divisor: a 170-point panel is 3400 twips, and 3400 /
    // 17.0 = 200 twips, 10 points, for F10.
    std::string_view key;
    double divisor;
};
constexpr SizeKey sizeTable[] = {{"F13", 13.08}, {"F10", 17.0}, {"F8", 21.25}, {"F7", 24.29},
                                 {"F6", 28.33},  {"F4", 42.5},  {"F3", 56.66}, {"F2", 85.0}};

// Bold and regular fonts share one size key, e.g. F8B and F8 both use F8.
struct FontKey {
    std::string_view key;
    std::string_view size;
    bool bold;
};
constexpr FontKey fontTable[] = {{"F13B", "F13", true}, {"F10B", "F10", true}, {"F8B", "F8", true},
                                 {"F8", "F8", false},   {"F6B", "F6", true},   {"F6", "F6", false}};

constexpr std::size_t longestFaceName = 32;

// Counts code points, not bytes, so the cut falls between whole characters as utf8::next steps
// them; a shorter text is returned whole.
std::string firstCodePoints(std::string_view s, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < s.size(); ++n) utf8::next(s, pos);
    return std::string(s.substr(0, pos));
}

} // namespace

USNF::USNF(HostServices& host) : NLineBox("USNF", host) {}

double USNF::size(std::string_view key) const {
    const auto found = sizes_.find(key);
    // An unknown key, or any key before a layout has filled sizes_, gives 0.
    return found == sizes_.end() ? 0 : found->second;
}

void USNF::SetData(std::string_view instrX) {
    std::vector<std::string_view> parts;
    for (std::size_t pos = 0;;) {
        const std::size_t caret = instrX.find('^', pos);
        parts.push_back(instrX.substr(pos, caret - pos));
        if (caret == std::string_view::npos) break;
        pos = caret + 1;
    }
    // Too few parts throw before any value changes; extras are ignored.
    if (parts.size() < valueCount)
        throw HostError(err::subscriptOutOfRange, "SetData needs " + std::to_string(valueCount) +
                                                      " values separated by \"^\", got " +
                                                      std::to_string(parts.size()) +
                                                      "; the panel keeps its values");
    for (std::size_t i = 0; i < valueCount; ++i) values_[i] = singleLineText(parts[i]);
    hasValues_ = true;
    NotifyChange();
}

void USNF::PrepareLayout(HDC) {
    layOut();
}

// The reading area inside the border, in the orientation's reading direction; false, with the
// layout done, when it is empty. Otherwise the previous layout's fonts and sizes are dropped.
bool USNF::startLayout() {
    SIZE reading =
        Orientation(orientation()).layoutSize(window().widthTwips(), window().heightTwips());
    inset_ = 0;
    if (BorderStyle() == BorderStyles::bsSingleline) {
        // A single-line border takes twice its width from each side, and the text starts inside
        // it.
        reading.cx -= 4 * borderWidth;
        reading.cy -= 4 * borderWidth;
        inset_ = 2 * borderWidth;
    }
    width_ = reading.cx;
    height_ = reading.cy;
    empty_ = width_ <= 0 || height_ <= 0;
    // An empty area ends the layout without clearing fonts_ or sizes_, so the previous ones
    // remain.
    if (empty_) {
        clearLayoutStale();
        return false;
    }
    fonts_.clear();
    sizes_.clear();
    return true;
}

// The log tag keeps the spelling stored logs and their readers know.
void USNF::layOut() {
    // The 2016 format has its own layout, outside this guard.
    if (format_ == USNFFormats::Rule2016) return layOut2016();
    guarded(host(), "NlineBox:Reformat", [&] {
        if (!startLayout()) return;
        for (const SizeKey& s : sizeTable) sizes_.emplace(s.key, height_ / s.divisor);
        // E.g. height 3400: F4 is 80, so the margin is 80 and the indent 240; F3 is about 60, so
        // right is width − 120.
        margin_ = roundToInt(size("F4"));
        indent_ = roundToInt(2 * size("F4") + margin_);
        right_ = roundToInt(width_ - 2 * size("F3"));
        const int escapement = Orientation(orientation()).escapement();
        for (const FontKey& f : fontTable) {
            LOGFONT d;
            // A height of 0 would ask for the platform's default size.
            d.lfHeight = std::max(1, roundToInt(size(f.size)));
            // 700 is the bold weight; 0 leaves the weight to the platform's default.
            d.lfWeight = f.bold ? 700 : 0;
            d.lfFaceName = firstCodePoints(Font().name, longestFaceName);
            // Escapement and orientation match, so glyphs turn with the baseline.
            d.lfEscapement = d.lfOrientation = escapement;
            fonts_.emplace(f.key, UniqueGdiObject(gdi::CreateFontIndirect(d)));
        }
        // Reached only when every font was made; a failure leaves the layout stale for the next
        // try.
        clearLayoutStale();
    });
}

Variant USNF::getProperty(std::string_view name) {
    return memberTable().get(*this, name);
}

void USNF::setProperty(std::string_view name, const Variant& value) {
    memberTable().set(*this, name, value);
    // Runs only after set returns; a set that throws is not reported as used.
    onMemberUsed(name);
}

Variant USNF::callMethod(std::string_view name, std::span<Variant> args) {
    // The result is kept so that onMemberUsed runs before it is returned.
    Variant result = memberTable().call(*this, name, args);
    onMemberUsed(name);
    return result;
}

const MemberTable<USNF>& USNF::memberTable() {
    static const MemberTable<USNF> table = [] {
        MemberTable<USNF> t("USNF");
        addLineBoxMembers(t, true);
        t.method("SetData", {"instrX"}, VariantType::Empty, [](USNF& e, std::span<Variant> args) {
            e.SetData(args[0].toString().value());
            return Variant();
        });
        t.method("SetNutrients", {"values"}, VariantType::Empty,
                 [](USNF& e, std::span<Variant> args) {
                     e.SetNutrients(args[0].toString().value());
                     return Variant();
                 });
        t.property(
            "Format", VariantType::Integer, Variant(USNFFormats::Classic),
            [](USNF& e) { return Variant(e.Format()); },
            [](USNF& e, const Variant& v) { e.setFormat(v.toInteger().value()); });
        return t;
    }();
    return table;
}

} // namespace bw

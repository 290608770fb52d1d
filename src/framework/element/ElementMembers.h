#pragma once
// The shared members of the elements' tables, declared once: each element's memberTable()
// adds them and then its own. Not every element has every shared member; the set says which.
//
//   MemberTable<AutoText> t("AutoText");
//   addElementMembers(t, {.notifyChange = true, .setUpArea = true});
//   addFontRangeMembers(t);

#include "framework/base/FontDesc.h"
#include "framework/base/HostError.h"
#include "framework/component/MemberTable.h"
#include "framework/element/Element.h"
#include "framework/gdi/GdiTypes.h"

#include <cstdint>
#include <span>
#include <string>

namespace bw {

struct ElementMemberSet {
    bool isSelected = true;    // all but HMark
    bool zOrder = true;        // MoveToFront, MoveToBack: all but NLineBox and HMark
    bool enabled = true;       // AutoText, NLineBox and the panels
    bool notifyChange = false; // AutoText
    bool setUpArea = false;    // AutoText, NLineBox, USNF and RDI
    std::int16_t borderStyleDefault = BorderStyles::bsSingleline; // the barcodes' is bsNone
    bool designmodeDefault = true;                                // a new NutriBox's is false
};

// A value a host sets that the element cannot draw is refused here, where the host's `set`,
// the API and the serve page reach the setter; a stored value loads as it is and its check
// FAILs, so labels saved with one still open.
[[noreturn]] inline void refuseValue(const std::string& why) {
    constexpr std::int32_t invalidPropertyValue = 380;
    throw HostError(invalidPropertyValue, "Invalid property value: " + why);
}

inline std::int32_t sizeValue(const char* name, const Variant& v) {
    const std::int32_t value = v.toLong().value();
    if (value < 0) refuseValue(std::string(name) + " " + std::to_string(value) + " is negative");
    return value;
}

// A context handle passed as a Long (or anything that converts to one).
inline HDC handleArgument(const Variant& value) {
    return static_cast<HDC>(value.toLong().value());
}

template <class T>
MemberTable<T>& addElementMembers(MemberTable<T>& t, const ElementMemberSet& set = {}) {
    using V = VariantType;
    const auto asLong = [](const Variant& v) { return v.toLong().value(); };
    const auto asInteger = [](const Variant& v) { return v.toInteger().value(); };
    const auto asBool = [](const Variant& v) { return v.toBool().value(); };
    const Variant zero(std::int32_t{0});

    t.property(
        "PLeft", V::Long, zero, [](T& e) { return Variant(e.PLeft()); },
        [=](T& e, const Variant& v) { e.setPLeft(asLong(v)); });
    t.property(
        "PTop", V::Long, zero, [](T& e) { return Variant(e.PTop()); },
        [=](T& e, const Variant& v) { e.setPTop(asLong(v)); });
    t.property(
        "PWidth", V::Long, zero, [](T& e) { return Variant(e.PWidth()); },
        [](T& e, const Variant& v) { e.setPWidth(sizeValue("PWidth", v)); });
    t.property(
        "PHeight", V::Long, zero, [](T& e) { return Variant(e.PHeight()); },
        [](T& e, const Variant& v) { e.setPHeight(sizeValue("PHeight", v)); });
    t.property(
        "orientation", V::Integer, Variant(orientations::Normal),
        [](T& e) { return Variant(e.orientation()); },
        [=](T& e, const Variant& v) {
            const std::int16_t value = asInteger(v);
            if (!e.takesOrientation(value))
                refuseValue("orientation " + std::to_string(value) + " is not one " +
                            e.elementClassName() + " draws");
            e.setOrientation(value);
        });
    t.property(
        "designmode", V::Boolean, Variant(set.designmodeDefault),
        [](T& e) { return Variant(e.designmode()); },
        [=](T& e, const Variant& v) { e.setDesignmode(asBool(v)); });
    // Its default is the default printer's context of the moment.
    t.property(
        "CurrentPrinterHdc", V::Long, Variant(),
        [](T& e) { return Variant(e.CurrentPrinterHdc()); },
        [=](T& e, const Variant& v) { e.setCurrentPrinterHdc(asLong(v)); });
    t.property(
        "AutoRefresh", V::Boolean, Variant(true), [](T& e) { return Variant(e.AutoRefresh()); },
        [=](T& e, const Variant& v) { e.setAutoRefresh(asBool(v)); });
    t.property(
        "TextColor", V::Long, zero, [](T& e) { return Variant(e.TextColor()); },
        [=](T& e, const Variant& v) { e.setTextColor(asLong(v)); });
    t.property(
        "BackColor", V::Long, Variant(std::int32_t{0xFFFFFF}),
        [](T& e) { return Variant(e.BackColor()); },
        [=](T& e, const Variant& v) { e.setBackColor(asLong(v)); });
    t.property(
        "BorderStyle", V::Integer, Variant(set.borderStyleDefault),
        [](T& e) { return Variant(e.BorderStyle()); },
        [=](T& e, const Variant& v) { e.setBorderStyle(asInteger(v)); });
    if (set.isSelected)
        t.property(
            "IsSelected", V::Boolean, Variant(false), [](T& e) { return Variant(e.IsSelected()); },
            [=](T& e, const Variant& v) { e.setIsSelected(asBool(v)); });
    if (set.enabled)
        t.property(
            "Enabled", V::Boolean, Variant(true), [](T& e) { return Variant(e.Enabled()); },
            [=](T& e, const Variant& v) { e.setEnabled(asBool(v)); });

    t.method("LPrint", {"thehdc"}, V::Empty, [](T& e, std::span<Variant> args) {
        e.LPrint(handleArgument(args[0]));
        return Variant();
    });
    t.method("PrintProblem", {"thehdc"}, V::String, [](T& e, std::span<Variant> args) {
        return Variant(e.PrintProblem(handleArgument(args[0])));
    });
    // One finding a line (framework/element/Finding.h says how).
    t.method("PrintFindings", {"thehdc"}, V::String, [](T& e, std::span<Variant> args) {
        return Variant(findingsText(e.PrintFindings(handleArgument(args[0]))));
    });
    // A Long of the stamp's bits: equal answers mean the element draws the same.
    t.method("DrawingStamp", {}, V::Long, [](T& e, std::span<Variant>) {
        e.followClock();
        return Variant(static_cast<std::int32_t>(e.DrawingStamp()));
    });
    t.method("ReDraw", {}, V::Empty, [](T& e, std::span<Variant>) {
        e.ReDraw();
        return Variant();
    });
    if (set.zOrder) {
        t.method("MoveToFront", {}, V::Empty, [](T& e, std::span<Variant>) {
            e.MoveToFront();
            return Variant();
        });
        t.method("MoveToBack", {}, V::Empty, [](T& e, std::span<Variant>) {
            e.MoveToBack();
            return Variant();
        });
    }
    if (set.notifyChange)
        t.method("NotifyChange", {}, V::Empty, [](T& e, std::span<Variant>) {
            e.NotifyChange();
            return Variant();
        });
    if (set.setUpArea)
        t.method("SetUpArea", {"thehdc", "clear", "lForceFocus"}, V::Empty,
                 [=](T& e, std::span<Variant> args) {
                     e.SetUpArea(handleArgument(args[0]), asBool(args[1]), asBool(args[2]));
                     return Variant();
                 });
    return t;
}

// FontMinimum and FontMaximum in points, for elements that hold a FontSizeRange behind
// FontMinimum()/setFontMinimum() and FontMaximum()/setFontMaximum().
template <class T>
MemberTable<T>& addFontRangeMembers(MemberTable<T>& t) {
    const auto asInteger = [](const Variant& v) { return v.toInteger().value(); };
    t.property(
        "FontMinimum", VariantType::Integer, Variant(std::int16_t{0}),
        [](T& e) { return Variant(e.FontMinimum()); },
        [=](T& e, const Variant& v) { e.setFontMinimum(asInteger(v)); });
    t.property(
        "FontMaximum", VariantType::Integer, Variant(std::int16_t{432}),
        [](T& e) { return Variant(e.FontMaximum()); },
        [=](T& e, const Variant& v) { e.setFontMaximum(asInteger(v)); });
    return t;
}

// Font, Bold and Italic, for elements with Font()/setFont(), Bold()/setBold() and
// Italic()/setItalic().
template <class T>
MemberTable<T>& addFontMembers(MemberTable<T>& t) {
    t.property(
        "Font", VariantType::Font, Variant(FontDesc{}), [](T& e) { return Variant(e.Font()); },
        [](T& e, const Variant& v) { e.setFont(v.toFont().value()); });
    t.property(
        "Bold", VariantType::Boolean, Variant(false), [](T& e) { return Variant(e.Bold()); },
        [](T& e, const Variant& v) { e.setBold(v.toBool().value()); });
    t.property(
        "Italic", VariantType::Boolean, Variant(false), [](T& e) { return Variant(e.Italic()); },
        [](T& e, const Variant& v) { e.setItalic(v.toBool().value()); });
    return t;
}

} // namespace bw

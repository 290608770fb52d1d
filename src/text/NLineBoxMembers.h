#pragma once
// The members NLineBox and the panels built on its machinery share, by name.

#include "framework/element/ElementMembers.h"
#include "text/NLineBox.h"

namespace bw {

template <class E>
MemberTable<E>& addLineBoxMembers(MemberTable<E>& t, bool zOrder = false) {
    using V = VariantType;
    addElementMembers(t, {.zOrder = zOrder, .setUpArea = true});
    addFontRangeMembers(t);
    addFontMembers(t);
    t.property(
        "Justification", V::Integer, Variant(justifications::JLeft),
        [](E& e) { return Variant(e.Justification()); },
        [](E& e, const Variant& v) { e.setJustification(v.toInteger().value()); });
    t.property(
        "LineSpacing", V::Integer, Variant(linespacings::LCentred),
        [](E& e) { return Variant(e.LineSpacing()); },
        [](E& e, const Variant& v) { e.setLineSpacing(v.toInteger().value()); });
    t.property(
        "SingleLine", V::Boolean, Variant(false), [](E& e) { return Variant(e.SingleLine()); },
        [](E& e, const Variant& v) { e.setSingleLine(v.toBool().value()); });
    t.property(
        "FixLineHeight", V::Single, Variant(0.0f), [](E& e) { return Variant(e.FixLineHeight()); },
        [](E& e, const Variant& v) { e.setFixLineHeight(v.toSingle().value()); });
    t.property(
        "linespace", V::Single, Variant(0.0f), [](E& e) { return Variant(e.linespace()); },
        [](E& e, const Variant& v) { e.setLinespace(v.toSingle().value()); });
    t.property(
        "TextHeight", V::Single, Variant(0.0f), [](E& e) { return Variant(e.TextHeight()); },
        nullptr);
    t.property(
        "TextWidth", V::Integer, Variant(std::int16_t{0}),
        [](E& e) { return Variant(e.TextWidth()); }, nullptr);
    t.property(
        "LongestLine", V::Long, Variant(std::int32_t{0}),
        [](E& e) { return Variant(e.LongestLine()); }, nullptr);
    t.property(
        "LineCount", V::Integer, Variant(std::int16_t{0}),
        [](E& e) { return Variant(e.LineCount()); }, nullptr);
    t.property(
        "WindowExtentX", V::Long, Variant(), [](E& e) { return Variant(e.WindowExtentX()); },
        nullptr);
    t.property(
        "WindowExtentY", V::Long, Variant(), [](E& e) { return Variant(e.WindowExtentY()); },
        nullptr);

    t.method("AddLine", {"theString", "[thekey]"}, V::Integer, [](E& e, std::span<Variant> args) {
        std::optional<std::string> key;
        if (args.size() > 1 && !args[1].isEmpty()) key = args[1].toString().value();
        return Variant(e.AddLine(args[0].toString().value(), key));
    });
    t.action("ClearLines", {}, &E::ClearLines);
    t.action("pickfont", {}, &E::pickfont);
    return t;
}

} // namespace bw

// HMark: its members by name, for label files, smmain and the print engine.

#include "framework/element/ElementMembers.h"
#include "text/HMark.h"

namespace bw {

const MemberTable<HMark>& HMark::memberTable() {
    static const MemberTable<HMark> table = [] {
        using V = VariantType;
        using E = HMark;
        MemberTable<E> t("HMark");
        addElementMembers(t, {.isSelected = false,
                              .zOrder = false,
                              .enabled = false,
                              .borderStyleDefault = BorderStyles::bsNone});
        addFontRangeMembers(t);
        addFontMembers(t);
        t.property(
            "Text", V::String, Variant("HEALTH\r\nMARK"), [](E& e) { return Variant(e.Text()); },
            [](E& e, const Variant& v) { e.setText(v.toString().value()); });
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
        t.action("pickfont", {}, &E::pickfont);
        return t;
    }();
    return table;
}

} // namespace bw

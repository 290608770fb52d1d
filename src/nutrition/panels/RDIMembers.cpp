// RDI: its members by name, for label files, smmain and the print engine.

#include "framework/element/ElementMembers.h"
#include "nutrition/panels/RDI.h"

namespace bw {

namespace {

// Forwards the first argument, as text, to the setter given as the template argument, and returns
// an empty Variant.
template <void (RDI::*Set)(std::string_view)>
Variant fill(RDI& e, std::span<Variant> args) {
    (e.*Set)(args[0].toString().value());
    return Variant();
}

} // namespace

const MemberTable<RDI>& RDI::memberTable() {
    // Built once, on first use; a function-local static is initialised thread-safely.
    static const MemberTable<RDI> table = [] {
        using V = VariantType;
        using E = RDI;
        MemberTable<E> t("RDI");
        // The shared element and font members are added first, then the panel's own properties.
        addElementMembers(t, {.setUpArea = true});
        addFontRangeMembers(t);
        addFontMembers(t);
        t.property(
            "Justification", V::Integer, Variant(justifications::JCentred),
            [](E& e) { return Variant(e.Justification()); },
            [](E& e, const Variant& v) { e.setJustification(v.toInteger().value()); });
        t.property(
            "LineSpacing", V::Integer, Variant(linespacings::LCentred),
            [](E& e) { return Variant(e.LineSpacing()); },
            [](E& e, const Variant& v) { e.setLineSpacing(v.toInteger().value()); });
        t.property(
            "UseBestFit", V::Boolean, Variant(false), [](E& e) { return Variant(e.UseBestFit()); },
            [](E& e, const Variant& v) { e.setUseBestFit(v.toBool().value()); });
        t.property(
            "SingleLine", V::Boolean, Variant(false), [](E& e) { return Variant(e.SingleLine()); },
            [](E& e, const Variant& v) { e.setSingleLine(v.toBool().value()); });
        // No setter is given, so the extents can be read but not set.
        t.property(
            "WindowExtentX", V::Long, Variant(std::int32_t{0}),
            [](E& e) { return Variant(e.WindowExtentX()); }, nullptr);
        t.property(
            "WindowExtentY", V::Long, Variant(std::int32_t{0}),
            [](E& e) { return Variant(e.WindowExtentY()); }, nullptr);
        // Each caret-separated setter is exposed with the single argument instrX.
        t.method("SetHeader", {"instrX"}, V::Empty, fill<&RDI::SetHeader>);
        t.method("SetFooter", {"instrX"}, V::Empty, fill<&RDI::SetFooter>);
        t.method("SetTitles", {"instrX"}, V::Empty, fill<&RDI::SetTitles>);
        t.method("SetValues", {"instrX"}, V::Empty, fill<&RDI::SetValues>);
        t.method("SetPercents", {"instrX"}, V::Empty, fill<&RDI::SetPercents>);
        t.method("SetEnergyValues", {"instrX"}, V::Empty, fill<&RDI::SetEnergyValues>);
        t.method("SetColorCodes", {"instrX"}, V::Empty, fill<&RDI::SetColorCodes>);
        t.method("SetColorTexts", {"instrX"}, V::Empty, fill<&RDI::SetColorTexts>);
        t.method("SetNutrients", {"values"}, V::Empty, fill<&RDI::SetNutrients>);
        // The thehdc argument is not passed on.
        t.method("Reformat", {"thehdc"}, V::Empty, [](E& e, std::span<Variant>) {
            e.Reformat();
            return Variant();
        });
        // pickfont is exposed as an action taking no arguments.
        t.action("pickfont", {}, &E::pickfont);
        return t;
    }();
    return table;
}

} // namespace bw

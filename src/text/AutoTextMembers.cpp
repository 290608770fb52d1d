// AutoText: its members by name, for label files, smmain and the print engine.

#include "framework/element/ElementMembers.h"
#include "text/AutoText.h"

namespace bw {

const MemberTable<AutoText>& AutoText::memberTable() {
    static const MemberTable<AutoText> table = [] {
        using V = VariantType;
        using E = AutoText;
        MemberTable<E> t("AutoText");
        addElementMembers(t, {.notifyChange = true, .setUpArea = true});
        addFontRangeMembers(t);

        t.property(
            "Text", V::String, Variant(""), [](E& e) { return Variant(e.Text()); },
            [](E& e, const Variant& v) { e.setText(v.toString().value()); });
        addFontMembers(t);
        t.property(
            "TextHeight", V::Integer, Variant(std::int16_t{1}),
            [](E& e) { return Variant(e.TextHeight()); }, nullptr);
        t.property(
            "LineSpacing", V::Integer, Variant(linespacings::LCentred),
            [](E& e) { return Variant(e.LineSpacing()); },
            [](E& e, const Variant& v) { e.setLineSpacing(v.toInteger().value()); });
        t.property(
            "Justification", V::Integer, Variant(justifications::JLeft),
            [](E& e) { return Variant(e.Justification()); },
            [](E& e, const Variant& v) { e.setJustification(v.toInteger().value()); });
        t.property(
            "SingleLine", V::Boolean, Variant(false), [](E& e) { return Variant(e.SingleLine()); },
            [](E& e, const Variant& v) { e.setSingleLine(v.toBool().value()); });
        t.property(
            "UseBestFit", V::Boolean, Variant(false), [](E& e) { return Variant(e.UseBestFit()); },
            [](E& e, const Variant& v) { e.setUseBestFit(v.toBool().value()); });
        t.property(
            "LineBreakChars", V::String, Variant(" "),
            [](E& e) { return Variant(e.LineBreakChars()); },
            [](E& e, const Variant& v) { e.setLineBreakChars(v.toString().value()); });
        t.property(
            "ClearZone", V::String, Variant("0"), [](E& e) { return Variant(e.ClearZone()); },
            [](E& e, const Variant& v) { e.setClearZone(v.toString().value()); });
        t.property(
            "CurrencyFormat", V::Boolean, Variant(false),
            [](E& e) { return Variant(e.CurrencyFormat()); },
            [](E& e, const Variant& v) { e.setCurrencyFormat(v.toBool().value()); });
        t.property(
            "EmphasiseAllergens", V::Boolean, Variant(false),
            [](E& e) { return Variant(e.EmphasiseAllergens()); },
            [](E& e, const Variant& v) { e.setEmphasiseAllergens(v.toBool().value()); });
        t.property(
            "AllergenWords", V::String, Variant(""),
            [](E& e) { return Variant(e.AllergenWords()); },
            [](E& e, const Variant& v) { e.setAllergenWords(v.toString().value()); });
        t.property(
            "CentreAngle", V::Double, Variant(0.0), [](E& e) { return Variant(e.CentreAngle()); },
            [](E& e, const Variant& v) { e.setCentreAngle(v.toDouble().value()); });
        t.property(
            "MaxArc", V::Integer, Variant(std::int16_t{0}),
            [](E& e) { return Variant(e.MaxArc()); },
            [](E& e, const Variant& v) {
                const std::int16_t value = v.toInteger().value();
                if (value < 0 || value > 360)
                    refuseValue("MaxArc " + std::to_string(value) + " is outside 0 to 360");
                e.setMaxArc(value);
            });
        t.property(
            "DisplayImage", V::String, Variant(""), [](E& e) { return Variant(e.DisplayImage()); },
            [](E& e, const Variant& v) { e.setDisplayImage(v.toString().value()); });
        t.property(
            "Stretch", V::Boolean, Variant(false), [](E& e) { return Variant(e.Stretch()); },
            [](E& e, const Variant& v) { e.setStretch(v.toBool().value()); });
        t.property(
            "HasLabelIncr", V::Boolean, Variant(false),
            [](E& e) { return Variant(e.HasLabelIncr()); }, nullptr);
        t.property(
            "HasImpressionIncr", V::Boolean, Variant(false),
            [](E& e) { return Variant(e.HasImpressionIncr()); }, nullptr);
        t.property(
            "DebugIt", V::Boolean, Variant(false), [](E& e) { return Variant(e.DebugIt()); },
            nullptr);

        t.action("pickfont", {}, &E::pickfont);
        t.method("GSetColorAdjustment", {"r", "b", "g", "contrast", "brightness", "cf", "rgt"},
                 V::Long, [](E& e, std::span<Variant> a) {
                     std::int16_t v[7];
                     for (std::size_t i = 0; i < 7; ++i) v[i] = a[i].toInteger().value();
                     return Variant(
                         e.GSetColorAdjustment(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
                 });
        t.action("ResizeAction", {}, &E::ResizeAction);
        t.method("InsertIncrement", {"s", "i"}, V::String, [](E& e, std::span<Variant> args) {
            return Variant(
                e.InsertIncrement(args[0].toString().value(), args[1].toInteger().value()));
        });
        t.action("DoLabelIncrement", {}, &E::DoLabelIncrement);
        t.action("DoImpressionIncrement", {}, &E::DoImpressionIncrement);
        t.action("DoResetIncr", {}, &E::DoResetIncr);
        return t;
    }();
    return table;
}

} // namespace bw

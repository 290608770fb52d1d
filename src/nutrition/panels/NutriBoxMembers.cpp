// NutriBox: its members by name, for label files, smmain and the print engine.

#include "framework/element/ElementMembers.h"
#include "nutrition/panels/NutriBox.h"

namespace bw {

namespace {

// An optional trailing argument: when fewer than i+1 arguments were passed, or argument i is
// empty, the method gets nullopt ("not given") rather than false.
std::optional<bool> optionalFlag(std::span<Variant> args, std::size_t i) {
    if (args.size() <= i || args[i].isEmpty()) return std::nullopt;
    return args[i].toBool().value();
}

// A data-entry method: its text argument passes by reference and takes the formatted text.
template <bool (NutriBox::*Add)(std::string&, std::optional<bool>)>
Variant enterData(NutriBox& e, std::span<Variant> args) {
    // args[0] must exist; the member table declares theString as the first parameter of every
    // method built from this template.
    std::string text = args[0].toString().value();
    const bool result = (e.*Add)(text, optionalFlag(args, 1));
    // The formatted text goes back into args[0] only after the call, so a caller passing its
    // variable by reference sees what Add made of it.
    args[0] = Variant(text);
    return Variant(result);
}

} // namespace

// The table is built once, on the first call, by the initialising lambda of a function-local
// static; later calls return the same table.
const MemberTable<NutriBox>& NutriBox::memberTable() {
    static const MemberTable<NutriBox> table = [] {
        using V = VariantType;
        using E = NutriBox;
        MemberTable<E> t("NutriBox");
        addElementMembers(t, {.enabled = false, .designmodeDefault = false});
        addFontRangeMembers(t);
        addFontMembers(t);
        t.property(
            "Enabled", V::Boolean, Variant(false), [](E& e) { return Variant(e.Enabled()); },
            [](E& e, const Variant& v) { e.setEnabled(v.toBool().value()); });
        t.property(
            "Layout", V::Integer, Variant(Layouts::Fulllist),
            [](E& e) { return Variant(e.Layout()); },
            [](E& e, const Variant& v) { e.setLayout(v.toInteger().value()); });
        t.property(
            "LineSpacing", V::Integer, Variant(linespacings::LTop),
            [](E& e) { return Variant(e.LineSpacing()); },
            [](E& e, const Variant& v) { e.setLineSpacing(v.toInteger().value()); });
        t.property(
            "Justification", V::Integer, Variant(justifications::JLeft),
            [](E& e) { return Variant(e.Justification()); },
            [](E& e, const Variant& v) { e.setJustification(v.toInteger().value()); });
        t.property(
            "BackStyle", V::Integer, Variant(std::int16_t{0}),
            [](E& e) { return Variant(e.BackStyle()); },
            [](E& e, const Variant& v) { e.setBackStyle(v.toInteger().value()); });
        // Reading heading gives a Variant holding a pointer to the heading object itself; writing
        // passes the whole Variant on to setHeading.
        t.property(
            "heading", V::Empty, Variant(), [](E& e) { return Variant(&e.heading()); },
            [](E& e, const Variant& v) { e.setHeading(v); });
        // One child property: its script name, the cell whose text a write replaces, and how to
        // reach the child object for a read.
        struct ChildMember {
            const char* name;
            NutriCell cell;
            Object& (*get)(E&);
        };
        // Static so that the lambdas at the loop below, which capture entries by reference, still
        // point at live entries after this initialising lambda has returned.
        static const ChildMember children[] = {
            {"Col1Name", NutriCell::typical, [](E& e) -> Object& { return e.Col1Name(); }},
            {"Col2Name", NutriCell::Per100, [](E& e) -> Object& { return e.Col2Name(); }},
            {"Col3Name", NutriCell::PerPack, [](E& e) -> Object& { return e.Col3Name(); }},
            {"Col1", NutriCell::NLineBox, [](E& e) -> Object& { return e.Col1(); }},
            {"Col2", NutriCell::per100data, [](E& e) -> Object& { return e.Col2(); }},
            {"Col3", NutriCell::perpackdata, [](E& e) -> Object& { return e.Col3(); }},
        };
        // Each child property reads as the child object and writes as text for its cell; for
        // example, writing Col2 sets the per100data cell's text and reading it returns Col2().
        for (const ChildMember& c : children)
            t.property(
                c.name, V::Empty, Variant(), [&c](E& e) { return Variant(&c.get(e)); },
                [&c](E& e, const Variant& v) { e.setChildText(c.cell, v); });

        // The three data-entry methods share enterData; Add100Data("12", true) passes "12" and
        // doformat true, then returns whether the add succeeded, with the formatted text left in
        // the first argument.
        t.method("Add100Data", {"theString", "[doformat]"}, V::Boolean,
                 enterData<&NutriBox::Add100Data>);
        t.method("AddPackData", {"theString", "[doformat]"}, V::Boolean,
                 enterData<&NutriBox::AddPackData>);
        t.method("AddLineTitle", {"theString", "[doformat]"}, V::Boolean,
                 enterData<&NutriBox::AddLineTitle>);
        t.action("ClearLines", {}, &E::ClearLines);
        // SetNutrients takes its single argument as a string and returns an empty Variant.
        t.method("SetNutrients", {"values"}, V::Empty, [](E& e, std::span<Variant> args) {
            e.SetNutrients(args[0].toString().value());
            return Variant();
        });
        t.method("ReFormat", {"thehdc"}, V::Empty, [](E& e, std::span<Variant>) {
            e.ReFormat();
            return Variant();
        });
        t.action("Refresh", {}, &E::Refresh);
        t.action("pickfont", {}, &E::pickfont);
        return t;
    }();
    return table;
}

} // namespace bw

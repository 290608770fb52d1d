// GS1Code2D: its members by name, for label files, smmain and the print engine.

#include "barcodes/elements/BarcodeMembers.h"
#include "barcodes/elements/GS1Code2D.h"
#include "barcodes/gs1/Gs1DigitalLink.h"

namespace bw {

const MemberTable<GS1Code2D>& GS1Code2D::memberTable() {
    // Built once, on the first call; every later call returns the same table.
    static const MemberTable<GS1Code2D> table = [] {
        using V = VariantType;
        using E = GS1Code2D;
        MemberTable<E> t("GS1Code2D");
        // The sample code matches GS1Code2D's new-element code and its persistence default.
        addBarcodeMembers(t, "(01)09521234543213(10)ABC123(17)261231");
        // The setters go through setCarrier, setDomain and setHumanReadable, so each change is
        // recorded, re-encoded where it matters and redrawn.
        t.property(
            "Carrier", V::Integer, Variant(std::int16_t{0}),
            [](E& e) { return Variant(e.Carrier()); },
            [](E& e, const Variant& v) { e.setCarrier(v.toInteger().value()); });
        // The defaults here match newElement and the persistence defaults: Carrier 0,
        // Gs1DigitalLink::defaultDomain and HumanReadable true.
        t.property(
            "Domain", V::String, Variant(std::string(Gs1DigitalLink::defaultDomain)),
            [](E& e) { return Variant(e.Domain()); },
            [](E& e, const Variant& v) { e.setDomain(v.toString().value()); });
        t.property(
            "HumanReadable", V::Boolean, Variant(true),
            [](E& e) { return Variant(e.HumanReadable()); },
            [](E& e, const Variant& v) { e.setHumanReadable(v.toBool().value()); });
        // HasLabelIncr and HasImpressionIncr have no setter, because the counters come only from
        // the token text.
        t.property(
            "HasLabelIncr", V::Boolean, Variant(false),
            [](E& e) { return Variant(e.HasLabelIncr()); }, nullptr);
        t.property(
            "HasImpressionIncr", V::Boolean, Variant(false),
            [](E& e) { return Variant(e.HasImpressionIncr()); }, nullptr);

        // Wraps a no-argument member function as a parameterless method that returns an empty
        // Variant; t is captured by reference only while the table is being built.
        const auto action = [&t](std::string name, void (E::*f)()) {
            t.method(std::move(name), {}, V::Empty, [f](E& e, std::span<Variant>) {
                (e.*f)();
                return Variant();
            });
        };
        action("DoLabelIncrement", &E::DoLabelIncrement);
        action("DoImpressionIncrement", &E::DoImpressionIncrement);
        action("DoResetIncr", &E::DoResetIncr);
        t.method("InsertIncrement", {"s", "i"}, V::String, [](E& e, std::span<Variant> args) {
            return Variant(
                e.InsertIncrement(args[0].toString().value(), args[1].toInteger().value()));
        });
        return t;
    }();
    return table;
}

} // namespace bw

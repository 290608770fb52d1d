// EanCode128: its members by name, for label files, smmain and the print engine.

#include "barcodes/elements/BarcodeMembers.h"
#include "barcodes/elements/EanCode128.h"

namespace bw {

// Built once, on the first call; every later call returns the same table.
const MemberTable<EanCode128>& EanCode128::memberTable() {
    static const MemberTable<EanCode128> table = [] {
        using V = VariantType;
        using E = EanCode128;
        MemberTable<E> t("EanCode128");
        // The code text given here matches the default that the persistence code reads and writes
        // for "code".
        addBarcodeMembers(t, "(10)123456");
        t.property(
            "SSCCPrefix", V::String, Variant(std::string()),
            [](E& e) { return Variant(e.SSCCPrefix()); },
            [](E& e, const Variant& v) { e.setSSCCPrefix(v.toString().value()); });
        // HasLabelIncr and HasImpressionIncr pass no setter, so both are read-only through this
        // table.
        t.property(
            "HasLabelIncr", V::Boolean, Variant(false),
            [](E& e) { return Variant(e.HasLabelIncr()); }, nullptr);
        t.property(
            "HasImpressionIncr", V::Boolean, Variant(false),
            [](E& e) { return Variant(e.HasImpressionIncr()); }, nullptr);

        // Adapts a no-argument member function to a method with no parameters that returns an
        // empty Variant; t is captured by reference, which holds because the adapter is used only
        // while t is being built.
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

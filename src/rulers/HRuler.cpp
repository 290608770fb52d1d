#include "rulers/HRuler.h"

namespace bw {

const MemberTable<HRuler>& HRuler::memberTable() {
    static const MemberTable<HRuler> table = [] {
        using E = HRuler;
        MemberTable<E> t("HRuler");
        t.property(
            "length", VariantType::Double, Variant(1.0), [](E& e) { return Variant(e.length()); },
            [](E& e, const Variant& v) { e.setLength(v.toDouble().value()); });
        t.action("rescale", {}, &E::rescale);
        return t;
    }();
    return table;
}

} // namespace bw

#include "rulers/VRuler.h"

namespace bw {

const MemberTable<VRuler>& VRuler::memberTable() {
    static const MemberTable<VRuler> table = [] {
        using E = VRuler;
        MemberTable<E> t("VRuler");
        t.property(
            "length", VariantType::Double, Variant(1.0), [](E& e) { return Variant(e.length()); },
            [](E& e, const Variant& v) { e.setLength(v.toDouble().value()); });
        t.action("rescale", {}, &E::rescale);
        return t;
    }();
    return table;
}

} // namespace bw

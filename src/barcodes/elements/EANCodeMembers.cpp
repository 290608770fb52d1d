// EANCode: its members by name, for label files, smmain and the print engine.

#include "barcodes/elements/BarcodeMembers.h"
#include "barcodes/elements/EANCode.h"

namespace bw {

const MemberTable<EANCode>& EANCode::memberTable() {
    static const MemberTable<EANCode> table = [] {
        MemberTable<EANCode> t("EANCode");
        addBarcodeMembers(t);
        return t;
    }();
    return table;
}

} // namespace bw

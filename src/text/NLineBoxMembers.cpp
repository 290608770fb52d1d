// NLineBox: its members by name, for label files, smmain and the panels' hosts.

#include "text/NLineBoxMembers.h"

namespace bw {

const MemberTable<NLineBox>& NLineBox::memberTable() {
    static const MemberTable<NLineBox> table = [] {
        MemberTable<NLineBox> t("NLineBox");
        return addLineBoxMembers(t);
    }();
    return table;
}

} // namespace bw

#pragma once
// The designer's horizontal ruler: graduates its width; see Ruler.

#include "framework/component/MemberTable.h"
#include "framework/platform/HostServices.h"
#include "rulers/Ruler.h"

namespace bw {

class HRuler : public TableObject<HRuler>, public Ruler {
public:
    explicit HRuler(HostServices& = currentHost()) : Ruler(RulerAxis::Horizontal) {}
    static const MemberTable<HRuler>& memberTable();
};

} // namespace bw

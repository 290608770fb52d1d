#pragma once
// The designer's vertical ruler: graduates its height; see Ruler.

#include "framework/component/MemberTable.h"
#include "framework/platform/HostServices.h"
#include "rulers/Ruler.h"

namespace bw {

class VRuler : public TableObject<VRuler>, public Ruler {
public:
    explicit VRuler(HostServices& = currentHost()) : Ruler(RulerAxis::Vertical) {}
    static const MemberTable<VRuler>& memberTable();
};

} // namespace bw

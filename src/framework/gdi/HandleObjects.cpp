#include "framework/gdi/HandleObjects.h"

#include "framework/gdi/detail/HandleTable.h"

namespace bw::gdi {

Handle AddHandleObject(std::shared_ptr<GdiObject> object) {
    return HandleTable::instance().add(std::move(object));
}

std::shared_ptr<GdiObject> FindHandleObject(Handle handle) {
    return HandleTable::instance().find(handle);
}

bool RemoveHandleObject(Handle handle) {
    return HandleTable::instance().remove(handle);
}

} // namespace bw::gdi

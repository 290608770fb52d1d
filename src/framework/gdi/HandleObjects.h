#pragma once
// Objects behind the drawing surface's 32-bit handles. The drawing objects themselves are
// private to this folder; the rooms above it keep their own objects (a printer driver) in the
// same table, so that no handle of theirs ever equals a drawing object's and every drawing call
// refuses theirs as the wrong type.

#include "framework/gdi/GdiTypes.h"

#include <memory>

namespace bw {

class GdiObject {
public:
    virtual ~GdiObject() = default;
    virtual int objectType() const = 0; // OBJ_FONT, OBJ_PEN, ...
    bool isStock = false;               // stock objects are shared and never deleted
    Handle handle = 0;                  // the value it was registered under
};

} // namespace bw

namespace bw::gdi {

// Registers an object under a new handle, never one used before.
Handle AddHandleObject(std::shared_ptr<GdiObject> object);
// The object behind a handle, or null for an unknown or deleted handle.
std::shared_ptr<GdiObject> FindHandleObject(Handle handle);
// The object behind a handle when it is a T, else null.
template <class T>
std::shared_ptr<T> FindHandleObjectAs(Handle handle) {
    return std::dynamic_pointer_cast<T>(FindHandleObject(handle));
}
// Releases a handle; false when it is unknown or a stock object's.
bool RemoveHandleObject(Handle handle);

} // namespace bw::gdi

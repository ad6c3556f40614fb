#pragma once
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace sd {

// The rule of a component that has one live instance at a time: the first to be created
// takes `slot`; a later one, while that one lives, destroys its own entity. With `keepAlive`
// the survivor's entity outlives scene loads. Returns false for a duplicate, which should
// do nothing more.
template <class T>
bool ClaimSingleInstance(T& self, Ref<T>& slot, bool keepAlive) {
    if (T* live = slot.Get(); live && live != &self) {
        Engine::Current().Destroy(self.GetEntity());
        return false;
    }
    slot = &self;
    if (keepAlive) Engine::Current().KeepAlive(self.GetEntity());
    return true;
}

}  // namespace sd

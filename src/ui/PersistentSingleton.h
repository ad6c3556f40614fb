#pragma once
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"

namespace sd {

// One instance of T across scene loads: the first one created wins and is kept alive;
// a later one destroys its own entity. Derive as `class Foo : public PersistentSingleton<Foo>`.
template <class T>
class PersistentSingleton : public Component {
public:
    static T* Instance() {
        if (!instance) {
            Engine& engine = Engine::Current();
            T* found = engine.FindFirst<T>();
            if (!found)
                found = &engine.CreateEntity(T::StaticTypeName()).template AddComponent<T>();
            instance = found;
        }
        return instance.Get();
    }

    void OnCreate() override {
        ClaimSingleInstance(static_cast<T&>(*this), instance, /*keepAlive=*/true);
    }

protected:
    static inline Ref<T> instance;
};

}  // namespace sd

#pragma once
#include <memory>

#include "platform/core/Engine.h"

namespace sd {

// The process-wide instance of kind T: used while no engine runs, and the starting values of
// every engine's own instance (so a setting made before the engine exists carries over).
template <class T>
T& ProcessWide() {
    static T instance;
    return instance;
}

// The engine's service of kind T (Engine::Service), made on first use as a copy of
// ProcessWide<T>() rather than from defaults.
template <class T>
T& EngineLocal(Engine& engine) {
    if (T* found = engine.FindService<T>()) return *found;
    return engine.AddService(std::make_unique<T>(ProcessWide<T>()));
}

// The current engine's; without an engine (tools, code before the engine starts)
// ProcessWide<T>() itself.
template <class T>
T& EngineLocal() {
    if (!Engine::HasCurrent()) return ProcessWide<T>();
    return EngineLocal<T>(Engine::Current());
}

}  // namespace sd

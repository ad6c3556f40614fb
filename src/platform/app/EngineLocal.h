#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace sd {

// Holds the per-engine state of platform services (audio, input, app services, clock) so that
// every engine, and so every test, starts from defaults. It sits on a hidden entity in the
// engine's template scene, which the engine frees with itself and no lookup sees.
class EngineLocalHolder : public Component {
    SD_COMPONENT(EngineLocalHolder)
public:
    std::unordered_map<std::type_index, std::shared_ptr<void>> states;

    // The holder of the current engine, made on first use; null when no engine runs.
    static EngineLocalHolder* ForCurrentEngine();
};

// The process-wide instance of kind T: used while no engine runs, and the starting values of
// every engine's own instance (so a setting made before the engine exists carries over).
template <class T>
T& ProcessWide() {
    static T instance;
    return instance;
}

// The state of kind T for the current engine, made on first use as a copy of ProcessWide<T>().
// Without an engine (tools, code before the engine starts) ProcessWide<T>() itself is used.
// A T that is an EngineSystem is registered with its engine when made; it is freed only with
// the engine.
template <class T>
T& EngineLocal() {
    EngineLocalHolder* holder = EngineLocalHolder::ForCurrentEngine();
    if (!holder) return ProcessWide<T>();
    auto& slot = holder->states[std::type_index(typeid(T))];
    if (!slot) {
        auto state = std::make_shared<T>(ProcessWide<T>());
        if constexpr (std::is_base_of_v<EngineSystem, T>) Engine::Current().AddSystem(state.get());
        slot = state;
    }
    return *static_cast<T*>(slot.get());
}

}  // namespace sd

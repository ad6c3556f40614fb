#pragma once
// What the engine's own source files share: the records behind its private lists.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace sd {

constexpr double kTimeEpsilon = 1e-5;  // seconds; float frame times never sum exactly

struct Engine::DelayedCall {
    uint64_t id;
    Ref<Component> owner;
    std::string name;
    double due;
    float period;  // negative: once
    std::function<void()> fn;
    bool cancelled = false;
};

struct Engine::TimedDestroy {
    double due;
    Ref<Entity> entity;
    Ref<Component> component;
};

struct Engine::PendingLoad {
    int buildIndex;
    LoadMode mode;
    std::shared_ptr<SceneLoad> op;
};

}  // namespace sd

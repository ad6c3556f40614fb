#pragma once
#include "platform/core/Engine.h"

namespace sd {

// Moves the shared HTTP client's transfers along once a frame, at input time, without ever
// waiting on the network. Whoever starts requests makes sure one is registered.
class HttpPollSystem : public EngineSystem {
public:
    void OnInput() override;

    // Registers one poll system with the current engine, the first time it is called for that
    // engine; it is freed with the engine.
    static void EnsureRegistered();
    // Whether the current engine has one.
    static bool IsRegistered();
};

}  // namespace sd

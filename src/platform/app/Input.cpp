#include "platform/app/Input.h"

#include "platform/app/EngineLocal.h"

namespace sd {
namespace {

// Latches presses made between frames at the start of the next frame's input phase.
struct InputState : EngineSystem {
    bool backPending = false;
    bool backDown = false;

    void OnInput() override {
        backDown = backPending;
        backPending = false;
    }
};

}  // namespace

void Input::PressBackKey() { EngineLocal<InputState>().backPending = true; }

bool Input::GetBackKeyDown() { return EngineLocal<InputState>().backDown; }

}  // namespace sd

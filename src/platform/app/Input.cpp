#include "platform/app/Input.h"

#include "platform/core/EngineLocal.h"

namespace sd {
namespace {

// Latches presses made between frames at the start of the next frame's input phase.
struct InputState : EngineSystem {
    enum Key { kBack, kPause, kCameraMode, kKeys };
    bool pending[kKeys] = {};
    bool down[kKeys] = {};

    void OnInput() override {
        for (int k = 0; k < kKeys; ++k) {
            down[k] = pending[k];
            pending[k] = false;
        }
    }
};

// An engine's state takes part in its frames from its first use (an engine service).
InputState& State() { return EngineLocal<InputState>(); }

}  // namespace

void Input::PressBackKey() { State().pending[InputState::kBack] = true; }
bool Input::GetBackKeyDown() { return State().down[InputState::kBack]; }
void Input::PressPauseKey() { State().pending[InputState::kPause] = true; }
bool Input::GetPauseKeyDown() { return State().down[InputState::kPause]; }
void Input::PressCameraModeKey() { State().pending[InputState::kCameraMode] = true; }
bool Input::GetCameraModeKeyDown() { return State().down[InputState::kCameraMode]; }

}  // namespace sd

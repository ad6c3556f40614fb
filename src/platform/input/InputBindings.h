#pragma once
#include <span>

#include <SDL.h>

namespace sd {

// What a key or a pad button means to the game.
enum class InputAction {
    Throttle,      // accelerate
    BrakeReverse,  // brake while rolling forward, then reverse
    SteerLeft,
    SteerRight,
    Handbrake,
    Back,  // the back key: leave the screen or the level
    Pause,
    CameraMode,  // next chase-camera mode
    NavigateUp,  // focus movement between buttons
    NavigateDown,
    NavigateLeft,
    NavigateRight,
    Submit,  // press the focused button
};
constexpr int kInputActionCount = static_cast<int>(InputAction::Submit) + 1;

struct KeyBinding {
    SDL_Scancode key;  // physical key, so WASD sits in the same place on every layout
    InputAction action;
};

struct PadButtonBinding {
    SDL_GameControllerButton button;
    InputAction action;
};

// The keyboard and gamepad mapping: the one table each, in InputBindings.cpp.
std::span<const KeyBinding> KeyBindings();
std::span<const PadButtonBinding> PadButtonBindings();

}  // namespace sd

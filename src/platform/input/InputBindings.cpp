#include "platform/input/InputBindings.h"

namespace sd {
namespace {

// Arrows both drive and move the focus, Space brakes or presses the selected button: which one
// counts is decided by whether a car is driven. Tab is the window's (it cycles the selection).
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_UP, InputAction::Throttle},
    {SDL_SCANCODE_W, InputAction::Throttle},
    {SDL_SCANCODE_DOWN, InputAction::BrakeReverse},
    {SDL_SCANCODE_S, InputAction::BrakeReverse},
    {SDL_SCANCODE_LEFT, InputAction::SteerLeft},
    {SDL_SCANCODE_A, InputAction::SteerLeft},
    {SDL_SCANCODE_RIGHT, InputAction::SteerRight},
    {SDL_SCANCODE_D, InputAction::SteerRight},
    {SDL_SCANCODE_SPACE, InputAction::Handbrake},
    {SDL_SCANCODE_ESCAPE, InputAction::Back},
    {SDL_SCANCODE_AC_BACK, InputAction::Back},
    {SDL_SCANCODE_P, InputAction::Pause},
    {SDL_SCANCODE_C, InputAction::CameraMode},
    {SDL_SCANCODE_UP, InputAction::NavigateUp},
    {SDL_SCANCODE_DOWN, InputAction::NavigateDown},
    {SDL_SCANCODE_LEFT, InputAction::NavigateLeft},
    {SDL_SCANCODE_RIGHT, InputAction::NavigateRight},
    {SDL_SCANCODE_RETURN, InputAction::Submit},
    {SDL_SCANCODE_KP_ENTER, InputAction::Submit},
    {SDL_SCANCODE_SPACE, InputAction::Submit},
};

// The left stick and the triggers are axes (GameInput reads them); these are the buttons.
// The handbrake is on X, not A, so that it never presses a focused button while driving.
constexpr PadButtonBinding kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_X, InputAction::Handbrake},
    {SDL_CONTROLLER_BUTTON_B, InputAction::Back},
    {SDL_CONTROLLER_BUTTON_START, InputAction::Pause},
    {SDL_CONTROLLER_BUTTON_Y, InputAction::CameraMode},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, InputAction::NavigateUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputAction::NavigateDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputAction::NavigateLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputAction::NavigateRight},
    {SDL_CONTROLLER_BUTTON_A, InputAction::Submit},
};

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kKeys; }
std::span<const PadButtonBinding> PadButtonBindings() { return kPadButtons; }

}  // namespace sd

#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>

#include <SDL.h>

namespace sd {

// What a key or a pad button means to the game. The driving actions come first: they are the
// ones a player can rebind (kBindableActionCount); the navigation keys stay where they are.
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
constexpr int kBindableActionCount = static_cast<int>(InputAction::CameraMode) + 1;

// One control of a game controller a driving action can be bound to: a button, or one way of
// an axis (a stick pushed one way, a trigger pulled). Axes give their travel, buttons 0 or 1.
struct PadControl {
    static constexpr int kNone = -1;
    static constexpr int kAxisBase = 100;  // codes from here: axis * 2 + (positive ? 1 : 0)
    int code = kNone;

    static PadControl Button(SDL_GameControllerButton button) { return {button}; }
    static PadControl Axis(SDL_GameControllerAxis axis, bool positive) {
        return {kAxisBase + axis * 2 + (positive ? 1 : 0)};
    }
    bool IsNone() const { return code == kNone; }
    bool IsButton() const { return code >= 0 && code < SDL_CONTROLLER_BUTTON_MAX; }
    bool IsAxis() const {
        return code >= kAxisBase && code < kAxisBase + 2 * SDL_CONTROLLER_AXIS_MAX;
    }
    bool IsValid() const { return IsNone() || IsButton() || IsAxis(); }
    SDL_GameControllerButton ButtonOf() const {
        return static_cast<SDL_GameControllerButton>(code);
    }
    SDL_GameControllerAxis AxisOf() const {
        return static_cast<SDL_GameControllerAxis>((code - kAxisBase) / 2);
    }
    bool Positive() const { return (code - kAxisBase) % 2 == 1; }
    bool operator==(const PadControl&) const = default;
};

constexpr int kKeySlots = 2;  // keys per action, e.g. Up and W

struct ActionBinding {
    std::array<SDL_Scancode, kKeySlots> keys{};  // SDL_SCANCODE_UNKNOWN: slot unbound
    PadControl pad;
    bool operator==(const ActionBinding&) const = default;
};

// The player's bindings of the driving actions, for the keyboard and a game controller. A
// key or pad control means one action only: binding it elsewhere unbinds it here, and the
// action that lost it is reported so the screen can mark it.
class ControlBindings {
public:
    static ControlBindings Defaults();

    const ActionBinding& Of(InputAction action) const;
    ActionBinding& Of(InputAction action);
    // The bound action of a key or a pad control, if any.
    std::optional<InputAction> ActionOfKey(SDL_Scancode key) const;
    std::optional<InputAction> ActionOfPad(PadControl pad) const;

    // Binds; returns the other action that held the key or control and is now without it.
    std::optional<InputAction> BindKey(InputAction action, int slot, SDL_Scancode key);
    std::optional<InputAction> BindPad(InputAction action, PadControl pad);

    bool operator==(const ControlBindings&) const = default;

private:
    std::array<ActionBinding, kBindableActionCount> actions_{};
};

struct KeyBinding {
    SDL_Scancode key;  // physical key, so WASD sits in the same place on every layout
    InputAction action;
};

struct PadButtonBinding {
    SDL_GameControllerButton button;
    InputAction action;
};

// The keys and pad buttons that are not the player's to rebind: the menu navigation, and the
// system back key.
std::span<const KeyBinding> FixedKeyBindings();
std::span<const PadButtonBinding> FixedPadButtonBindings();

bool IsBindable(InputAction action);
// What the controls screen and the README call them: "GAS", "STEER LEFT", "UP", "RT"...
std::string ActionCaption(InputAction action);
std::string KeyCaption(SDL_Scancode key);  // "" when unbound
std::string PadCaption(PadControl pad);    // "" when unbound
// A stable name of each bindable action for the preference store ("Throttle", "SteerLeft").
std::string ActionKeyName(InputAction action);

}  // namespace sd

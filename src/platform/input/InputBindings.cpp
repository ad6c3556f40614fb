/*
 * Holds which keys and pad controls trigger which action, and the texts that name them. Two fixed
 * tables cover navigation and submit; a ControlBindings object covers the actions a player may
 * rebind, starting from Defaults(). Lookups go from action to controls through Of() and back
 * through ActionOfKey and ActionOfPad. BindKey and BindPad take a control away from its old owner
 * before assigning it, so that the reverse lookups have one answer.
 */
#include "platform/input/InputBindings.h"

#include <cctype>

namespace sd {
namespace {

// Arrows both drive and move the focus, Space brakes or presses the selected button: which one
// counts is decided by whether a car is driven. Tab is the window's (it cycles the selection).
constexpr KeyBinding kFixedKeys[] = {
    {SDL_SCANCODE_AC_BACK, InputAction::Back},
    {SDL_SCANCODE_UP, InputAction::NavigateUp},
    {SDL_SCANCODE_DOWN, InputAction::NavigateDown},
    {SDL_SCANCODE_LEFT, InputAction::NavigateLeft},
    {SDL_SCANCODE_RIGHT, InputAction::NavigateRight},
    {SDL_SCANCODE_RETURN, InputAction::Submit},
    {SDL_SCANCODE_KP_ENTER, InputAction::Submit},
    {SDL_SCANCODE_SPACE, InputAction::Submit},
};

// The left stick also moves the focus (GameInput reads it); these are the buttons.
constexpr PadButtonBinding kFixedPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, InputAction::NavigateUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputAction::NavigateDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputAction::NavigateLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputAction::NavigateRight},
    {SDL_CONTROLLER_BUTTON_A, InputAction::Submit},
};

// A negative value becomes a huge index, which the at() calls in Of() reject like any other
// out-of-range one.
size_t Index(InputAction action) { return static_cast<size_t>(action); }

std::string Upper(std::string text) {
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char can hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Fills two key slots and one pad control per action. The arrows and Space are also in the fixed
// table, so one press of them can mean both driving and navigation.
ControlBindings ControlBindings::Defaults() {
    ControlBindings b;
    auto set = [&](InputAction a, SDL_Scancode k0, SDL_Scancode k1, PadControl pad) {
        b.Of(a) = {{k0, k1}, pad};
    };
    // Marks an empty second slot. Lookups skip this value.
    constexpr SDL_Scancode none = SDL_SCANCODE_UNKNOWN;
    // The handbrake is on X, not A, so that it never presses a focused button while driving.
    set(InputAction::Throttle, SDL_SCANCODE_UP, SDL_SCANCODE_W,
        PadControl::Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true));
    set(InputAction::BrakeReverse, SDL_SCANCODE_DOWN, SDL_SCANCODE_S,
        PadControl::Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, true));
    set(InputAction::SteerLeft, SDL_SCANCODE_LEFT, SDL_SCANCODE_A,
        PadControl::Axis(SDL_CONTROLLER_AXIS_LEFTX, false));
    set(InputAction::SteerRight, SDL_SCANCODE_RIGHT, SDL_SCANCODE_D,
        PadControl::Axis(SDL_CONTROLLER_AXIS_LEFTX, true));
    set(InputAction::Handbrake, SDL_SCANCODE_SPACE, none,
        PadControl::Button(SDL_CONTROLLER_BUTTON_X));
    set(InputAction::Back, SDL_SCANCODE_ESCAPE, none, PadControl::Button(SDL_CONTROLLER_BUTTON_B));
    set(InputAction::Pause, SDL_SCANCODE_P, none, PadControl::Button(SDL_CONTROLLER_BUTTON_START));
    set(InputAction::CameraMode, SDL_SCANCODE_C, none, PadControl::Button(SDL_CONTROLLER_BUTTON_Y));
    return b;
}

// Throws std::out_of_range for an action without an entry, so callers that may hold any action ask
// IsBindable first.
const ActionBinding& ControlBindings::Of(InputAction action) const {
    return actions_.at(Index(action));
}
// Writing through this reference skips the conflict handling of BindKey and BindPad.
ActionBinding& ControlBindings::Of(InputAction action) { return actions_.at(Index(action)); }

std::optional<InputAction> ControlBindings::ActionOfKey(SDL_Scancode key) const {
    // Empty slots store this same value, so without the check an unknown key would match the first
    // action with a free slot.
    if (key == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    // The first match in enum order wins if a key was placed twice through Of().
    for (int a = 0; a < kBindableActionCount; ++a)
        for (SDL_Scancode k : actions_[a].keys)
            if (k == key) return static_cast<InputAction>(a);
    return std::nullopt;
}

std::optional<InputAction> ControlBindings::ActionOfPad(PadControl pad) const {
    // As with keys, an action without a pad control would otherwise match an empty query.
    if (pad.IsNone()) return std::nullopt;
    for (int a = 0; a < kBindableActionCount; ++a)
        if (actions_[a].pad == pad) return static_cast<InputAction>(a);
    return std::nullopt;
}

// Puts the key in one slot and returns the action that lost it, if any. With the defaults,
// BindKey(Throttle, 1, SDL_SCANCODE_S) replaces W, leaves BrakeReverse with only the down arrow
// and returns BrakeReverse. Passing SDL_SCANCODE_UNKNOWN just empties the slot.
std::optional<InputAction> ControlBindings::BindKey(InputAction action, int slot,
                                                    SDL_Scancode key) {
    std::optional<InputAction> lost;
    if (key != SDL_SCANCODE_UNKNOWN) {
        for (int a = 0; a < kBindableActionCount; ++a)
            for (SDL_Scancode& k : actions_[a].keys)
                if (k == key) {
                    // Clears the key in the action's own slots too: moving the up arrow to
                    // Throttle's second slot empties the first.
                    k = SDL_SCANCODE_UNKNOWN;
                    // Moving a key within the same action is no conflict, so nothing is reported.
                    if (a != static_cast<int>(action)) lost = static_cast<InputAction>(a);
                }
    }
    // Has to follow the loop, which would otherwise erase the new binding. The slot must exist:
    // at() throws for a bad one, and by then the key has already left its old place.
    Of(action).keys.at(static_cast<size_t>(slot)) = key;
    return lost;  // the other action that held the key: the conflict to show
}

// Works like BindKey with a single slot. With the defaults, giving Handbrake the Y button returns
// CameraMode and leaves that action without a pad control. An empty control unbinds the action and
// takes nothing from others.
std::optional<InputAction> ControlBindings::BindPad(InputAction action, PadControl pad) {
    std::optional<InputAction> lost;
    if (!pad.IsNone()) {
        for (int a = 0; a < kBindableActionCount; ++a)
            if (actions_[a].pad == pad) {
                actions_[a].pad = {};
                if (a != static_cast<int>(action)) lost = static_cast<InputAction>(a);
            }
    }
    Of(action).pad = pad;
    return lost;
}

// The span views a static table, so it stays valid for the whole run. An action can appear more
// than once, as Submit does, so callers must scan it to the end.
std::span<const KeyBinding> FixedKeyBindings() { return kFixedKeys; }
std::span<const PadButtonBinding> FixedPadButtonBindings() { return kFixedPadButtons; }

// Relies on the bindable actions coming first in the enum, numbered from 0; the loops above cast
// their index straight to an action on the same basis.
bool IsBindable(InputAction action) {
    return static_cast<int>(action) >= 0 && static_cast<int>(action) < kBindableActionCount;
}

// Upper-case text for display. Actions not listed, such as navigation, give an empty string.
std::string ActionCaption(InputAction action) {
    switch (action) {
        case InputAction::Throttle:
            return "GAS";
        case InputAction::BrakeReverse:
            return "BRAKE / REVERSE";
        case InputAction::SteerLeft:
            return "STEER LEFT";
        case InputAction::SteerRight:
            return "STEER RIGHT";
        case InputAction::Handbrake:
            return "HANDBRAKE";
        case InputAction::Back:
            return "BACK";
        case InputAction::Pause:
            return "PAUSE";
        case InputAction::CameraMode:
            return "CAMERA";
        default:
            return "";
    }
}

// Spelled exactly like the enumerators, unlike the captions, so rewording a caption does not
// change these names.
std::string ActionKeyName(InputAction action) {
    switch (action) {
        case InputAction::Throttle:
            return "Throttle";
        case InputAction::BrakeReverse:
            return "BrakeReverse";
        case InputAction::SteerLeft:
            return "SteerLeft";
        case InputAction::SteerRight:
            return "SteerRight";
        case InputAction::Handbrake:
            return "Handbrake";
        case InputAction::Back:
            return "Back";
        case InputAction::Pause:
            return "Pause";
        case InputAction::CameraMode:
            return "CameraMode";
        default:
            return "";
    }
}

// An unbound slot gives an empty text. A key SDL has no name for falls back to its number, so a
// bound key never looks unbound.
std::string KeyCaption(SDL_Scancode key) {
    if (key == SDL_SCANCODE_UNKNOWN) return "";
    const std::string name = SDL_GetScancodeName(key);
    return name.empty() ? "KEY " + std::to_string(static_cast<int>(key)) : Upper(name);
}

// Names follow the common pad layout rather than SDL's terms, for example SELECT for SDL's BACK
// button. Buttons outside the list show their code.
std::string PadCaption(PadControl pad) {
    if (pad.IsButton()) {
        switch (pad.ButtonOf()) {
            case SDL_CONTROLLER_BUTTON_A:
                return "A";
            case SDL_CONTROLLER_BUTTON_B:
                return "B";
            case SDL_CONTROLLER_BUTTON_X:
                return "X";
            case SDL_CONTROLLER_BUTTON_Y:
                return "Y";
            case SDL_CONTROLLER_BUTTON_BACK:
                return "SELECT";
            case SDL_CONTROLLER_BUTTON_GUIDE:
                return "HOME";
            case SDL_CONTROLLER_BUTTON_START:
                return "START";
            case SDL_CONTROLLER_BUTTON_LEFTSTICK:
                return "L3";
            case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
                return "R3";
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                return "LB";
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                return "RB";
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return "D-PAD UP";
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return "D-PAD DOWN";
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return "D-PAD LEFT";
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return "D-PAD RIGHT";
            default:
                return "BUTTON " + std::to_string(pad.code);
        }
    }
    if (pad.IsAxis()) {
        // SDL's y axes grow downwards, so the positive way is DOWN. Triggers ignore the direction
        // and have one caption.
        const bool plus = pad.Positive();
        switch (pad.AxisOf()) {
            case SDL_CONTROLLER_AXIS_LEFTX:
                return plus ? "STICK RIGHT" : "STICK LEFT";
            case SDL_CONTROLLER_AXIS_LEFTY:
                return plus ? "STICK DOWN" : "STICK UP";
            case SDL_CONTROLLER_AXIS_RIGHTX:
                return plus ? "R-STICK RIGHT" : "R-STICK LEFT";
            case SDL_CONTROLLER_AXIS_RIGHTY:
                return plus ? "R-STICK DOWN" : "R-STICK UP";
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                return "LT";
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                return "RT";
            default:
                return "AXIS";
        }
    }
    // Neither button nor axis: nothing is bound.
    return "";
}

}  // namespace sd

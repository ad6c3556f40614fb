#pragma once
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace sd {

class Component;

enum class NavigateDirection { Up, Down, Left, Right };

// What the player moved or pressed with last. The keys' focus and the pointer's hover are two
// things; only the last device's mark shows, so a mouse resting over one button never looks
// like the keyboard's choice. Before either is used both show.
enum class UiDevice { None, Keys, Pointer };

// Moving between the interface's controls without a pointer, per engine: arrows, the D-pad and
// the left stick move the selection to the nearest control in that direction on screen, Tab
// cycles, Enter, Space and A press the selected one. A control can be selected when it is
// usable and a tap on its middle would reach it (so nothing behind a popup or off screen).
// Buttons and toggles show it (IsSelected); a selected text field takes the keyboard when
// pressed.
class UiNavigation {
public:
    // The selected Button, Toggle or InputField, or null. A selection that can no longer be
    // used is dropped here.
    static Component* Selected();
    static void Select(Component* control);  // null clears
    // Whether a usable selection is held, without checking that it can be reached (cheap).
    static bool HasSelection();

    // Moves the selection; without one it selects the control nearest the middle of the
    // screen. Returns whether a control is selected afterwards.
    static bool Move(NavigateDirection direction);
    // Tab: the next control in drawing order (step -1: the previous), wrapping round; the
    // controls of a UiTabGroup are one stop.
    static bool Cycle(int step);
    // Presses the selected control. Returns whether there was one.
    static bool Submit();

    // Every control that can be selected now, in drawing order.
    static std::vector<Component*> Selectables();

    // A screen may take the left and right keys for itself (car selection steps through its
    // cars with them): while `owner` is live and enabled, Move(Left) and Move(Right) call
    // `step` with -1 and +1 in place of moving the selection. The last one set holds.
    static void SetSideSteps(Component& owner, std::function<void(int)> step);
    static void ClearSideSteps(const Component& owner);
    static bool SideStepsTaken();  // Left and Right are a screen's own now

    // Move, Cycle and Submit count as the keys; the pointer notes itself (UiPointerInput.h).
    static UiDevice LastDevice();
    static void NoteDevice(UiDevice device);
    static bool ShowsFocus() { return LastDevice() != UiDevice::Pointer; }  // the ring
    static bool ShowsHover() { return LastDevice() != UiDevice::Keys; }     // the hover tint
};

}  // namespace sd

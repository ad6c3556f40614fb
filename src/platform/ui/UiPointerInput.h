#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace sd {

class Entity;

// An element that can stop the pointer, with where it is on screen.
struct UiHitTarget {
    Entity* entity = nullptr;
    UiRect rect;  // screen pixels, y up
};

// Every element that stops the pointer (an enabled Image or Text with raycastTarget on, under
// an enabled root canvas), in drawing order: canvases by drawOrder, then depth first through
// the hierarchy. The last one drawn is on top. Reachability (canvas groups) is checked on
// picking, not here.
std::vector<UiHitTarget> UiHitTargets(Vector2 screenPixels);

// The top-most reachable element of `targets` under a screen position, or null. An element
// faded out to nothing by its canvas groups is passed over like one that blocks nothing.
Entity* PickUiElement(const std::vector<UiHitTarget>& targets, Vector2 position);
// The entity a pointer event at `element` goes to: the element itself or its nearest
// ancestor with a component that takes pointer events (an icon on a button sends its taps to
// the button); null when none does, so the element just blocks.
Entity* PointerHandlerOf(Entity* element);

// The interface's pointers, per engine: the window turns mouse and touch into these calls,
// in screen pixels from the lower-left corner (tests call them directly).
//   Down: Down to the handler under the pointer, which keeps the pointer until it is let go.
//   Move: past kDragThreshold from the press, BeginDrag (no movement) then Drag with the
//         movement since the press; later moves Drag with the movement since the last one.
//   Up:   Up to the handler that took the press, Click when the pointer is still over it,
//         EndDrag when it was dragged.
// A tap or drag elsewhere than the focused text field ends its edit.
class UiPointer {
public:
    static constexpr int kMouse = -1;  // the left mouse button's pointer id; fingers count from 0
    static constexpr float kDragThreshold = 10;  // screen pixels from the press to a drag

    // Each returns whether the interface had an element under the pointer (Down) or held it.
    static bool Down(int pointerId, Vector2 position);
    static bool Move(int pointerId, Vector2 position);
    static bool Up(int pointerId, Vector2 position);
    // Lets go of every held pointer without a click (the window lost focus).
    static void CancelAll();
    static bool IsHeld(int pointerId);

    // The mouse is at `position` (or left the window): buttons under it show their hover
    // tint. Called on every mouse move, and each frame for what moved under a still mouse.
    static void Hover(Vector2 position);
    static void HoverNone();
    static void RefreshHover();  // again at the last position: the screen may have changed
    static Entity* Hovered();
};

}  // namespace sd

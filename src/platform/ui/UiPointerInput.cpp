/*
 * Turns raw pointer positions into events on interface entities. A press is hit-tested against a
 * freshly built list of screen rectangles, then walked up the hierarchy to an entity that takes
 * pointer events, which gets the events of that press until release. Presses in progress, the
 * hovered entity and the last mouse position sit in one shared state. Down must come first for an
 * id: Move and Up return false and send nothing for one that is not held. Hovering runs apart from
 * presses and reaches only buttons.
 */
#include "platform/ui/UiPointerInput.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/core/EngineLocal.h"
#include "platform/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiReach.h"
#include "platform/ui/UiTextInput.h"

namespace sd {
namespace {

struct HeldPointer {
    Ref<Entity> handler;  // took the press; empty when it went nowhere or is gone
    Vector2 pressedAt;
    // Position of the last drag step. It stays at the press point until dragging starts, so an Up
    // without a drag reports its delta from there.
    Vector2 last;
    bool dragging = false;
};

struct PointerState {
    std::map<int, HeldPointer> held;
    Ref<Entity> hovered;
    std::optional<Vector2> mouse;  // where the mouse was last seen over the window
};

PointerState& State() { return EngineLocal<PointerState>(); }

bool StopsPointer(const Entity& e) {
    for (const Image* image : e.GetComponents<Image>())
        if (image->Enabled() && image->raycastTarget) return true;
    for (const Text* text : e.GetComponents<Text>())
        if (text->Enabled() && text->raycastTarget) return true;
    return false;
}

// Adds a parent before its children, so later entries lie in front. A disabled canvas on an entity
// drops that entity and its whole subtree.
void Collect(Entity& e, const UiPlacement& placement, std::vector<UiHitTarget>& out) {
    for (const Canvas* c : e.GetComponents<Canvas>())
        if (!c->Enabled()) return;
    if (StopsPointer(e)) out.push_back({&e, placement.ScreenRect()});
    for (Transform* child : e.GetTransform().Children()) {
        Entity& ce = child->GetEntity();
        if (ce.ActiveSelf()) Collect(ce, ChildPlacement(placement, ce), out);
    }
}

// A panel faded out to nothing is not drawn (as the painter decides); a tap it would catch
// could not be explained to the player, so it passes through.
bool IsSeen(const Entity& e) { return EffectiveAlpha(e) > 0.002f; }

void Send(Entity* handler, PointerEvent::Kind kind, Vector2 at, Vector2 delta, int id) {
    if (handler) DeliverPointerEvent(*handler, {kind, at, delta, id});
}

void SetButtonsHovered(Entity* e, bool hovered) {
    if (!e) return;
    for (Button* b : e->GetComponents<Button>()) b->SetHovered(hovered);
}

// Lets go of a held pointer: Up to its handler, Click when `clickAt` is over it, EndDrag.
void Release(const HeldPointer& p, int id, Vector2 at, bool mayClick) {
    Entity* handler = p.handler.Get();
    if (!handler) return;
    Send(handler, PointerEvent::Kind::Up, at, at - p.last, id);
    // Picks afresh after Up was delivered, so what that handler changed on screen counts. A drag
    // that ends over its own handler still gets Click, sent before EndDrag.
    if (mayClick && handler == PointerHandlerOf(PickUiElement(UiHitTargets(UiScreen::Size()), at)))
        Send(handler, PointerEvent::Kind::Click, at, {0, 0}, id);
    if (p.dragging) Send(handler, PointerEvent::Kind::EndDrag, at, {0, 0}, id);
}

}  // namespace

std::vector<UiHitTarget> UiHitTargets(Vector2 screen) {
    std::vector<Canvas*> roots;
    for (Canvas* c : Engine::Current().FindAll<Canvas>())
        if (c->Enabled() && RootCanvasOf(c->GetEntity()) == c) roots.push_back(c);
    // Stable, so canvases of equal order stay as found: orders 1, 0, 1 become second, first,
    // third, and the third is picked first.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->drawOrder < b->drawOrder; });
    std::vector<UiHitTarget> out;
    for (Canvas* c : roots) Collect(c->GetEntity(), CanvasPlacement(*c, screen), out);
    return out;
}

// Searches from the back of the list, the frontmost target first. A target that is unreachable or
// unseen is skipped, and the search goes on to those behind it.
Entity* PickUiElement(const std::vector<UiHitTarget>& targets, Vector2 position) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->rect.Contains(position) && PointerCanReach(*it->entity) && IsSeen(*it->entity))
            return it->entity;
    return nullptr;
}

// Starts at the element itself, so a label inside a button leads to the button. Gives null for a
// null element or when no enabled component up the chain takes pointer events.
Entity* PointerHandlerOf(Entity* element) {
    for (Transform* t = element ? &element->GetTransform() : nullptr; t; t = t->Parent()) {
        Entity& e = t->GetEntity();
        for (const auto& c : e.Components())
            if (c->Enabled() && (c->Callbacks() & kTakesPointerEvents)) return &e;
    }
    return nullptr;
}

bool UiPointer::Down(int id, Vector2 position) {
    UiNavigation::NoteDevice(UiDevice::Pointer);
    PointerState& state = State();
    if (auto it = state.held.find(id); it != state.held.end()) {
        // A press without its release (events lost to another window): let the old one go.
        const HeldPointer old = it->second;
        state.held.erase(it);
        Release(old, id, old.last, false);
    }
    Entity* element = PickUiElement(UiHitTargets(UiScreen::Size()), position);
    Entity* handler = PointerHandlerOf(element);
    // A press anywhere but on the focused field ends its editing, even one that hits nothing.
    if (InputField* field = UiTextInput::Focused(); field && &field->GetEntity() != handler)
        UiTextInput::EndEdit();
    State().held[id] = {handler, position, position, false};
    Send(handler, PointerEvent::Kind::Down, position, {0, 0}, id);
    // Tells whether an element was hit, not whether one handles it: a plain image that stops the
    // pointer gives true with no handler.
    return element != nullptr;
}

bool UiPointer::Move(int id, Vector2 position) {
    auto it = State().held.find(id);
    if (it == State().held.end()) return false;
    HeldPointer& p = it->second;
    Entity* handler = p.handler.Get();
    if (!p.dragging) {
        const Vector2 moved = position - p.pressedAt;
        // Measured from the press point, not the last position, so many small steps add up to a
        // drag.
        if (std::hypot(moved.x, moved.y) < kDragThreshold) return true;
        p.dragging = true;
        p.last = position;
        const Vector2 pressedAt = p.pressedAt;  // handlers may press other pointers
        // BeginDrag carries the press point and the first Drag the whole distance so far, so the
        // deltas add up to the full movement. Pressed at x 100, with a drag starting at 130 and
        // moving on to 135, they are 30 and 5.
        Send(handler, PointerEvent::Kind::BeginDrag, pressedAt, {0, 0}, id);
        Send(handler, PointerEvent::Kind::Drag, position, moved, id);
        return true;
    }
    const Vector2 delta = position - p.last;
    p.last = position;
    Send(handler, PointerEvent::Kind::Drag, position, delta, id);
    return true;
}

bool UiPointer::Up(int id, Vector2 position) {
    PointerState& state = State();
    auto it = state.held.find(id);
    if (it == state.held.end()) return false;
    const HeldPointer p = it->second;
    // Taken out before any event goes out, so a handler that asks finds the pointer no longer held
    // and CancelAll cannot release it twice.
    state.held.erase(it);
    Release(p, id, position, true);
    return true;
}

void UiPointer::CancelAll() {
    std::map<int, HeldPointer> held;
    // Emptying the shared map first keeps this loop valid when handlers press or release pointers;
    // a press they start meanwhile stays held.
    held.swap(State().held);
    for (const auto& [id, p] : held) Release(p, id, p.last, false);
}

bool UiPointer::IsHeld(int id) { return State().held.count(id) != 0; }

void UiPointer::Hover(Vector2 position) {
    PointerState& state = State();
    // Only a mouse that moved is the player's hand on it; one resting under a changing
    // screen is not.
    if (!state.mouse || state.mouse->x != position.x || state.mouse->y != position.y)
        UiNavigation::NoteDevice(UiDevice::Pointer);
    state.mouse = position;
    Entity* now = PointerHandlerOf(PickUiElement(UiHitTargets(UiScreen::Size()), position));
    Entity* before = state.hovered.Get();
    if (before != now) SetButtonsHovered(before, false);
    // Again when unchanged: a button disabled and enabled under the mouse forgot it.
    SetButtonsHovered(now, true);
    state.hovered = now;
}

void UiPointer::HoverNone() {
    PointerState& state = State();
    state.mouse.reset();
    SetButtonsHovered(state.hovered.Get(), false);
    state.hovered = nullptr;
}

void UiPointer::RefreshHover() {
    // Passes the stored position back, so Hover sees no movement and does not note the pointer as
    // the device in use. Does nothing after HoverNone.
    if (const std::optional<Vector2> mouse = State().mouse) Hover(*mouse);
}

Entity* UiPointer::Hovered() { return State().hovered.Get(); }

}  // namespace sd

#pragma once
#include "platform/core/Math.h"

namespace sd {

class Entity;

// One pointer (touch or mouse) event of the user interface, as the window or a test sends it
// to the entity under the pointer.
struct PointerEvent {
    enum class Kind { Down, Up, Click, BeginDrag, Drag, EndDrag };

    Kind kind = Kind::Click;
    Vector2 position;   // screen pixels, from the lower-left corner
    Vector2 delta;      // pointer movement since the previous event of this pointer, in pixels
    int pointerId = 0;  // which finger or mouse button
};

// Hands an event to every active, enabled component of an entity (Component::OnPointerEvent,
// in component order, each behind its own error boundary). Nothing is delivered to an entity
// that a pointer cannot reach (see UiReach.h). Returns how many components were called.
int DeliverPointerEvent(Entity& entity, const PointerEvent& event);

const char* ToString(PointerEvent::Kind kind);

}  // namespace sd

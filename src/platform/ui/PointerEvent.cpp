/*
 * Delivers one pointer event to the components of an entity that passes the reach check, and gives
 * event kinds their names.
 */
#include "platform/ui/PointerEvent.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/ui/UiReach.h"

namespace sd {

int DeliverPointerEvent(Entity& entity, const PointerEvent& event) {
    if (!PointerCanReach(entity)) return 0;
    // Handlers may add or remove components; walk by handle over a snapshot.
    std::vector<Ref<Component>> targets;
    for (auto& c : entity.Components()) targets.emplace_back(c.get());
    int delivered = 0;
    for (Ref<Component>& ref : targets) {
        // The state is read just before each call, so a component that an earlier handler removed
        // or disabled is skipped.
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        // Counted before the call, so a handler that fails inside the guard still counts.
        ++delivered;
        Engine::Guard(c->TypeName(), [&] { c->OnPointerEvent(event); });
    }
    return delivered;
}

const char* ToString(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::Down:
            return "Down";
        case PointerEvent::Kind::Up:
            return "Up";
        case PointerEvent::Kind::Click:
            return "Click";
        case PointerEvent::Kind::BeginDrag:
            return "BeginDrag";
        case PointerEvent::Kind::Drag:
            return "Drag";
        case PointerEvent::Kind::EndDrag:
            return "EndDrag";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "?";
}

}  // namespace sd

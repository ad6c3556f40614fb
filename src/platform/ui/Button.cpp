#include "platform/ui/Button.h"

#include "platform/core/Entity.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UiReach.h"

namespace sd {

bool Button::IsUsable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(GetEntity());
}

bool Button::Click() {
    if (!IsUsable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerEvent(const PointerEvent& event) {
    if (event.kind == PointerEvent::Kind::Click) Click();
}

}  // namespace sd

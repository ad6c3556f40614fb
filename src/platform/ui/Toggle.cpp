/*
 * Turns a Click pointer event, or a direct Click call, into a state flip when the control is
 * usable, and raises the change event only when the state really differs.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Entity.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UiReach.h"

namespace sd {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the event goes out, so a listener that calls IsOn reads the new state.
    isOn_ = on;
    onValueChanged.Invoke(on);
}

bool Toggle::IsUsable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(GetEntity());
}

bool Toggle::Click() {
    if (!IsUsable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerEvent(const PointerEvent& event) {
    if (event.kind == PointerEvent::Kind::Click) Click();
}

}  // namespace sd

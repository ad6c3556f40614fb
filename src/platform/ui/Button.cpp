/*
 * Turns pointer events into clicks and picks the button's tint, with IsUsable gating both and the
 * pressed, hovered and selected flags deciding the rest.
 */
#include "platform/ui/Button.h"

#include "platform/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UiNavigation.h"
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
    switch (event.kind) {
        case PointerEvent::Kind::Down:
            pressed_ = IsUsable();
            break;
        case PointerEvent::Kind::Up:
            // Cleared without asking IsUsable, so a button made unusable while held still ends its
            // press.
            pressed_ = false;
            break;
        case PointerEvent::Kind::Click:
            Click();
            break;
        default:
            break;
    }
}

Color Button::CurrentTint() const {
    // The order is the priority: a button that turns unusable while held shows disabled, not
    // pressed.
    if (!IsUsable()) return colors.disabled;
    if (pressed_) return colors.pressed;
    if (ShowsHighlight()) return colors.highlighted;
    return colors.normal;
}

bool Button::ShowsHighlight() const {
    return (hovered_ && UiNavigation::ShowsHover()) || (selected_ && UiNavigation::ShowsFocus());
}

Image* Button::TintedImage() const {
    if (Image* target = targetGraphic.Get()) return target;
    return GetComponent<Image>();
}

// Without this, a button disabled while held would come back looking pressed.
void Button::OnDisable() {
    hovered_ = false;
    pressed_ = false;
    selected_ = false;
}

}  // namespace sd

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace sd {

class Image;

// Tints a control's image by its state; multiplied into the image's own colour.
struct ControlColors {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};  // the pointer is over it, or it has focus
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};  // not usable
};

// A control that raises its click event when tapped.
class Button : public Component {
    SD_COMPONENT(Button)
public:
    // ---- settings ----
    bool interactable = true;  // the usable flag; an unusable button ignores taps
    Event<> onClick;           // scene listeners and run-time listeners
    ControlColors colors;
    Ref<Image> targetGraphic;    // the image tinted; unset: the image on the button's entity
    float pressedScale = 0.95f;  // drawn this much smaller while held down

    // A tap that reached the button: raises onClick only when the button can be used
    // (IsUsable). Returns whether it did. Whether a pointer can reach it at all (a disabled
    // canvas, a pass-through group) is for DeliverPointerEvent, which taps through here.
    bool Click();
    // Usable: interactable, active and enabled, and no canvas group above says otherwise.
    bool IsUsable() const;
    // A Click pointer event is a tap; Down and Up hold and release it.
    void OnPointerEvent(const PointerEvent& event) override;

    // ---- state the pointer and focus navigation keep ----
    bool IsHovered() const { return hovered_; }
    bool IsPressed() const { return pressed_; }
    // Selected by the keyboard or a pad (UiNavigation.h): tinted like a hovered button.
    bool IsSelected() const { return selected_; }
    void SetHovered(bool hovered) { hovered_ = hovered; }
    void SetPressed(bool pressed) { pressed_ = pressed; }
    void SetSelected(bool selected) { selected_ = selected; }
    // The tint for the current state.
    Color CurrentTint() const;
    // Hovered while the pointer was used last, or selected while the keys were.
    bool ShowsHighlight() const;
    // The image the tint applies to, or null.
    Image* TintedImage() const;
    void OnDisable() override;

private:
    bool hovered_ = false;
    bool pressed_ = false;
    bool selected_ = false;
};

}  // namespace sd

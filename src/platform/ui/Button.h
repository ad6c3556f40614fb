#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace sd {

// A control that raises its click event when tapped.
class Button : public Component {
    SD_COMPONENT(Button)
public:
    // ---- settings ----
    bool interactable = true;  // the usable flag; an unusable button ignores taps
    Event<> onClick;           // scene listeners and run-time listeners

    // A tap that reached the button: raises onClick only when the button can be used
    // (IsUsable). Returns whether it did. Whether a pointer can reach it at all (a disabled
    // canvas, a pass-through group) is for DeliverPointerEvent, which taps through here.
    bool Click();
    // Usable: interactable, active and enabled, and no canvas group above says otherwise.
    bool IsUsable() const;
    // A Click pointer event is a tap.
    void OnPointerEvent(const PointerEvent& event) override;
};

}  // namespace sd

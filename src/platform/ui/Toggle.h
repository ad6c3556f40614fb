#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"

namespace sd {

// The platform's two-state switch control; raises its value-changed event with the new state.
// Scene data sets the starting state with SetIsOnWithoutNotify.
class Toggle : public Component {
    SD_COMPONENT(Toggle)
public:
    // ---- settings ----
    bool interactable = true;
    Event<bool> onValueChanged;
    ControlColors colors;
    Ref<Image> targetGraphic;  // the box, tinted by state; unset: the image on this entity
    Ref<Image> graphic;        // the check mark, drawn only while the toggle is on

    bool IsOn() const { return isOn_; }
    // Changes the state and raises onValueChanged when it differs.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // A tap flips the state when the toggle is usable. Returns whether it did.
    bool Click();
    // Usable: interactable, active and enabled, and no canvas group above says otherwise.
    bool IsUsable() const;
    // A Click pointer event is a tap.
    void OnPointerEvent(const PointerEvent& event) override;
    // Selected by the keyboard or a pad (UiNavigation.h).
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }
    void OnDisable() override { selected_ = false; }

private:
    bool isOn_ = true;
    bool selected_ = false;
};

}  // namespace sd

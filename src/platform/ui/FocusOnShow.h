#pragma once
#include "platform/core/Component.h"

namespace sd {

// Gives a control the keyboard's focus each time its entity is shown, so that Enter presses
// the screen's main action (a button or toggle) or typing goes into its field at once. Waits
// the few frames until the control can be reached (a screen fading in, a panel sliding up);
// gives up after `patience` seconds. A button or toggle also takes the focus back whenever,
// while the entity is shown, nothing has it (a popup over the screen closed), so the keys
// never find the focus gone.
class FocusOnShow : public Component {
    SD_COMPONENT(FocusOnShow)
public:
    // ---- settings ----
    Ref<Component> target;  // a Button, Toggle (selected) or InputField (takes the keyboard)
    float patience = 2;     // real seconds

    bool IsPending() const { return pending_; }
    // Tries now; returns whether the target has the focus.
    bool TryFocus();
    // Starts waiting for the target again, as when shown (a target set after showing).
    void Restart();

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override { pending_ = false; }

private:
    static constexpr float kWatchPeriod = 0.15f;  // real seconds between looks once shown
    bool pending_ = false;
    float waited_ = 0;
    float watched_ = 0;
};

}  // namespace sd

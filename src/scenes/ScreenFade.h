#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectLayout.h"

namespace sd {

// Fades and slides a screen in each time it is shown. Runs on real time, so the pause screen
// opens while the game's time scale is 0; taps are never held back during the animation.
class ScreenFade : public Component {
    SD_COMPONENT(ScreenFade)
public:
    // ---- settings ----
    float duration = 0.25f;  // real seconds
    float slide = 24;        // reference pixels the screen rises while it fades in

    // ---- state ----
    float elapsed = 0;  // real seconds since the screen was shown

    bool IsAnimating() const { return elapsed < duration; }

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Apply(float t);
    Vector2 restPosition_;
    bool haveRest_ = false;
};

}  // namespace sd

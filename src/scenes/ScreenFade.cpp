/*
 * Eases a screen's opacity and position from hidden and lowered to its resting place, which is
 * remembered the first time it is enabled.
 */
#include "scenes/ScreenFade.h"

#include <algorithm>

namespace sd {

void ScreenFade::OnEnable() {
    if (auto* layout = GetComponent<RectLayout>(); layout && !haveRest_) {
        restPosition_ = layout->position;
        haveRest_ = true;
    }
    elapsed = 0;
    Apply(0);
}

void ScreenFade::OnUpdate() {
    if (!IsAnimating()) return;
    elapsed += Engine::Current().UnscaledDeltaTime();
    Apply(duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f);
}

void ScreenFade::OnDisable() { Apply(1); }

void ScreenFade::Apply(float t) {
    // Ease out: quick at first, settling gently.
    const float eased = 1 - (1 - t) * (1 - t);
    if (auto* group = GetComponent<CanvasGroup>()) group->alpha = eased;
    // At t = 0.5 `eased` is 0.75, so with a slide of 24 the screen sits 6 below its rest.
    if (auto* layout = GetComponent<RectLayout>(); layout && haveRest_)
        layout->position = {restPosition_.x, restPosition_.y - slide * (1 - eased)};
}

}  // namespace sd

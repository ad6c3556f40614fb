#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace sd {

// A picture of the user interface: a sprite tinted by a colour, optionally cut to a fill
// fraction (progress bars). Disabling the component hides it.
class Image : public Component {
    SD_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> sprite;  // none draws a plain rectangle of the colour
    Color color = Color::White();

    float GetFillAmount() const { return fillAmount_; }
    // Clamped into 0..1; not a number counts as 0.
    void SetFillAmount(float amount) { fillAmount_ = amount != amount ? 0.0f : Clamp01(amount); }

private:
    float fillAmount_ = 1;  // fraction of the image shown
};

}  // namespace sd

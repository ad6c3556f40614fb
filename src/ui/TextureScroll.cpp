#include "ui/TextureScroll.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace sd {

void TextureScroll::OnEnable() {
    if (meshRenderer) {
        material = meshRenderer->GetMaterial();
        if (!material) {
            // A renderer without a material slot has nothing to scroll: say so once and stop,
            // rather than reading through an empty material every frame.
            SetEnabled(false);
            throw std::runtime_error("TextureScroll on '" + GetEntity().name +
                                     "': its meshRenderer has no material to scroll");
        }
    } else if (!material) {
        SetEnabled(false);
        return;
    }
    scroll = material->mainTextureOffset;
}

void TextureScroll::OnUpdate() {
    if (!meshRenderer && !material) return;
    float sign = InverseDirection ? -1.0f : 1.0f;
    float step = sign * Speed * Time::DeltaTime();
    // Remainder with the sign of the dividend keeps the offset within (-1, 1).
    if (ScrollDirection == ScrollDirections::X) {
        scroll.x = std::fmod(scroll.x + step, 1.0f);
    } else {
        scroll.y = std::fmod(scroll.y + step, 1.0f);
    }
    if (material) material->mainTextureOffset = scroll;
}

}  // namespace sd

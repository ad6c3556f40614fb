#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace sd {

// A texture shown as it is, without a sprite: most often a camera's render texture (a 3D view
// inside a screen, such as the car on its turntable). Disabling the component hides it.
class RawImage : public Component {
    SD_COMPONENT(RawImage)
public:
    RenderTextureRef texture;          // a camera's target; wins over `picture`
    std::shared_ptr<Texture> picture;  // a plain texture, when there is no render texture
    Color color = Color::White();
    TextureRect uvRect{0, 0, 1, 1};  // fraction of the texture shown, from its lower-left corner
    bool preserveAspect = false;     // fit the texture without stretching it
    bool raycastTarget = true;       // whether the pointer stops here
};

}  // namespace sd

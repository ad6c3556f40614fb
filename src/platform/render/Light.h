#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sd {

// The scene's sun: a directional light shining along its entity's forward axis. The first
// active one lights the scene; without one the renderer uses a default sun from above.
class Light : public Component {
    SD_COMPONENT(Light)
public:
    Color color{1.0f, 0.97f, 0.92f, 1};         // warm daylight
    float intensity = 1;                        // multiplies the colour
    Color ambientColor{0.55f, 0.6f, 0.68f, 1};  // light from the sky on every side
    bool shadows = true;                        // casts a shadow map
};

}  // namespace sd

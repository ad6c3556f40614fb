#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RunningList.h"

namespace sd {

// The scene's sun: a directional light shining along its entity's forward axis. The first
// active one lights the scene; without one the renderer uses a default sun from above.
class Light : public Component {
    SD_COMPONENT(Light)
public:
    Color color{1.0f, 0.97f, 0.92f, 1};  // warm daylight
    // Sun and sky together light a surface facing up a little above its own colour: bright
    // daylight that does not wash the grass and paint out.
    float intensity = 0.8f;                      // multiplies the colour
    Color ambientColor{0.45f, 0.49f, 0.56f, 1};  // light from the sky on every side
    bool shadows = true;                         // casts a shadow map

    void OnEnable() override { listed_.Join(*this); }
    void OnDisable() override { listed_.Leave(); }

private:
    RunningList<Light>::Entry listed_;
};

}  // namespace sd

#pragma once
#include "platform/vehicle/ChaseCamera.h"

namespace sd {

// The camera's view of a level that ended, at the finish or at the collision limit: higher
// up, changing camera modes every 2 seconds. The auto-focus is switched off: it would ease the
// height back to its driving one while the result screen is up.
inline void ApplyEndOfLevelView(ChaseCamera& camera) {
    camera.thirdPersonAutoFocus = false;
    camera.thirdPersonHeight = 5;  // metres
    camera.autoChangeCameraMode = true;
    camera.autoChangeDelay = 2;  // seconds
}

}  // namespace sd

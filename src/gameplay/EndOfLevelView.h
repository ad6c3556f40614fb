#pragma once
#include "platform/vehicle/ChaseCamera.h"

namespace sd {

// The camera's view of a level that ended, at the finish or at the collision limit: higher
// up, changing camera modes every 2 seconds.
inline void ApplyEndOfLevelView(ChaseCamera& camera) {
    camera.thirdPersonHeight = 5;  // metres
    camera.autoChangeCameraMode = true;
    camera.autoChangeDelay = 2;  // seconds
}

}  // namespace sd

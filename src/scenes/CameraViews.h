#pragma once
#include <string>

#include "platform/vehicle/ChaseCamera.h"

namespace sd {

// The chase views a player picks from (settings, or the camera key in a level): how far
// behind and how high the camera sits, as shares of the distance and height it fits to the
// car, and its field of view.
struct CameraView {
    const char* caption;
    float distanceScale;  // share of the fitted distance
    float heightScale;    // share of the fitted height
    float fieldOfView;    // degrees, vertical, at rest
};

inline constexpr int kCameraViewCount = 3;
inline constexpr int kNormalView = 1;
inline constexpr CameraView kCameraViews[kCameraViewCount] = {
    {"NEAR", 0.72f, 0.8f, 66},  // close over the roof: the car's corners are easy to judge
    {"NORMAL", 1, 1, 60},
    {"FAR", 1.45f, 1.4f, 56},  // high and back: more road and traffic ahead
};

// Sets the camera's chase view (an index outside the table counts as the normal view).
void ApplyCameraView(ChaseCamera& camera, int view);

}  // namespace sd

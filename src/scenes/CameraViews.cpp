/*
 * Copies one table row's two scale factors and field of view into the camera it is given.
 */
#include "scenes/CameraViews.h"

namespace sd {

void ApplyCameraView(ChaseCamera& camera, int view) {
    const CameraView& v = kCameraViews[view >= 0 && view < kCameraViewCount ? view : kNormalView];
    camera.viewDistanceScale = v.distanceScale;
    camera.viewHeightScale = v.heightScale;
    camera.baseFieldOfView = v.fieldOfView;
}

}  // namespace sd

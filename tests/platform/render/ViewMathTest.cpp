#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/ViewMath.h"

namespace sd {
namespace {

TEST(ViewMathTest, ASphereIsCulledOnlyWhenWhollyBehindAPlane) {
    // A square view 90 degrees wide from (5, 2, 0) looking along +z: its sides are the planes
    // x - 5 = +-z and y - 2 = +-z, its near plane 0.3 m ahead; nothing past 50 m (the fog).
    Camera camera;
    camera.fieldOfView = 90;
    const Vector3 eye{5, 2, 0};
    const Matrix4x4 view = Matrix4x4::TRS(eye, Quaternion::Identity(), Vector3::One()).Inverse();
    Frustum frustum = Frustum::Of(camera.ProjectionMatrix(1) * view);
    frustum.LimitDistance(eye, Vector3::Forward(), 50);
    struct Case {
        const char* what;
        Vector3 center;  // relative to the eye
        float radius;
        bool excluded;
    };
    const Case cases[] = {
        {"inside", {0, 0, 10}, 1, false},
        {"beside, right", {20, 0, 10}, 1, true},
        // 7.07 m outside the right-hand side: the radius decides
        {"beside, reaching in", {20, 0, 10}, 7.2f, false},
        {"beside, not reaching in", {20, 0, 10}, 7.0f, true},
        {"straddling the top", {0, 10, 10}, 1, false},
        {"straddling the near plane", {0, 0, 0.3f}, 0.5f, false},
        {"behind the eye", {0, 0, -5}, 1, true},
        {"around the eye", {0, 0, -5}, 6, false},
        {"past the fog", {0, 0, 60}, 5, true},
        {"reaching back into the fog", {0, 0, 60}, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frustum.Excludes(eye + c.center, c.radius), c.excluded);
    }
}

TEST(ViewMathTest, AScaledModelsBoundingRadiusGrowsByItsLargestScale) {
    const Matrix4x4 m = Matrix4x4::TRS({3, 0, 0}, Quaternion::Euler(0, 40, 0), Vector3{1, 3, -2});
    EXPECT_NEAR(MaxScale(m), 3, 1e-5f);
    EXPECT_LT(Determinant3(m), 0);  // one negative scale mirrors
}

}  // namespace
}  // namespace sd

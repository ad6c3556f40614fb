/*
 * Puts a chase camera into a simulated scene and checks where it stands and which mode it is in
 * after a given time. The tests set the camera's public fields directly, step the engine and then
 * read back its transform or fields. The camera is not handed a car: it has to find the spawned
 * one itself, and the last test shows that it leaves its own position alone when there is none.
 */
#include <gtest/gtest.h>

#include "platform/vehicle/ChaseCamera.h"

#include "support/PhysicsFixture.h"

namespace sd::testing {
namespace {

class ChaseCameraTest : public PhysicsTest {
protected:
    ChaseCameraTest() { CreateGround(); }
};

TEST_F(ChaseCameraTest, FollowsTheActiveVehicleAtDistanceAndHeight) {
    VehicleController& car = SpawnCar({0, 0, 0}, Quaternion::Euler(0, 90, 0));
    Entity& rig = scene.CreateEntity("Camera");
    auto& cam = rig.AddComponent<ChaseCamera>();
    cam.thirdPersonDistance = 8;
    cam.thirdPersonHeight = 3;
    Step(2);
    // A yaw of 90 turns the car to face +x, so behind means a smaller x: with the car at x = 0 the
    // camera belongs near x = -8, y = 3.
    Vector3 p = rig.GetTransform().Position();
    Vector3 c = car.GetTransform().Position();
    EXPECT_NEAR(p.x, c.x - 8, 0.1f) << "behind a car facing +x";
    EXPECT_NEAR(p.y, c.y + 3, 0.1f);
    EXPECT_GT(Vector3::Dot(rig.GetTransform().Forward(), Vector3::Right()), 0.9f)
        << "looks at the car";
}

TEST_F(ChaseCameraTest, AutomaticModeChangeStepsThroughModesAfterEachDelay) {
    SpawnCar();
    auto& cam = scene.CreateEntity("Camera").AddComponent<ChaseCamera>();
    Step(1);
    EXPECT_EQ(cam.cameraMode, CameraMode::ThirdPerson);
    cam.autoChangeCameraMode = true;
    cam.autoChangeDelay = 2;
    // Stops just short of the 2 s delay. The next 0.2 s brings the total to 2.1 s, and each later
    // step of 2 s then crosses exactly one more change, at 4 s and 6 s.
    Step(1.9f);
    EXPECT_EQ(cam.cameraMode, CameraMode::ThirdPerson);
    Step(0.2f);
    EXPECT_EQ(cam.cameraMode, CameraMode::Orbit);
    Step(2);
    EXPECT_EQ(cam.cameraMode, CameraMode::Top);
    Step(2);
    EXPECT_EQ(cam.cameraMode, CameraMode::ThirdPerson);
    cam.autoChangeCameraMode = false;
    Step(5);
    EXPECT_EQ(cam.cameraMode, CameraMode::ThirdPerson);
}

TEST_F(ChaseCameraTest, AutoFocusEasesToTheCarsSize) {
    SpawnCar();
    auto& cam = scene.CreateEntity("Camera").AddComponent<ChaseCamera>();
    cam.thirdPersonDistance = 14;
    cam.thirdPersonHeight = 7;
    Step(1);
    EXPECT_EQ(cam.thirdPersonDistance, 14);
    cam.thirdPersonAutoFocus = true;
    Step(3);
    // The target is 1.6 times 3.9, or 6.24, well below the 14 it starts from.
    EXPECT_NEAR(cam.thirdPersonDistance, 3.9f * 1.6f, 0.1f);
    EXPECT_LT(cam.thirdPersonHeight, 4);
}

TEST_F(ChaseCameraTest, WithoutAVehicleTheCameraStaysPut) {
    auto& cam = scene.CreateEntity("Camera").AddComponent<ChaseCamera>();
    cam.GetTransform().SetPosition({1, 2, 3});
    Step(1);
    EXPECT_EQ(cam.GetTransform().Position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace sd::testing

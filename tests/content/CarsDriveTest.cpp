#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "platform/vehicle/VehicleRegistry.h"

#include "content/CarDesign.h"
#include "content/CarTemplates.h"
#include "support/PhysicsFixture.h"

namespace sd::testing {
namespace {

// Every player car on a flat road, driven as a player would drive it.
class CarsDriveTest : public PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    CarsDriveTest() : design(PlayerCarDesigns().at(static_cast<size_t>(GetParam()))) {
        CreateGround(8000);  // room for a minute at top speed
        carTemplate = MakeCarTemplate(design);
    }
    ~CarsDriveTest() override { VehicleController::SetCollisionHook(nullptr); }

    static float UpDot(const VehicleController& car) {
        return Vector3::Dot(car.GetTransform().Up(), Vector3::Up());
    }
    static float Heading(const VehicleController& car) {  // degrees, yaw of the car's forward
        Vector3 f = car.GetTransform().Forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }
    // Puts the car back at the origin, facing +z, at rest.
    void Reset(VehicleController& car) {
        car.GetTransform().SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
        car.GetRigidbody()->SetVelocity({0, 0, 0});
        car.GetRigidbody()->SetAngularVelocity({0, 0, 0});
        car.input = {};
        Step(1);
    }

    const CarDesign& design;
};

TEST_P(CarsDriveTest, SpawnsDrivesStraightTurnsFullCirclesAndStaysOnItsWheels) {
    VehicleController& car = SpawnCar();
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), &car);

    // At rest: on its wheels at the built ride height, the body clear of the road.
    EXPECT_TRUE(car.IsGrounded());
    EXPECT_NEAR(car.GetTransform().Position().y, 0, 0.06f) << "ride height as built";
    EXPECT_GT(UpDot(car), 0.999f);
    EXPECT_EQ(car.CollisionsHandled(), 0) << "only the wheels touch the road";

    // 100 m straight at full throttle, timing 0-50 km/h on the way.
    car.input = VehicleInput{1, 0, 0, false};
    float t50 = -1, t100m = -1, drift = 0;
    for (int frame = 1; frame <= 60 * 30 && t100m < 0; ++frame) {
        engine.StepFrame();
        Vector3 p = car.GetTransform().Position();
        if (t50 < 0 && car.SpeedKmh() >= 50) t50 = static_cast<float>(frame) / 60;
        if (p.z >= 100) t100m = static_cast<float>(frame) / 60;
        drift = std::max(drift, std::fabs(p.x));
        ASSERT_GT(UpDot(car), 0.99f) << "frame " << frame;
    }
    ASSERT_GT(t100m, 0) << "covers 100 m within 30 s";
    EXPECT_LT(drift, 0.5f) << "keeps straight";
    EXPECT_GT(t50, 2.0f);
    EXPECT_LT(t50, 7.0f);

    // Top speed: the design's, less what drag leaves the engine.
    float top = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        engine.StepFrame();
        top = std::max(top, car.SpeedKmh());
    }
    EXPECT_GT(top, design.tuning.maxSpeed * 0.85f);
    EXPECT_LT(top, design.tuning.maxSpeed + 3);

    // Full right lock at walking pace: a whole circle, the front wheels turned, the rear not.
    Reset(car);
    car.input = VehicleInput{0.3f, 0, 1, false};
    float minX = 1e9f, maxX = -1e9f, turned = 0, last = Heading(car);
    for (int frame = 0; frame < 60 * 25 && turned < 400; ++frame) {
        car.input.throttle = car.SpeedKmh() > 15 ? 0.0f : 0.3f;
        engine.StepFrame();
        float h = Heading(car), dh = h - last;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
        turned += dh;
        last = h;
        if (turned > 40) {  // once into the circle
            minX = std::min(minX, car.GetTransform().Position().x);
            maxX = std::max(maxX, car.GetTransform().Position().x);
        }
        ASSERT_GT(UpDot(car), 0.95f) << "frame " << frame;
    }
    EXPECT_GE(turned, 360) << "a full circle to the right";
    const float circle = maxX - minX;
    EXPECT_GT(circle, 6);
    EXPECT_LT(circle, 16);
    auto yawOf = [&](const char* wheel) {
        Entity* w = car.GetEntity().FindChild(wheel);
        // By the axle: the wheel spins about it, so only the steering turns it.
        Vector3 f = w->GetTransform().Right(), c = car.GetTransform().Right();
        return std::atan2(Vector3::Dot(Vector3::Cross(c, f), Vector3::Up()), Vector3::Dot(c, f)) *
               kRad2Deg;
    };
    const VehicleTuning& h = design.tuning;
    const float lock = h.maxSteerAngle + (h.highSpeedSteerAngle - h.maxSteerAngle) *
                                             std::fabs(car.SpeedKmh()) / h.maxSpeed;
    EXPECT_NEAR(std::fabs(yawOf("FrontLeftWheel")), lock, 1.5f);
    EXPECT_NEAR(yawOf("RearLeftWheel"), 0, 0.5f);

    // A player yanking the wheel to full lock at speed, both ways, then the handbrake.
    float lowest = 1;
    for (float steer : {1.0f, -1.0f}) {
        Reset(car);
        car.input = VehicleInput{1, 0, 0, false};
        for (int frame = 0; frame < 60 * 20 && car.SpeedKmh() < 100; ++frame) engine.StepFrame();
        car.input = VehicleInput{1, 0, steer, false};
        for (int frame = 0; frame < 60 * 6; ++frame) {
            engine.StepFrame();
            lowest = std::min(lowest, UpDot(car));
        }
        car.input = VehicleInput{0, 0, -steer, true};
        for (int frame = 0; frame < 60 * 3; ++frame) {
            engine.StepFrame();
            lowest = std::min(lowest, UpDot(car));
        }
    }
    EXPECT_GT(lowest, 0.9f) << "stays on its wheels at full lock";
    std::printf(
        "[ figures  ] %-10s 0-50 km/h %.2f s, 100 m in %.2f s, top speed %.1f km/h, turning "
        "circle %.1f m, lowest up %.3f\n",
        design.displayName.c_str(), t50, t100m, top, circle, lowest);
}

INSTANTIATE_TEST_SUITE_P(PlayerCars, CarsDriveTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name =
                                 PlayerCarDesigns()[static_cast<size_t>(info.param)].displayName;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
}  // namespace sd::testing

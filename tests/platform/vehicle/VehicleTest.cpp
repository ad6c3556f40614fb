/*
 * Drives a simulated car on a large flat ground and checks its rest pose, acceleration, braking,
 * steering, stability, control switch, collision hook, indicators and behaviour without its
 * rigidbody. The tests write the car's input, step the engine at 60 frames a second and compare
 * speed or position with ranges rather than exact values. Input stays in force until it is
 * overwritten, so the order of assignments and steps matters throughout. Some tests also print the
 * measured figures, which are not checked beyond those ranges.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/vehicle/VehicleRegistry.h"

#include "support/PhysicsFixture.h"

namespace sd::testing {
namespace {

class VehicleTest : public PhysicsTest {
protected:
    VehicleTest() { CreateGround(6000); }  // room for a minute at top speed
    // The hook is static and a test's lambda may capture its locals by reference, so it is cleared
    // before it can be called after they are gone.
    ~VehicleTest() override { VehicleController::SetCollisionHook(nullptr); }

    // The cosine of the car's tilt: 1 is upright, 0.9 is a lean of about 26 degrees, 0 is on its
    // side and below that it is upside down.
    static float UpDot(const VehicleController& car) {
        return Vector3::Dot(car.GetTransform().Up(), Vector3::Up());
    }
    // Seconds of full throttle until the car passes `kmh`; -1 if not within `limit` seconds.
    float TimeTo(VehicleController& car, float kmh, float limit = 60) {
        // The fields are throttle, brake, steer and handbrake. Full throttle stays on after this
        // method returns, and any earlier steering is straightened.
        car.input = VehicleInput{1, 0, 0, false};
        for (int frame = 0; frame < static_cast<int>(limit * 60); ++frame) {
            engine.StepFrame();
            // The frame has already been stepped here, hence the + 1: passing the speed at index
            // 239 gives 240 frames, or 4 s.
            if (car.SpeedKmh() >= kmh) return static_cast<float>(frame + 1) / 60.0f;
        }
        return -1;
    }
};

TEST_F(VehicleTest, SpawnedCarRestsOnItsWheelsAndBecomesTheActiveVehicle) {
    VehicleController& car = SpawnCar({0, 0, 0});
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), &car);
    EXPECT_TRUE(car.IsGrounded());
    Vector3 rest = car.GetTransform().Position();
    EXPECT_NEAR(rest.y, 0, 0.05f) << "ride height as built";
    Step(1);
    EXPECT_NEAR(Vector3::Distance(rest, car.GetTransform().Position()), 0, 0.01f) << "stands still";
    EXPECT_GT(UpDot(car), 0.999f);
    // The body never touches the road at rest: only the wheels do.
    EXPECT_EQ(car.CollisionsHandled(), 0);
    // Wheel visuals sit where the wheels touch the road, also after a turn of the car.
    car.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    Step(0.5f);
    Entity* wheel = car.GetEntity().FindChild("FrontLeftWheel");
    ASSERT_NE(wheel, nullptr);
    Vector3 w = wheel->GetTransform().Position(), c = car.GetTransform().Position();
    EXPECT_NEAR(w.y, 0.31f, 0.02f) << "a wheel radius above the road";
    // In the car's own axes this wheel sits 1.25 ahead and 0.73 to the left. A yaw of 90 turns
    // ahead into +x and left into +z.
    EXPECT_NEAR(w.x - c.x, 1.25f, 0.02f) << "front is +x now";
    EXPECT_NEAR(w.z - c.z, 0.73f, 0.02f) << "left of a car facing +x is +z";
}

TEST_F(VehicleTest, AcceleratesBrakesAndReachesItsTopSpeedLikeASmallCar) {
    VehicleController& car = SpawnCar();
    float t50 = TimeTo(car, 50);
    EXPECT_GT(t50, 3.0f);
    EXPECT_LT(t50, 6.0f);
    // The car is still doing 50 km/h when this starts, so t100 is the extra time from 50 to 100
    // and not the time from standstill. A timeout returns -1 and fails the check below.
    float t100 = TimeTo(car, 100);
    EXPECT_GT(t100, 0) << "reaches 100 km/h";
    Step(60);
    float top = car.SpeedKmh();
    EXPECT_GT(top, 140);
    EXPECT_LT(top, 165);
    std::printf(
        "[ figures  ] 0-50 km/h %.2f s, then to 100 km/h %.2f s more, top speed %.1f km/h\n", t50,
        t100, top);

    // Full brake from 100 km/h on a flat road.
    car.GetTransform().SetPositionAndRotation(car.GetTransform().Position(),
                                              Quaternion::Identity());
    // Dividing by 3.6 turns km/h into m/s, about 27.8 here. The rotation was reset just before so
    // that this velocity along +z matches the car's facing and it does not start out sliding
    // sideways.
    car.GetRigidbody()->SetVelocity({0, 0, 100 / 3.6f});
    engine.StepFrame();
    Vector3 start = car.GetTransform().Position();
    car.input = VehicleInput{0, 1, 0, false};
    int frames = 0;
    // The limit of 1200 frames, or 20 s, ends the loop for a car that never stops; the 5 s check
    // below then fails instead of the test hanging.
    while (car.SpeedKmh() > 0.5f && frames < 60 * 20) {
        engine.StepFrame();
        ++frames;
    }
    float distance = Vector3::Distance(start, car.GetTransform().Position());
    EXPECT_LT(frames / 60.0f, 5.0f);
    EXPECT_GT(distance, 30);
    EXPECT_LT(distance, 65);
    std::printf("[ figures  ] 100-0 km/h braking %.2f s over %.1f m\n", frames / 60.0f, distance);
    EXPECT_GT(UpDot(car), 0.99f);
}

TEST_F(VehicleTest, DrivesForwardAlongItsFacingAndStopsRollingWithoutInput) {
    // Facing +x (a yaw of +90).
    VehicleController& car = SpawnCar({0, 0, 0}, Quaternion::Euler(0, 90, 0));
    car.input.throttle = 1;
    Step(3);
    Vector3 p = car.GetTransform().Position();
    EXPECT_GT(p.x, 10);
    EXPECT_NEAR(p.z, 0, 0.5f);
    EXPECT_GT(car.SpeedKmh(), 20);
    car.input = {};
    Step(40);
    EXPECT_LT(car.SpeedKmh(), 1) << "air and rolling resistance bring it to rest";
}

TEST_F(VehicleTest, TurnsInASmallCircleAndDoesNotFlipAtFullLock) {
    VehicleController& car = SpawnCar();
    // Walking pace, full right lock: the car circles clockwise seen from above (towards +x).
    car.input = VehicleInput{0.25f, 0, 1, false};
    // Gets the car moving and into its circle before the extremes are recorded.
    Step(2);
    float minX = 1e9f, maxX = -1e9f, wheelMin = 1e9f, wheelMax = -1e9f;
    Entity* outerWheel = car.GetEntity().FindChild("FrontLeftWheel");
    ASSERT_NE(outerWheel, nullptr);
    for (int i = 0; i < 60 * 12; ++i) {
        // Holds the speed near 15 km/h by switching the throttle between 0 and 0.3. The steering
        // set above is untouched, so full lock stays on.
        if (car.SpeedKmh() > 15)
            car.input.throttle = 0;
        else
            car.input.throttle = 0.3f;
        engine.StepFrame();
        float x = car.GetTransform().Position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        float wx = outerWheel->GetTransform().Position().x;
        wheelMin = std::min(wheelMin, wx);
        wheelMax = std::max(wheelMax, wx);
    }
    // The width along x equals the diameter only once the car has gone right round. At 15 km/h it
    // covers about 50 m in 12 s, and even a 13 m circle is only about 41 m round.
    float circle = maxX - minX;  // diameter of the path of the car's centre
    EXPECT_GT(circle, 7);
    EXPECT_LT(circle, 13);
    EXPECT_GT(maxX, 5) << "turned right";
    std::printf(
        "[ figures  ] turning circle at full lock, 15 km/h: %.1f m at the car's centre, %.1f m at "
        "the outer "
        "front wheel\n",
        circle, wheelMax - wheelMin);

    // Full lock at speed, both ways: the car slides or turns but stays on its wheels.
    for (float steer : {1.0f, -1.0f}) {
        car.GetTransform().SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
        car.GetRigidbody()->SetVelocity({0, 0, 0});
        // Spin is cleared along with position and speed, or the second direction would start with
        // the rotation left over from the first.
        car.GetRigidbody()->SetAngularVelocity({0, 0, 0});
        float t = TimeTo(car, 120);
        ASSERT_GT(t, 0);
        car.input = VehicleInput{1, 0, steer, false};
        float lowest = 1;
        for (int i = 0; i < 60 * 8; ++i) {
            engine.StepFrame();
            // Keeps the worst tilt seen in the round. It is not reset before the handbrake phase,
            // so the second check covers both phases.
            lowest = std::min(lowest, UpDot(car));
        }
        EXPECT_GT(lowest, 0.9f) << "steer " << steer;
        // Yanking the wheel at speed with the handbrake on.
        car.input = VehicleInput{0, 0, -steer, true};
        for (int i = 0; i < 60 * 4; ++i) {
            engine.StepFrame();
            lowest = std::min(lowest, UpDot(car));
        }
        EXPECT_GT(lowest, 0.9f) << "handbrake, steer " << -steer;
        std::printf(
            "[ figures  ] full lock from 120 km/h, steer %+.0f: body up axis never below %.3f of "
            "vertical\n",
            steer, lowest);
    }
}

TEST_F(VehicleTest, NoInputActsWhileControlIsOff) {
    VehicleController& car = SpawnCar();
    car.canControl = false;
    car.input = VehicleInput{1, 0, 1, false};
    Step(2);
    EXPECT_NEAR(car.SpeedKmh(), 0, 0.5f);
    // Exactly 0 although full right steering was requested: the input is ignored, not merely
    // weakened.
    EXPECT_EQ(car.SteerAngle(), 0);

    // Switched off while driving: it rolls on without power and slows down.
    car.canControl = true;
    car.input = VehicleInput{1, 0, 0, false};
    Step(4);
    float before = car.SpeedKmh();
    ASSERT_GT(before, 30);
    car.canControl = false;
    Step(1);
    EXPECT_LT(car.SpeedKmh(), before);
    // Losing less than 10 km/h in a second rules out the brake, since a full stop from 100 km/h
    // must take under 5 s, which is more than 20 km/h a second.
    EXPECT_GT(car.SpeedKmh(), before - 10) << "no brake applied either";
}

TEST_F(VehicleTest, HookRunsBeforeTheControllersOwnHandlingForEveryCollision) {
    VehicleController& car = SpawnCar();
    Entity& wall = CreateBox("Wall", {0, 1, 15}, {6, 2, 1});
    std::vector<std::string> seen;
    // The count is read inside the hook, so it shows how many collisions the controller had
    // finished by then: 0 for the first means that the hook came first.
    VehicleController::SetCollisionHook([&](VehicleController& c, const CollisionInfo& info) {
        seen.push_back(info.entity->name +
                       " handled before: " + std::to_string(c.CollisionsHandled()));
    });
    car.input.throttle = 1;
    Step(4);
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Wall handled before: 0");
    // Equal totals mean one hook call for one handled collision, with none skipped or doubled.
    EXPECT_EQ(car.CollisionsHandled(), static_cast<int>(seen.size()));
    (void)wall;

    // A failing hook is logged and the controller still handles the collision.
    VehicleController::SetCollisionHook(
        [](VehicleController&, const CollisionInfo&) { throw std::runtime_error("hook failed"); });
    int handled = car.CollisionsHandled();
    car.GetTransform().SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
    // Throttle is still 1 from before, so clearing the motion and moving the car back is enough to
    // send it into the wall again.
    car.GetRigidbody()->SetVelocity(Vector3::Zero());
    car.GetRigidbody()->SetAngularVelocity(Vector3::Zero());
    Step(4);
    EXPECT_GT(car.CollisionsHandled(), handled);
    EXPECT_TRUE(log.Contains("hook failed", LogLevel::Error));
}

TEST_F(VehicleTest, IndicatorsBlinkWhileOn) {
    VehicleController& car = SpawnCar();
    EXPECT_FALSE(car.IndicatorLampLit());
    car.indicators = IndicatorState::All;
    int lit = 0;
    for (int i = 0; i < 120; ++i) {
        engine.StepFrame();
        lit += car.IndicatorLampLit() ? 1 : 0;
    }
    // Of 120 frames, or 2 s, between a third and two thirds must be lit. A lamp that stays on
    // would give 120 and one that stays dark 0.
    EXPECT_GT(lit, 40);
    EXPECT_LT(lit, 80);
}

TEST_F(VehicleTest, CarWithoutItsRigidBodyStopsDrivingSafely) {
    VehicleController& car = SpawnCar();
    car.input.throttle = 1;
    Step(1);
    // Throttle stays at 1 through the whole test, so the car is asked to drive while its body is
    // disabled and again after it is destroyed.
    car.GetRigidbody()->SetEnabled(false);
    Step(0.5f);
    EXPECT_FALSE(car.IsGrounded());
    car.GetRigidbody()->SetEnabled(true);
    Step(1);
    EXPECT_TRUE(car.IsGrounded()) << "rebuilt on the body's return";
    // After this the test asks the car for its speed but no longer touches the body, which is
    // gone.
    engine.DestroyNow(*car.GetRigidbody());
    Step(0.5f);
    EXPECT_EQ(car.SpeedKmh(), 0);
}

}  // namespace
}  // namespace sd::testing

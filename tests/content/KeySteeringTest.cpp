#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "platform/input/GameInput.h"
#include "platform/input/PlayerVehicleInput.h"

#include "content/CarDesign.h"
#include "content/CarTemplates.h"
#include "support/PhysicsFixture.h"

namespace sd::testing {
namespace {

// Every player car driven with the keyboard through the player's input, with real physics.
class KeySteeringTest : public PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    KeySteeringTest() : design(PlayerCarDesigns().at(static_cast<size_t>(GetParam()))) {
        CreateGround(3000);
        carTemplate = MakeCarTemplate(design);
        engine.CreateEntity("Driver").AddComponent<PlayerVehicleInput>();
    }
    ~KeySteeringTest() override { VehicleController::SetCollisionHook(nullptr); }

    static void Key(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = key;
        GameInput::Get().HandleEvent(e);
    }
    static float Heading(const VehicleController& car) {  // degrees, yaw of the car's forward
        const Vector3 f = car.GetTransform().Forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }
    // Up held from rest along +z until `kmh`, then let go.
    void RunUpTo(VehicleController& car, float kmh) {
        Key(SDL_SCANCODE_UP, true);
        for (int frame = 0; frame < 60 * 20 && car.SpeedKmh() < kmh; ++frame) engine.StepFrame();
        Key(SDL_SCANCODE_UP, false);
    }

    const CarDesign& design;
};

TEST_P(KeySteeringTest, TapAtFiftyMovesOverALittleAndAHeldKeyFollowsTheTightestBend) {
    VehicleController& car = SpawnCar();
    RunUpTo(car, 50);
    const float x0 = car.GetTransform().Position().x;

    // Right for 0.3 s at 50 km/h; where the car is 1 s after the key went down. The roads are
    // 8 to 12 m between the walls: before the ramp this tap moved the car over 3.3 to 4.0 m and
    // turned it by 17 to 24 degrees, so it met the far wall a second later.
    Key(SDL_SCANCODE_RIGHT, true);
    Step(0.3f);
    Key(SDL_SCANCODE_RIGHT, false);
    Step(0.7f);
    const float offset = car.GetTransform().Position().x - x0;
    const float turned = Heading(car);
    EXPECT_GT(offset, 0.3f) << "the tap still steers";
    EXPECT_LT(offset, 1.5f) << "metres sideways 1 s after a 0.3 s tap";
    EXPECT_LT(turned, 8) << "degrees of heading after the tap";
    EXPECT_EQ(car.input.steer, 0) << "back at the centre";

    // Held at about 50 km/h: it turns tighter than the tightest bend of the level plan (30 m at
    // the centre line), so holding the key through a bend and letting go now and then follows it.
    RunUpTo(car, 52);
    Key(SDL_SCANCODE_RIGHT, true);
    Step(1.5f);
    const float h0 = Heading(car), v0 = car.SpeedKmh();
    Step(0.5f);
    float dh = Heading(car) - h0;
    if (dh < -180) dh += 360;
    if (dh > 180) dh -= 360;
    Key(SDL_SCANCODE_RIGHT, false);
    const float speed = (v0 + car.SpeedKmh()) / 2 / 3.6f;  // metres per second
    const float radius = speed / (dh / 0.5f * kDeg2Rad);
    EXPECT_GT(radius, 10) << "no swerve at speed";
    EXPECT_LT(radius, 25) << "metres: tighter than the tightest bend";
    std::printf(
        "[ figures  ] %-10s 0.3 s tap at 50 km/h: %.2f m sideways after 1 s, %.1f degrees; held "
        "at %.0f km/h: radius %.1f m\n",
        design.displayName.c_str(), offset, turned, speed * 3.6f, radius);
}

INSTANTIATE_TEST_SUITE_P(PlayerCars, KeySteeringTest, ::testing::Range(0, 5));

}  // namespace
}  // namespace sd::testing

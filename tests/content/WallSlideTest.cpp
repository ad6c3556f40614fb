#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "content/CarDesign.h"
#include "content/CarTemplates.h"
#include "support/PhysicsFixture.h"

namespace sd::testing {
namespace {

// A player car pushed into a wall along the road, as a player scraping it holds the gas.
class WallSlideTest : public PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    WallSlideTest() : design(PlayerCarDesigns().at(static_cast<size_t>(GetParam()))) {
        CreateGround(600);
        CreateBox("Wall", {6, 1, 100}, {1, 2, 400});  // its face at x = 5.5, along +z
        carTemplate = MakeCarTemplate(design);
    }
    ~WallSlideTest() override { VehicleController::SetCollisionHook(nullptr); }

    const CarDesign& design;
};

TEST_P(WallSlideTest, SlidesAlongAWallUnderThrottleAndReversesOffIt) {
    struct Case {
        float angle;  // degrees between the car and the wall as it meets it
        bool slides;  // keeps going along the wall under throttle
    };
    for (const Case c : {Case{20, true}, Case{45, true}, Case{70, false}}) {
        SCOPED_TRACE(c.angle);
        VehicleController& car = SpawnCar({2.5f, 0, 0}, Quaternion::Euler(0, c.angle, 0));
        car.input = VehicleInput{1, 0, 0, false};
        Step(3);
        float slowest = 1e9f;  // km/h over the next two seconds, still on the gas
        for (int frame = 0; frame < 120; ++frame) {
            engine.StepFrame();
            slowest = std::min(slowest, car.GetRigidbody()->Velocity().Magnitude() * 3.6f);
            ASSERT_LT(car.GetTransform().Position().x, 5.5f) << "stays this side of the wall";
        }
        // Before, the shell's friction held the car at 1-3 km/h from 45 degrees on.
        if (c.slides) {
            EXPECT_GT(slowest, 8) << "km/h along the wall";
        }
        // Nose in: it stops, and reversing frees it.
        if (!c.slides) {
            const Vector3 atWall = car.GetTransform().Position();
            car.input = VehicleInput{-1, 0, 0, false};
            Step(3);
            EXPECT_GT(Vector3::Distance(atWall, car.GetTransform().Position()), 3) << "metres back";
        }
        std::printf("[ figures  ] %-10s into a wall at %2.0f degrees: %.1f km/h at the slowest\n",
                    design.displayName.c_str(), c.angle, slowest);
        engine.DestroyNow(car.GetEntity());
    }
}

INSTANTIATE_TEST_SUITE_P(PlayerCars, WallSlideTest, ::testing::Range(0, 5));

}  // namespace
}  // namespace sd::testing

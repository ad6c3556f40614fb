// The autopilot on a flat ground with the real car: routes, corners and getting unstuck.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"

#include "gameplay/Autopilot.h"
#include "gameplay/LevelComplete.h"
#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

class AutopilotTest : public EngineTest {
protected:
    AutopilotTest() {
        MakeScene();
        Entity& ground = engine.CreateEntity("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {600, 1, 600};
    }

    void Waypoint(int i, Vector3 at) {
        engine.CreateEntity("Waypoint_" + std::to_string(i)).GetTransform().SetPosition(at);
        waypoints.push_back(at);
    }
    LevelComplete& Finish(Vector3 at) {
        Entity& e = engine.CreateEntity("Finish");
        e.GetTransform().SetPosition(at);
        auto& box = e.AddComponent<BoxCollider>();
        box.size = {10, 3, 2};
        box.isTrigger = true;
        return e.AddComponent<LevelComplete>();
    }
    void Wall(Vector3 at, Vector3 size) {
        Entity& e = engine.CreateEntity("Wall");
        e.GetTransform().SetPosition(at);
        e.AddComponent<BoxCollider>().size = size;
    }
    // Spawns the car at the origin facing +z with an autopilot, and drives until the finish
    // reacts or `seconds` pass; records how near the car came to each waypoint.
    bool DriveToFinish(LevelComplete& finish, float seconds) {
        car = MakeDefaultCarTemplate("PlayerCar");
        engine.Spawn(*car, {0, 0, 0}, Quaternion::Identity());
        autopilot = &engine.CreateEntity("Autopilot").AddComponent<Autopilot>();
        nearest.assign(waypoints.size(), 1e9f);
        const double end = engine.GameTime() + seconds;
        while (!finish.levelCompleted && engine.GameTime() < end) {
            engine.StepFrame();
            if (VehicleController* c = engine.FindFirst<VehicleController>())
                for (size_t i = 0; i < waypoints.size(); ++i) {
                    Vector3 d = c->GetTransform().Position() - waypoints[i];
                    d.y = 0;
                    nearest[i] = std::min(nearest[i], d.Magnitude());
                }
        }
        return finish.levelCompleted;
    }

    TemplateRef car;
    Autopilot* autopilot = nullptr;
    std::vector<Vector3> waypoints;
    std::vector<float> nearest;  // metres
};

TEST_F(AutopilotTest, WithoutWaypointsItDrivesStraightToTheFinish) {
    LevelComplete& finish = Finish({0, 1, 120});
    ASSERT_TRUE(DriveToFinish(finish, 30));
    EXPECT_EQ(autopilot->route.size(), 1u);
}

TEST_F(AutopilotTest, FollowsTheWaypointsInOrderThroughRightAngleCorners) {
    // An S: right, then left, then on to the finish.
    Waypoint(0, {0, 0, 50});
    Waypoint(1, {50, 0, 50});
    Waypoint(2, {50, 0, 100});
    LevelComplete& finish = Finish({50, 1, 150});
    ASSERT_TRUE(DriveToFinish(finish, 60));
    for (size_t i = 0; i < nearest.size(); ++i) EXPECT_LT(nearest[i], 6) << "waypoint " << i;
    EXPECT_EQ(autopilot->recoveries, 0) << "a clear road needs no backing out";
}

TEST_F(AutopilotTest, BacksOutOfAWallAndTriesAgain) {
    // The waypoint is behind a wall the car starts against; the way round is to the right.
    Wall({-2, 1, 3.5f}, {8, 2, 1});
    Waypoint(0, {0, 0, 30});
    LevelComplete& finish = Finish({0, 1, 80});
    ASSERT_TRUE(DriveToFinish(finish, 60));
    EXPECT_GE(autopilot->recoveries, 1);
}

}  // namespace
}  // namespace sd::testing

// The autopilot on a flat ground with the real car: routes, corners and getting unstuck.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionInfo.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

#include "gameplay/Autopilot.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/LevelTraffic.h"
#include "gameplay/TrafficCar.h"
#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

// Counts the collisions its entity is told of.
class ContactCounter : public Component {
    SD_COMPONENT(ContactCounter)
public:
    int collisions = 0;
    void OnCollision(const CollisionInfo&) override { ++collisions; }
};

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

// A crossing: the route turns onto a stretch along x across two lanes along z at x = 40. Four
// traffic cars pass the crossing 2 s apart from about when the car gets there: it waits for
// them, touches none, then goes on to the finish.
TEST_F(AutopilotTest, WaitsAtACrossingUntilTheTrafficHasPassed) {
    engine.CreateEntity(LevelTraffic::kSlowSpawnName).GetTransform().SetPosition({42, 0, -100});
    engine.CreateEntity(LevelTraffic::kFastSpawnName).GetTransform().SetPosition({38, 0, 200});
    std::vector<Ref<Entity>> traffic;
    for (int i = 0; i < 4; ++i) {
        Entity& e = engine.CreateEntity("TrafficCar");
        e.GetTransform().SetPosition({42, 0, -20 - 20.0f * static_cast<float>(i)});
        auto& box = e.AddComponent<BoxCollider>();
        box.size = {1.8f, 1.4f, 4.2f};
        box.center = {0, 0.9f, 0};
        e.AddComponent<Rigidbody>().isKinematic = true;
        e.AddComponent<TrafficCar>().speed = 10;
        traffic.emplace_back(e);
    }
    Waypoint(0, {0, 0, 15});
    Waypoint(1, {15, 0, 30});
    Waypoint(2, {30, 0, 30});
    Waypoint(3, {50, 0, 30});
    LevelComplete& finish = Finish({80, 1, 30});
    ASSERT_TRUE(DriveToFinish(finish, 60));
    EXPECT_GT(autopilot->yields, 30) << "it held back for the traffic";
    for (const Ref<Entity>& e : traffic)
        if (e) {
            EXPECT_FALSE(e->GetComponent<TrafficCar>()->stopped) << "no traffic car was hit";
        }
    EXPECT_GT(engine.GameTime(), 9.5) << "the last traffic car passes at about 9 s";
}

// A barrier block's arm down across the way: the car stops short of it and waits; once the arm
// is up (here: gone) it drives on to the finish without touching it.
TEST_F(AutopilotTest, StopsShortOfABarrierArmUntilItOpens) {
    Entity& block = engine.CreateEntity("BarrierBlock_1");
    block.GetTransform().SetPosition({0, 0, 40});
    Entity& arm = block.GetScene()->CreateEntity("Barrier", &block);
    arm.GetTransform().SetLocalPosition({0, 1, 0});
    arm.AddComponent<BoxCollider>().size = {10, 0.3f, 0.3f};
    auto& hits = arm.AddComponent<ContactCounter>();
    Waypoint(0, {0, 0, 60});
    LevelComplete& finish = Finish({0, 1, 100});
    car = MakeDefaultCarTemplate("PlayerCar");
    engine.Spawn(*car, {0, 0, 0}, Quaternion::Identity());
    autopilot = &engine.CreateEntity("Autopilot").AddComponent<Autopilot>();
    engine.StepSeconds(8);
    VehicleController* c = engine.FindFirst<VehicleController>();
    ASSERT_NE(c, nullptr);
    EXPECT_GT(autopilot->barrierWaits, 60);
    EXPECT_LT(c->GetTransform().Position().z, 40 - 2.5f) << "short of the arm";
    EXPECT_LT(std::fabs(c->SpeedKmh()), 1) << "waiting";
    arm.SetActive(false);
    const double end = engine.GameTime() + 20;
    while (!finish.levelCompleted && engine.GameTime() < end) engine.StepFrame();
    EXPECT_TRUE(finish.levelCompleted);
    EXPECT_EQ(hits.collisions, 0);
}

}  // namespace
}  // namespace sd::testing

// Scenarios on the small level scene, stepped frame by frame with the real physics and car.
#include <gtest/gtest.h>

#include "gameplay/GameplayFixture.h"
#include "gameplay/TrafficCar.h"

namespace sd::testing {
namespace {

using LevelPlayTest = GameplayTest;

// Returns a copy, so a test can keep the colour from before a hit and compare it after the blink.
Color WallColor(Entity& wall) { return wall.GetComponent<MeshRenderer>()->Materials()[0]->color; }

TEST_F(LevelPlayTest, HitsInTheFirstThreeSecondsAreNotCounted) {
    LoadLevel();
    // Starting at z = 5 leaves 7 m to the wall's centre in place of 12, so that the car can reach
    // it before hits begin to count.
    VehicleController& car = SpawnCar(kWallLane, 5);
    ASSERT_TRUE(DriveIntoSomething(car));
    // Checks the scenario, not the manager: a later hit would be counted and the checks below
    // would fail for the wrong reason.
    ASSERT_LT(engine.GameTime(), 3.0f) << "the scene must hit the wall early";
    EXPECT_FALSE(manager->shouldDamage);
    EXPECT_EQ(manager->CollisionCount, 1);
    EXPECT_FALSE(Screen("LevelUnplayable").ActiveSelf());
    // Renderers not yet collected means that no blink was ever started.
    EXPECT_FALSE(
        engine.FindEntity("Wall")->GetComponent<MeshRendererBlinker>()->RenderersCollected());
    EXPECT_TRUE(car.canControl);

    Step(3.0f);
    EXPECT_TRUE(manager->shouldDamage);
}

TEST_F(LevelPlayTest, CountedHitShowsTheOverlayBlinksTheWallAndStopsTheCarASecondLater) {
    LoadLevel();
    VehicleController& car = SpawnCar(kWallLane);
    // With the half second spent in SpawnCar this makes 3.5 s since loading, so the hit below
    // falls after the three-second mark.
    Step(3.0f);
    Entity& wall = *engine.FindEntity("Wall");
    const Color original = WallColor(wall);

    ASSERT_TRUE(DriveIntoSomething(car));
    const double hitAt = engine.GameTime();
    EXPECT_EQ(manager->CollisionCount, 2);
    EXPECT_TRUE(Screen("LevelUnplayable").ActiveSelf());
    EXPECT_EQ(WallColor(wall), Color(255, 150, 150, 1)) << "first counted hit: the set colour";
    EXPECT_FALSE(manager->IsLevelFailed);

    // The car rolls on, away from the wall, until the delayed stop.
    car.GetRigidbody()->SetVelocity({0, 0, -3});
    // Half of the one-second delay: the car must still be moving here, which shows that the stop
    // is not immediate.
    Step(0.5f);
    EXPECT_GT(car.GetRigidbody()->Velocity().Magnitude(), 1);
    // The result is not checked because a timeout shows up in the next line: waiting the full 2 s
    // would miss the expected 1 s.
    StepUntil([&] { return !manager->IsCallPending("StopCar"); }, 2);
    // The tolerance is one and a half frames at 60 frames per second, or 0.025 s, since a delayed
    // call can only run on a frame.
    EXPECT_NEAR(engine.GameTime() - hitAt, 1.0f, 1.5 / 60);
    EXPECT_LT(car.GetRigidbody()->Velocity().Magnitude(), 0.2f);
    EXPECT_TRUE(car.canControl) << "a counted hit below the limit leaves the car drivable";

    // Six halves of 0.3 s take 1.8 s. At least a second has already passed since the hit, so the
    // blink is over and the wall must have its own colour back.
    Step(6 * 0.3f);  // three blinks of two halves
    EXPECT_EQ(WallColor(wall), original);
}

TEST_F(LevelPlayTest, LevelFailsAtTheCollisionLimit) {
    maxCollisionCount = 1;  // the first counted hit fails the level
    LoadLevel();
    int failures = 0;
    manager->OnLevelFailed.AddListener([&] { ++failures; });
    VehicleController& car = SpawnCar(kWallLane);
    Step(3.0f);
    Entity& wall = *engine.FindEntity("Wall");
    const Color original = WallColor(wall);

    ChaseCamera& camera = *engine.FindFirst<ChaseCamera>();
    camera.thirdPersonAutoFocus = true;  // as the player spawn leaves it
    ASSERT_TRUE(DriveIntoSomething(car));
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(manager->IsLevelFailed);
    EXPECT_EQ(manager->CollisionCount, 1) << "the failing hit is not counted";
    EXPECT_FALSE(car.canControl);
    EXPECT_FALSE(manager->IsCallPending("StopCar")) << "no delayed stop at the limit";
    EXPECT_EQ(WallColor(wall), original) << "no blink at the limit";
    EXPECT_EQ(camera.thirdPersonHeight, 5);
    EXPECT_TRUE(camera.autoChangeCameraMode);
    EXPECT_EQ(camera.autoChangeDelay, 2);

    Entity& failedUi = Screen("LevelFailedUi");
    EXPECT_FALSE(failedUi.ActiveSelf());
    Step(1.0f + 0.05f);
    EXPECT_TRUE(failedUi.ActiveSelf());
    Step(3.0f);
    EXPECT_EQ(camera.thirdPersonHeight, 5) << "the view of the end holds while the screen is up";

    // Its buttons: the skip raises the scene's skip event, the reset reloads the level.
    int skips = 0;
    manager->OnLevelSkipButtonPressed.AddListener([&] { ++skips; });
    ASSERT_TRUE(failedUi.FindChild("Panel/AdButton")->GetComponent<Button>()->Click());
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(log.Contains("Level Skip Called"));
    ASSERT_TRUE(failedUi.FindChild("Panel/ResetButton")->GetComponent<Button>()->Click());
    engine.StepFrame();
    EXPECT_EQ(levelLoads, 2);
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
}

// Counted collisions are new impacts: contact with an obstacle after 0.5 s clear of it. The
// limit is high so that the count shows what each drive adds.
class ImpactTest : public LevelPlayTest {
protected:
    ImpactTest() { maxCollisionCount = 50; }
    int Counted() const { return manager->CollisionCount - 1; }
};

TEST_F(ImpactTest, ABumpThenRestingAgainstTheWallCountsOnce) {
    LoadLevel();
    VehicleController& car = SpawnCar(kWallLane, 4);
    Step(3.0f);
    ASSERT_TRUE(DriveIntoSomething(car));
    EXPECT_EQ(Counted(), 1);
    // No key pressed: the car settles against the wall (or just off it) and stays there.
    Step(3.0f);
    EXPECT_EQ(Counted(), 1) << "resting after the bump";
    // Creeping up to the wall again is a touch of its own; resting there for a minute after
    // it, pressed against the wall, adds nothing.
    car.input.throttle = 0.15f;
    const int before = Counted();
    Step(60.0f);
    EXPECT_LE(Counted(), before + 1) << "a minute against the wall";
    EXPECT_FALSE(manager->IsLevelFailed);
}

TEST_F(ImpactTest, ScrapingAlongAWallOfManyPiecesCountsOnce) {
    LoadLevel();
    // A wall of 2 m pieces along +z, to the right of a lane of its own.
    constexpr float lane = 25;
    for (int i = 0; i < 16; ++i) {
        Entity& piece = engine.CreateEntity("Side_" + std::to_string(i));
        piece.GetTransform().SetPosition({lane + 1.4f, 0.5f, -3 + 2.0f * static_cast<float>(i)});
        piece.AddComponent<BoxCollider>().size = {0.5f, 1, 2};
    }
    VehicleController& car = SpawnCar(lane);
    Step(3.0f);
    car.input.throttle = 1;
    car.input.steer = 0.12f;  // into the wall, and along it
    Step(4.0f);
    EXPECT_GT(car.GetTransform().Position().z, 12) << "the car ran along the wall";
    EXPECT_EQ(Counted(), 1);
}

TEST_F(ImpactTest, TwoBumpsTwoSecondsApartCountTwice) {
    LoadLevel();
    VehicleController& car = SpawnCar(kWallLane, 4);
    Step(3.0f);
    ASSERT_TRUE(DriveIntoSomething(car));
    // Back off for two seconds, then drive in again.
    car.input.throttle = -1;
    Step(2.0f);
    car.input.throttle = 0;
    ASSERT_TRUE(DriveIntoSomething(car));
    EXPECT_EQ(Counted(), 2);
}

// A traffic car (a kinematic body driven by its transform) that runs into the waiting car:
// one counted collision, the traffic car stops and goes, and the car is not carried along.
TEST_F(ImpactTest, ATrafficCarCrossingIntoTheCarCountsOnceAndDoesNotCarryIt) {
    LoadLevel();
    constexpr float lane = 40;
    // Across the traffic lane, its nose and tail beyond the lane's edges.
    VehicleController& car = SpawnCar(lane, 0);
    car.GetTransform().SetRotation(Quaternion::Euler({0, 90, 0}));
    Step(3.0f);
    const Vector3 waitingAt = car.GetTransform().Position();

    Entity& traffic = engine.CreateEntity("TrafficCar");
    traffic.GetTransform().SetPosition({lane, 0, 25});  // z > 0: it turns round, drives -z
    auto& box = traffic.AddComponent<BoxCollider>();
    box.size = {1.8f, 1.4f, 4.2f};
    box.center = {0, 0.9f, 0};
    auto& body = traffic.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.mass = 1500;
    traffic.AddComponent<TrafficCar>().speed = 12;
    Ref<Entity> trafficRef = traffic;

    // It reaches the car 1.5 s later; by 5 s a car it carried would be 40 m away.
    Step(2.0f);
    ASSERT_TRUE(trafficRef);
    EXPECT_TRUE(trafficRef->GetComponent<TrafficCar>()->stopped);
    const Vector3 stoppedAt = trafficRef->GetTransform().Position();
    Step(0.5f);
    ASSERT_TRUE(trafficRef);
    EXPECT_EQ(trafficRef->GetTransform().Position(), stoppedAt) << "it stopped where it hit";
    Step(2.5f);
    EXPECT_FALSE(trafficRef) << "and is gone";
    EXPECT_EQ(Counted(), 1);
    EXPECT_LT((car.GetTransform().Position() - waitingAt).Magnitude(), 6)
        << "knocked aside, not carried";
}

// Off the edge of a small ground: the level fails with its own reason, through the failure
// steps of the collision limit, and the car is held where it left.
TEST_F(ImpactTest, ACarDrivenOffTheLevelFailsItWithItsReason) {
    groundSize = 60;
    configureManager = [&](GameManager& m) {
        m.FailedReasonText =
            m.LevelFailedUi->GetScene()->CreateEntity("Reason").AddComponent<Text>();
    };
    LoadLevel();
    int failures = 0;
    manager->OnLevelFailed.AddListener([&] { ++failures; });
    VehicleController& car = SpawnCar(25);
    car.input.throttle = 1;
    ASSERT_TRUE(StepUntil([&] { return car.GetTransform().Position().y < -1; }, 10))
        << "the car drove off the edge";
    const double fellAt = engine.GameTime();
    ASSERT_TRUE(StepUntil([&] { return manager->IsLevelFailed; }, 3));
    EXPECT_LT(engine.GameTime() - fellAt, 2.5);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(manager->FailReason, GameManager::kLeftTheRoadReason);
    EXPECT_EQ(Counted(), 0) << "not a collision";
    EXPECT_FALSE(car.canControl);
    const float heldAt = car.GetTransform().Position().y;
    Step(GameManager::kFailedUiDelay + 0.05f);
    EXPECT_TRUE(Screen("LevelFailedUi").ActiveSelf());
    EXPECT_EQ(manager->FailedReasonText->text, GameManager::kLeftTheRoadReason);
    Step(3.0f);
    EXPECT_EQ(failures, 1) << "it fails once";
    EXPECT_NEAR(car.GetTransform().Position().y, heldAt, 0.01) << "no endless fall";
}

// A row of cones as the levels lay them across a gate (0.6 x 0.8 x 0.6 m, 1.1 m apart, an
// upright box each) up to the road's wall, run into at speed by a car turned 30 or 40 degrees
// towards the wall, as a driver who steers late does: the car stays on its wheels by the row.
// With the cone's slope as the collider it rode 0.6-0.8 m up onto the row, and over the wall.
TEST_F(ImpactTest, ACarRunIntoARowOfConesAtSpeedStaysOnTheRoad) {
    constexpr float rowZ = 45, wallX = 44, run = 35;  // metres
    for (float yaw : {30.0f, 40.0f}) {
        SCOPED_TRACE(yaw);
        LoadLevel();
        for (int i = 0; i < 6; ++i) {
            Entity& cone = engine.CreateEntity("Cone_" + std::to_string(i));
            cone.GetTransform().SetPosition(
                {wallX - 0.6f - 1.1f * static_cast<float>(i), 0.4f, rowZ});
            cone.GetTransform().SetLocalScale({0.6f, 0.8f, 0.6f});
            cone.AddComponent<BoxCollider>().size = {0.6f, 1, 0.6f};
        }
        Entity& wall = engine.CreateEntity("WallBeside");
        wall.GetTransform().SetPosition({wallX + 0.25f, 0.5f, rowZ});
        wall.AddComponent<BoxCollider>().size = {0.5f, 1, 40};
        // Started so that it runs straight at the cone next to the wall.
        if (!carTemplate) carTemplate = MakeDefaultCarTemplate("PlayerCar");
        const float r = yaw * 3.14159265f / 180;
        Entity& spawned = engine.Spawn(
            *carTemplate, {wallX - 0.6f - run * std::sin(r), 0, rowZ - run * std::cos(r)},
            Quaternion::Euler(0, yaw, 0));
        Step(0.5f);
        VehicleController& car = *spawned.GetComponent<VehicleController>();
        const float start = car.GetTransform().Position().y;
        float highest = start, fastest = 0;
        auto track = [&] {
            highest = std::max(highest, car.GetTransform().Position().y);
            fastest = std::max(fastest, car.SpeedKmh());
            return false;
        };
        car.input.throttle = 1;
        ASSERT_TRUE(StepUntil([&] { return track() || Counted() > 0; }, 10));
        EXPECT_GT(fastest, 40) << "the test's run-up is too short";
        StepUntil(track, 3);
        EXPECT_LT(highest, start + 0.3f) << "the car rode up onto the cones";
        EXPECT_LT(car.GetTransform().Position().x, wallX) << "the car went over the wall";
    }
}

TEST_F(LevelPlayTest, FinishStopsTheCarThenCompletesTheLevelAndStoresProgress) {
    LoadLevel();
    int arrived = 0;
    int completed = 0;
    LevelComplete& finish = *engine.FindEntity("Finish")->GetComponent<LevelComplete>();
    finish.OnArrived.AddListener([&] { ++arrived; });
    manager->OnLevelCompleted.AddListener([&] { ++completed; });
    VehicleController& car = SpawnCar(kFinishLane);
    ChaseCamera& camera = *engine.FindFirst<ChaseCamera>();
    camera.thirdPersonAutoFocus = true;  // as the player spawn leaves it

    car.input.throttle = 1;
    ASSERT_TRUE(StepUntil([&] { return finish.levelCompleted; }));
    const double enteredAt = engine.GameTime();
    EXPECT_FALSE(car.canControl);
    EXPECT_EQ(car.indicators, IndicatorState::All);
    EXPECT_EQ(finish.carController.Get(), &car);
    EXPECT_EQ(engine.FindFirst<ChaseCamera>()->thirdPersonHeight, 5);
    EXPECT_GT(car.GetRigidbody()->Velocity().z, 1) << "still rolling at entry";

    ASSERT_TRUE(StepUntil([&] { return arrived > 0; }, 1));
    EXPECT_NEAR(engine.GameTime() - enteredAt, 0.08, 1.5 / 60);
    EXPECT_LT(car.GetRigidbody()->Velocity().Magnitude(), 0.2f);
    EXPECT_EQ(completed, 0);

    ASSERT_TRUE(StepUntil([&] { return completed > 0; }, 3));
    EXPECT_NEAR(engine.GameTime() - enteredAt, 2.0, 1.5 / 60);
    EXPECT_TRUE(manager->IsLevelPassed);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(Screen("GameOverUi").ActiveSelf());
    Step(1.5f + 0.05f);
    EXPECT_TRUE(Screen("GameOverUi").ActiveSelf());
    EXPECT_EQ(camera.thirdPersonHeight, 5) << "the view of the end holds while the screen is up";

    // Progress reached the file: a later start of the game sees it.
    PreferenceStore::SetCurrent(PreferenceStore::Open(prefsPath));
    EXPECT_EQ(levels->CurrentLevel(), 1);
    EXPECT_EQ(levels->AllLevels(), 1);
    EXPECT_EQ(PrefStore::GetString("lvl0_0"), "false");
}

TEST_F(LevelPlayTest, BreakableHitByTheCarBreaksAwayAndIsGoneFiveSecondsLater) {
    LoadLevel();
    // Held by a Ref because the entity is destroyed during the test; the Ref then tests false,
    // which the wait at the end relies on.
    Ref<Entity> breakable = engine.FindEntity("Breakable");
    const Vector3 start = breakable->GetTransform().Position();
    VehicleController& car = SpawnCar(kBreakableLane);
    ASSERT_TRUE(DriveIntoSomething(car));
    const double hitAt = engine.GameTime();

    // The breakable is built without a rigid body and gets one when the car hits it, so finding
    // one here shows that it broke away.
    Rigidbody* body = breakable->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 30);
    Step(0.5f);
    EXPECT_GT(breakable->GetTransform().Position().z - start.z, 1)
        << "pushed along the car's heading";
    EXPECT_EQ(manager->CollisionCount, 1) << "hit in the first 3 s";

    StepUntil([&] { return !breakable; }, 6);
    // Two frames of tolerance, about 0.033 s, around the five-second lifetime.
    EXPECT_NEAR(engine.GameTime() - hitAt, 5.0f, 2.0 / 60);
}

TEST_F(LevelPlayTest, BodyWithoutAVehicleControllerLeavesTheBreakableAlone) {
    LoadLevel();
    Ref<Entity> breakable = engine.FindEntity("Breakable");
    // Proves that contact took place; without it the breakable would also be unchanged if the body
    // had simply missed.
    auto& recorder = breakable->AddComponent<ContactCounter>();
    Entity& traffic = engine.CreateEntity("TrafficCar");
    // Centres 4 m apart, less half lengths of 1.75 m and 0.5 m, leave a gap of 1.75 m. At 8 m/s
    // that closes in about 0.22 s, well inside the 3 s wait.
    traffic.GetTransform().SetPosition({kBreakableLane, 0.75f, kObstacleZ - 4});
    traffic.AddComponent<BoxCollider>().size = {1.6f, 1.4f, 3.5f};
    auto& body = traffic.AddComponent<Rigidbody>();
    body.mass = 1000;
    body.SetVelocity({0, 0, 8});

    ASSERT_TRUE(StepUntil([&] { return recorder.collisions > 0; }, 3));
    // Gives a reaction to the hit time to appear before checking that there is none.
    Step(0.5f);
    EXPECT_TRUE(breakable);
    EXPECT_EQ(breakable->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(LevelPlayTest, GameManagerListensToTheFinishOnlyWhileEnabled) {
    LoadLevel();
    // The event is static and outlives any scene, so the manager must unsubscribe when disabled or
    // destroyed, or a later raise would reach a dead object.
    EXPECT_EQ(LevelComplete::LevelCompleted.SubscriberCount(), 1);
    manager->SetEnabled(false);
    EXPECT_EQ(LevelComplete::LevelCompleted.SubscriberCount(), 0);
    // Raised with no subscriber, which must do nothing; the same raise after enabling passes the
    // level.
    LevelComplete::LevelCompleted.Raise();
    EXPECT_FALSE(manager->IsLevelPassed);
    manager->SetEnabled(true);
    LevelComplete::LevelCompleted.Raise();
    EXPECT_TRUE(manager->IsLevelPassed);

    engine.LoadSceneNow(0);  // leaving the scene leaves no subscriber behind
    EXPECT_EQ(LevelComplete::LevelCompleted.SubscriberCount(), 0);
}

}  // namespace
}  // namespace sd::testing

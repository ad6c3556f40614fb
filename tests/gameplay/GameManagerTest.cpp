// The game manager's rules, fed with collisions through the vehicle's collision hook.
#include <optional>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

#include "gameplay/Extensions.h"
#include "gameplay/GameplayFixture.h"
#include "ui/MusicPlayer.h"

namespace sd::testing {
namespace {

// Adds to the gameplay fixture a quick way into play and a way to report wall hits without driving
// into the wall. Settings such as maxCollisionCount and configureManager are given before the
// level is loaded, so set them ahead of LoadLevel or Play.
class GameManagerTest : public GameplayTest {
protected:
    // The level with a settled car and collisions counting.
    VehicleController& Play() {
        LoadLevel();
        VehicleController& car = SpawnCar(kWallLane);
        // Called directly to skip the delay of about three seconds after which the level turns
        // damage on by itself.
        manager->enableShouldDamage();
        return car;
    }
    // A new hit on the wall as the car's controller reports it: a moment after the last one,
    // so that it is a new impact.
    void HitWall(VehicleController& car) {
        // A hit inside the separation time would be taken as part of the previous impact and not
        // be counted. The extra 0.05 s keeps the step clear of the boundary.
        Step(GameManager::kImpactSeparation + 0.05f);
        CollisionInfo info;
        info.entity = engine.FindEntity("Wall");
        info.collider = info.entity->GetComponent<Collider>();
        info.transform = &info.entity->GetTransform();
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs the
        // function to return void.
        ASSERT_TRUE(VehicleController::Hook());
        VehicleController::Hook()(car, info);
    }
    // The name must be that of a Button directly under the screen's Panel, as the lookup result is
    // dereferenced at once.
    Button& FailedUiButton(const char* name) {
        return *Screen("LevelFailedUi")
                    .FindChild(std::string("Panel/") + name)
                    ->GetComponent<Button>();
    }
    Color WallColor() {
        return engine.FindEntity("Wall")->GetComponent<MeshRenderer>()->Materials()[0]->color;
    }
};

TEST_F(GameManagerTest, EnablingReadsTheStoredControllerAndShowsTheLevelNumber) {
    struct Case {
        std::optional<int> stored;  // "currentcontroller"; none: absent
        int setting;                // CurrentController as the scene sets it
        MobileControlType expected;
    };
    // The absent case has to come first: loading the level stores the setting under the key, and
    // the later rows overwrite the key but never remove it.
    const Case cases[] = {
        {std::nullopt, 2, MobileControlType::Gyro},  // the setting is the default
        {0, 2, MobileControlType::SteeringWheel},
        {1, 0, MobileControlType::TouchButtons},
        {3, 0, MobileControlType::SteeringWheel},  // unknown index: type left as it was
    };
    // Levels are stored from 0 and shown from 1, so a stored 4 reads "5" on the label.
    PrefStore::SetInt("currentLevel", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-1));
        if (c.stored) PrefStore::SetInt("currentcontroller", *c.stored);
        // Put back before each load, so that a type left by the previous row cannot pass for this
        // row's result. The unknown index depends on it, since there the type must stay as it was.
        VehicleSettings::Instance().mobileControlType = MobileControlType::SteeringWheel;
        configureManager = [&](GameManager& m) { m.CurrentController = c.setting; };
        LoadLevel();
        EXPECT_EQ(VehicleSettings::Instance().mobileControlType, c.expected);
        EXPECT_EQ(manager->CurrentController, c.stored.value_or(c.setting));
        // The value in effect is written back: in the first row the scene's 2 ends up in the
        // store.
        EXPECT_EQ(PrefStore::GetInt("currentcontroller", -1), c.stored.value_or(c.setting));
        EXPECT_EQ(manager->LevelText->text, "5");
    }
}

// The count starts at 1, so a limit of 3 allows two counted hits: 1 to 2, then 2 to 3. The third
// hit finds the count already at the limit and fails the level without raising it.
TEST_F(GameManagerTest, HitsCountUpToTheLimitAndEveryLaterHitFailsAgain) {
    VehicleController& car = Play();
    int failures = 0;
    manager->OnLevelFailed.AddListener([&] { ++failures; });

    HitWall(car);  // counted: 1 of 3
    EXPECT_EQ(manager->CollisionCount, 2);
    EXPECT_TRUE(manager->IsCallPending("StopCar"));
    EXPECT_TRUE(Screen("LevelUnplayable").ActiveSelf());
    EXPECT_EQ(WallColor(), Color(255, 150, 150, 1));

    HitWall(car);  // counted: 2 of 3, the blink turns red
    EXPECT_EQ(manager->CollisionCount, 3);
    EXPECT_EQ(engine.FindEntity("Wall")->GetComponent<MeshRendererBlinker>()->blinkColor,
              Color::Red());
    EXPECT_EQ(failures, 0);

    HitWall(car);  // the limit
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(manager->IsLevelFailed);
    EXPECT_EQ(manager->CollisionCount, 3);
    EXPECT_FALSE(Screen("LevelUnplayable").ActiveSelf());
    EXPECT_FALSE(car.canControl);
    EXPECT_EQ(FailedUiButton("AdButton").onClick.RuntimeListenerCount(), 1);

    HitWall(car);  // past the limit: the failure steps run again, the buttons keep one each
    // The event comes again with each hit past the limit, so its listeners must cope with being
    // called more than once.
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(manager->CollisionCount, 3);
    EXPECT_EQ(FailedUiButton("AdButton").onClick.RuntimeListenerCount(), 1);
    EXPECT_EQ(FailedUiButton("ResetButton").onClick.RuntimeListenerCount(), 1);
}

TEST_F(GameManagerTest, OnlyTheFirstCountedHitStopsTheCar) {
    // With a limit of 5 the four hits of this test take the count from 1 to 5 and none of them
    // fails the level, which would also affect the car.
    maxCollisionCount = 5;
    VehicleController& car = Play();
    HitWall(car);
    ASSERT_TRUE(manager->IsCallPending("StopCar"));
    // The delayed stop comes a second after the first hit; stepping just past it lets it run and
    // leave the pending calls.
    Step(1.0f + 0.05f);
    ASSERT_FALSE(manager->IsCallPending("StopCar"));
    for (int hit = 2; hit <= 4; ++hit) {
        SCOPED_TRACE(hit);
        car.GetEntity().GetTransform().SetPosition({kWallLane, 0, 0});
        // The first hit has stopped the car, so each pass sets it rolling again. Speed left over a
        // second after the hit then shows that no stop was applied.
        car.GetRigidbody()->SetVelocity({0, 0, 3});
        HitWall(car);
        EXPECT_FALSE(manager->IsCallPending("StopCar"));
        Step(1.0f + 0.05f);
        EXPECT_GT(car.GetRigidbody()->Velocity().z, 0.5f) << "a later hit leaves the car moving";
    }
}

TEST_F(GameManagerTest, AHitAtTheLimitAfterTheFinishOnlyRaisesTheEvent) {
    VehicleController& car = Play();
    int failures = 0;
    manager->OnLevelFailed.AddListener([&] { ++failures; });
    manager->LevelCompleted();
    // Setting the count to the limit by hand lets a single hit reach the failure branch.
    manager->CollisionCount = manager->MaxCollisionCount;
    HitWall(car);
    // The event is raised even though the level is already passed, so a listener cannot take it as
    // proof that IsLevelFailed is set.
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(manager->IsLevelFailed);
    EXPECT_FALSE(manager->IsCallPending("ShowLevelFailedUI"));
    EXPECT_TRUE(car.canControl);
    EXPECT_EQ(FailedUiButton("AdButton").onClick.RuntimeListenerCount(), 0);
}

TEST_F(GameManagerTest, TheFinishAfterAFailureAdvancesProgressWithoutTheCompletionScreen) {
    // The count starts at 1, so with this limit the very first hit fails the level.
    maxCollisionCount = 1;
    VehicleController& car = Play();
    HitWall(car);
    ASSERT_TRUE(manager->IsLevelFailed);
    manager->LevelCompleted();
    EXPECT_FALSE(manager->IsLevelPassed);
    EXPECT_EQ(levels->CurrentLevel(), 1);
    EXPECT_EQ(PrefStore::GetString("lvl0_0"), "false");
    // Gives a delayed completion screen time to appear, so that its absence below means something.
    Step(1.5f + 0.1f);
    EXPECT_FALSE(Screen("GameOverUi").ActiveSelf());
    EXPECT_EQ(engine.TimeScale(), 1);
}

TEST_F(GameManagerTest, GameOverRunsTheGameAgainAfterAPause) {
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed);
        LoadLevel();
        manager->IsLevelFailed = failed;
        // Paused first, because the time scale is 1 otherwise and the check after GameOver would
        // prove nothing.
        manager->Pause(true);
        ASSERT_EQ(engine.TimeScale(), 0);
        manager->GameOver();
        EXPECT_EQ(engine.TimeScale(), 1);
        EXPECT_EQ(Screen("GameOverUi").ActiveSelf(), !failed);
    }
}

TEST_F(GameManagerTest, SkippingTwiceAdvancesOnceAndLoadsTheNextLevel) {
    LoadLevel();
    manager->OnLevelSkipped();
    manager->OnLevelSkipped();
    EXPECT_EQ(levels->CurrentLevel(), 1);
    EXPECT_EQ(levels->AllLevels(), 1);
    EXPECT_TRUE(log.Contains("Next"));
    // The scene change asked for by the skip takes place on the next frame, not inside the call.
    engine.StepFrame();
    // One load from the fixture and one from the skip; a second skip that got through would have
    // moved progress to 2 as well.
    EXPECT_EQ(levelLoads, 2);
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
}

TEST_F(GameManagerTest, AfterTheLastLevelOfTheModeTheGameCompletedScreenShows) {
    PrefStore::SetInt("mode", 1);
    // Starts on the last level, counted from 0. Completing it moves the current level one past the
    // end, and NextLevel then wraps it to 0 and shows the final screen.
    PrefStore::SetInt("currentLevel", levels->LevelsPerMode - 1);
    LoadLevel();
    manager->LevelCompleted();
    EXPECT_EQ(PrefStore::GetString("mode1"), "true");
    EXPECT_EQ(levels->CurrentLevel(), levels->LevelsPerMode);
    manager->NextLevel();
    EXPECT_EQ(levels->CurrentLevel(), 0);
    EXPECT_TRUE(Screen("GameCompletedUI").ActiveSelf());
    // A load would only happen on a frame, so without this step the count below could not reveal
    // one.
    engine.StepFrame();
    EXPECT_EQ(levelLoads, 1) << "no scene is loaded";
}

TEST_F(GameManagerTest, ACompletionThatUnlocksACarShowsTheNotice) {
    // Completing level 0 moves the current level to 1, which reaches the second car's entry; the
    // third, at 5, stays locked.
    levels->CarsLocksLevels = {0, 1, 5};
    LoadLevel();
    EXPECT_FALSE(Screen("CarUnlockedNotification").ActiveSelf());
    manager->LevelCompleted();
    EXPECT_TRUE(Screen("CarUnlockedNotification").ActiveSelf());
}

TEST_F(GameManagerTest, PauseMusicMenuAndReset) {
    LoadLevel();
    manager->Pause(true);
    EXPECT_EQ(engine.TimeScale(), 0);
    // Longer than the three-second delay before damage counts, so an unpaused game would have
    // switched it on by now.
    Step(5);
    EXPECT_FALSE(manager->shouldDamage) << "delayed calls halt while paused";
    manager->Pause(false);
    // None of the delay passed during the pause, so the full three seconds are still to run.
    Step(3.0f + 0.05f);
    EXPECT_TRUE(manager->shouldDamage);

    // The argument means "music on": false mutes the music channel, true brings it back.
    manager->MusicVolume(false);  // the level's music button: the music alone
    EXPECT_TRUE(AudioSystem::IsMuted(AudioChannel::Music));
    EXPECT_FALSE(AudioSystem::IsMuted(AudioChannel::Effects));
    EXPECT_FALSE(AudioSystem::IsPaused());
    manager->MusicVolume(true);
    EXPECT_FALSE(AudioSystem::IsMuted(AudioChannel::Music));

    manager->IsLevelFailed = true;
    // Paused so that the reset has a stopped clock to restore before the level loads again.
    manager->Pause(true);
    manager->ResetLevel();
    EXPECT_FALSE(manager->IsLevelFailed);
    EXPECT_EQ(engine.TimeScale(), 1);
    engine.StepFrame();
    EXPECT_EQ(levelLoads, 2);

    // Looks the manager up again, because the reset has loaded the level anew and the one used
    // above belonged to the earlier load.
    engine.FindFirst<GameManager>()->Pause(true);
    engine.FindFirst<GameManager>()->GotoMenu();
    EXPECT_EQ(engine.TimeScale(), 1);
    engine.StepFrame();
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(engine.ActiveSceneIndex(), 0);
}

TEST_F(GameManagerTest, MissingCameraCarAndOverlayAreReportedAndTheRestGoesOn) {
    // One hit is counted, from 1 to 2, and the next one fails the level, so both paths run with
    // parts missing.
    maxCollisionCount = 2;
    configureManager = [](GameManager& m) { m.LevelUnplayable = nullptr; };
    LoadLevel();
    engine.DestroyNow(*engine.FindEntity("Camera"));
    manager->enableShouldDamage();
    // Left empty on purpose: the manager has to count a hit that names no entity, collider or
    // transform.
    CollisionInfo info;  // no car in the scene: the hit comes straight to the manager
    manager->OnPlayerCollision(info);
    EXPECT_EQ(manager->CollisionCount, 2) << "the count goes on without the overlay";
    EXPECT_TRUE(log.Contains("LevelUnplayable is not set", LogLevel::Warning));
    // Lets the delayed stop run; this is where the manager looks for a car and warns that there is
    // none.
    Step(1.0f + 0.05f);
    EXPECT_TRUE(log.Contains("no active player vehicle", LogLevel::Warning));

    manager->OnPlayerCollision(info);
    EXPECT_TRUE(manager->IsLevelFailed);
    EXPECT_TRUE(log.Contains("no vehicle camera", LogLevel::Warning));
    EXPECT_EQ(FailedUiButton("ResetButton").onClick.RuntimeListenerCount(), 1);
    Step(1.0f + 0.05f);
    EXPECT_TRUE(Screen("LevelFailedUi").ActiveSelf());
    // Missing scene parts are worth warnings only; an error here would mean that a missing part
    // had been treated as more serious.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameManagerTest, MusicIsQuieterInPlayAndLouderAtTheFinish) {
    // The player is created before the level so that the level's start can find it. It also has to
    // outlive the load, since source is read afterwards.
    Entity& music = engine.CreateEntity("Music");
    AudioSource& source = music.AddComponent<AudioSource>();
    music.AddComponent<MusicPlayer>();
    source.volume = 1;
    LoadLevel();
    EXPECT_FLOAT_EQ(source.volume, 0.35f);
    manager->LevelCompleted();
    // The finish raises the music only part of the way, not back to the 1 it started with.
    EXPECT_FLOAT_EQ(source.volume, 0.6f);
}

TEST_F(GameManagerTest, WithoutLevelsDataProgressIsLeftAloneWithAnError) {
    configureManager = [](GameManager& m) { m.LevelsData = nullptr; };
    LoadLevel();
    manager->LevelCompleted();
    // The level still counts as passed; only the saving of progress is left out.
    EXPECT_TRUE(manager->IsLevelPassed);
    EXPECT_FALSE(PrefStore::HasKey("currentLevel"));
    EXPECT_TRUE(log.Contains("LevelsData is not set", LogLevel::Error));
}

TEST_F(GameManagerTest, ButtonUtilitiesAddCallbacksAndNameWhatIsMissing) {
    Scene& s = MakeScene();
    Entity& screen = s.CreateEntity("Screen");
    Button& ok = s.CreateEntity("Ok", &s.CreateEntity("Row", &screen)).AddComponent<Button>();
    int clicks = 0;
    // Weighted 100 so that the total tells who ran: 100 + 1 + 1 is 102, while losing the scene's
    // listener would give 2.
    ok.onClick.AddSceneListener([&] { clicks += 100; });
    Extensions::AddButtonEvent(ok.GetEntity(), [&] { ++clicks; });
    Extensions::AddButtonEventChild(screen.GetTransform(), "Row/Ok", [&] { ++clicks; });
    ok.Click();
    EXPECT_EQ(clicks, 102) << "added, never replaced";

    // A try block instead of EXPECT_THROW, because the message is checked too: it has to name both
    // the parent and the missing path.
    try {
        Extensions::AddButtonEventChild(screen.GetTransform(), "Row/Cancel", [] {});
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Screen' has no child 'Row/Cancel'"),
                  std::string::npos);
    }
    // The entity exists but has no Button, which is the other way a callback can fail to be
    // attached.
    EXPECT_THROW(Extensions::AddButtonEvent(screen, [] {}), std::runtime_error);
}

TEST_F(GameManagerTest, TheFinishTakesOnlyTheFirstCar) {
    LoadLevel();
    LevelComplete& finish = *engine.FindEntity("Finish")->GetComponent<LevelComplete>();
    Entity& crate = engine.CreateEntity("Crate");
    Collider& crateCollider = crate.AddComponent<BoxCollider>();
    // The trigger is called directly, so no physics step is needed; a collider with no car behind
    // it must not finish the level.
    finish.OnTriggerEnter(crateCollider);
    EXPECT_FALSE(finish.levelCompleted);

    VehicleController& first = SpawnCar(kWallLane);
    VehicleController& second = SpawnCar(kBreakableLane);
    // A car's colliders sit on child entities; the controller is on their root.
    finish.OnTriggerEnter(*first.GetEntity().FindChild("Body")->GetComponent<Collider>());
    finish.OnTriggerEnter(*second.GetEntity().FindChild("Body")->GetComponent<Collider>());
    EXPECT_EQ(finish.carController.Get(), &first);
    EXPECT_FALSE(first.canControl);
    EXPECT_TRUE(second.canControl);
    // A second routine would mean that the later car had started the finish sequence again.
    EXPECT_EQ(finish.RunningRoutineCount(), 1);
}

}  // namespace
}  // namespace sd::testing

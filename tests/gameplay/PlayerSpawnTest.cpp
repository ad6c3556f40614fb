// The start of a level: the build, the spawn point, the car and the camera's ease-out.
#include <gtest/gtest.h>

#include "gameplay/LevelTraffic.h"
#include "gameplay/SpawnFixture.h"
#include "gameplay/TrafficGenerator.h"

namespace sd::testing {
namespace {

using PlayerSpawnTest = SpawnTest;

// Runs the start of a level against small level texts built in memory and checks where the car
// lands, which car it is, how the camera moves and what is logged. A test sets the stored
// preferences and the level text first and then lets frames run, because the spawn does its work
// in its first frame. Tests with a table clear the scene before each row, so one row's car or
// spawn cannot be mistaken for the next one's. Vectors are compared per axis within 1e-4 to allow
// for float rounding in the transforms.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(PlayerSpawnTest, TheLastSpawnPointNameOfTheListWins) {
    struct Case {
        const char* what;
        std::string blocks;
        Vector3 expected;  // world position (the level root sits at y -0.45)
    };
    // In the last two rows both names are present at different places, so the position tells which
    // one was used. The third row puts the winning block first in the text, which rules out a
    // spawn that simply takes the last block it meets.
    const Case cases[] = {
        {"one name", Block("b0000001", "spawnpoint", "1:0:2"), {1, -0.45f, 2}},
        {"SpawnPoint before SPAWN POINT",
         Block("b0000001", "SpawnPoint", "1:0:2") + Block("b0000002", "SPAWN POINT", "5:0:9"),
         {5, -0.45f, 9}},
        {"line order does not matter",
         Block("b0000002", "SPAWN POINT", "5:0:9") + Block("b0000001", "spawn point", "1:0:2"),
         {5, -0.45f, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScene();
        PlayerSpawn& spawn = StartSpawn(Level(c.blocks));
        // Stops the test here if no car came, since the next line reads through the reference.
        ASSERT_TRUE(spawn.playerCar);
        ExpectNear(spawn.playerCar->GetTransform().Position(), c.expected);
    }
}

TEST_F(PlayerSpawnTest, CameraEasesOutInSevenStepsThenFocuses) {
    // Called directly, so that the rig's first place is read before the chase camera moves it:
    // a spawn turned to +x still gets the camera 5 m towards -z, not behind the car.
    PlayerSpawn& spawn = MakeSpawn("");
    // No frame has run yet, so the spawn's own start has not happened and the empty level text
    // plays no part.
    spawn.TrackGenerated({4, 0, 10}, Quaternion::Euler({0, 90, 0}));
    ASSERT_TRUE(spawn.playerCar);
    ExpectNear(spawn.playerCar->GetTransform().Forward(), {1, 0, 0});
    ChaseCamera* camera = engine.FindFirst<ChaseCamera>();
    ASSERT_NE(camera, nullptr);
    // The spawn is at z 10 and the camera 5 m behind along the world axis: 10 - 5 = 5. Following
    // the car's +x heading would have given x -1 instead.
    ExpectNear(camera->GetTransform().Position(), {4, 0, 5});

    std::vector<std::pair<float, float>> steps;
    const double start = engine.GameTime();
    while (!camera->thirdPersonAutoFocus && steps.size() < 20) {
        // A step is recorded when the distance changes. The height cannot serve as the mark,
        // because it stays the same over two steps, as in 8 and 9 with height 4.
        if (steps.empty() || steps.back().first != camera->thirdPersonDistance)
            steps.emplace_back(camera->thirdPersonDistance, camera->thirdPersonHeight);
        engine.StepFrame();
    }
    const std::vector<std::pair<float, float>> expected = {{8, 4},  {9, 4},  {10, 5}, {11, 5},
                                                           {12, 6}, {13, 6}, {14, 7}};
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(camera->thirdPersonAutoFocus);
    // Each step waits 0.005 s, so one frame: the seven are over within 8 frames of 1/60 s.
    EXPECT_LE(engine.GameTime() - start, 8.5 / 60);
}

TEST_F(PlayerSpawnTest, NoSpawnPointIsAnErrorAndTheCarStartsAtTheOriginFacingZ) {
    // The block is valid but has a name that is not a spawn point's. Its place is away from the
    // origin, so a car that used it anyway would show.
    PlayerSpawn& spawn = StartSpawn(Level(Block("b0000001", "Start", "4:0:10")));
    EXPECT_TRUE(log.Contains("has no spawn point", LogLevel::Error));
    EXPECT_TRUE(log.Contains("\"SpawnPoint\", \"spawn point\", \"spawnpoint\" or \"SPAWN POINT\""));
    EXPECT_TRUE(log.Contains("level 0"));
    ASSERT_TRUE(spawn.playerCar);
    ExpectNear(spawn.playerCar->GetTransform().Position(), {0, 0, 0});
    ExpectNear(spawn.playerCar->GetTransform().Forward(), {0, 0, 1});
}

TEST_F(PlayerSpawnTest, StoredCarPicksTheTemplateAndAnUnknownOneFallsBackToCarZero) {
    struct Case {
        int stored;
        const char* spawned;
        bool warned;
    };
    // With two templates the valid numbers are 0 and 1, so 2 is the first one past the end and -1
    // the first below.
    const Case cases[] = {{1, "CarB", false}, {2, "CarA", true}, {-1, "CarA", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ClearScene();
        // Warnings of the row before would otherwise count for this one.
        log.Clear();
        // Has to be stored before StartSpawn, whose frame chooses the car.
        PrefStore::SetInt(PrefKeysManager::CURRENT_CAR_KEY, c.stored);
        PlayerSpawn& spawn = StartSpawn(Level(Block("b0000001", "SpawnPoint", "0:0:0")));
        ASSERT_TRUE(spawn.playerCar);
        EXPECT_EQ(spawn.playerCar->name, c.spawned);
        EXPECT_EQ(log.Contains("\"currentCar\"", LogLevel::Warning), c.warned);
        EXPECT_EQ(PrefStore::GetInt(PrefKeysManager::CURRENT_CAR_KEY, 0), c.stored)
            << "the stored choice is kept";
    }
}

TEST_F(PlayerSpawnTest, ALevelThatCannotBeBuiltIsReportedAndSpawnsNothing) {
    PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 7);  // the text has one line
    PlayerSpawn& spawn = StartSpawn(Level(Block("b0000001", "SpawnPoint", "0:0:0")));
    EXPECT_FALSE(spawn.levelBuilt);
    EXPECT_FALSE(spawn.buildError.empty());
    EXPECT_TRUE(log.Contains("level 7 cannot be built", LogLevel::Error));
    // Gives a car that would come late the time to appear before its absence is checked.
    Step(0.5f);
    EXPECT_FALSE(spawn.playerCar);
}

TEST_F(PlayerSpawnTest, WithoutALevelBuilderTheLevelIsReportedUnbuilt) {
    // Must come before the frame that starts the spawn. The fixture's constructor installs a
    // builder again for the next test.
    PlayerSpawn::SetLevelBuilder(nullptr);
    PlayerSpawn& spawn = StartSpawn(Level(Block("b0000001", "SpawnPoint", "0:0:0")));
    EXPECT_FALSE(spawn.levelBuilt);
    EXPECT_EQ(spawn.buildError, "no level builder is installed");
    EXPECT_FALSE(spawn.playerCar);
}

TEST_F(PlayerSpawnTest, TrafficStartsOnlyInALevelWithTrafficSpawnPoints) {
    struct Case {
        const char* what;
        std::string blocks;
        bool started;
    };
    const Case cases[] = {
        {"no lane", "", false},
        {"both spawn points",
         Block("b0000002", "TrafficSpawnSlow", "3:0:-20") +
             Block("b0000003", "TrafficSpawnFast", "-3:0:40"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScene();
        Entity& generatorEntity = engine.CreateEntity("Generator");
        // Switched off before the component is added, so the generator does not run by itself.
        // LevelTraffic has to switch the entity on, which the ActiveSelf check below relies on.
        generatorEntity.SetActive(false);
        TrafficGenerator& generator = generatorEntity.AddComponent<TrafficGenerator>();
        generator.TrafficCars = {};  // the generator's own errors are another test's
        LevelTraffic& traffic = engine.CreateEntity("Traffic").AddComponent<LevelTraffic>();
        traffic.generator = &generator;
        // MakeSpawn runs no frame, so the spawn and the traffic both start within the Step below,
        // with their references already set.
        traffic.spawn = &MakeSpawn(Level(Block("b0000001", "SpawnPoint", "0:0:0") + c.blocks));
        Step(0.1f);
        EXPECT_EQ(traffic.started, c.started);
        EXPECT_EQ(generatorEntity.ActiveSelf(), c.started);
        if (c.started) {
            ASSERT_EQ(generator.SpawnPoints.size(), 2u);
            // The order matters, as slow cars take entry 0 and fast cars entry 1.
            EXPECT_EQ(generator.SpawnPoints[0]->name, "TrafficSpawnSlow");
            EXPECT_EQ(generator.SpawnPoints[1]->name, "TrafficSpawnFast");
        }
    }
}

}  // namespace
}  // namespace sd::testing

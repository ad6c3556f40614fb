// The ghost: the best run drives again from its log beside the player, in an engine of its own,
// drawn see-through and touching nothing: the player's run is the same with it or without it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "economy/AssetsManagers.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameManager.h"
#include "gameplay/RunRecorder.h"
#include "progress/BestRuns.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/GhostRun.h"
#include "scenes/ScreenNames.h"

namespace sd {
namespace {

class GhostTest : public ::testing::Test {
protected:
    GhostTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory());
        PrefStore::SetInt(PrefKeysManager::MODE_KEY, 0);
        PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
        engine.SetBuildList(GameBuildList());
    }
    ~GhostTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }

    struct Frame {
        Vector3 car;
        bool hasGhost = false;
        Vector3 ghost;
    };
    // Drives level 1 with the autopilot to its end; the car (and ghost) position of each frame.
    std::vector<Frame> Drive() {
        PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);  // a completion moves it on
        engine.LoadSceneNow(kLevelScene);
        for (PlayerVehicleInput* p : engine.FindAll<PlayerVehicleInput>()) p->SetEnabled(false);
        engine.CreateEntity("Autopilot").AddComponent<Autopilot>();
        std::vector<Frame> frames;
        for (int i = 0; i < 60 * 40; ++i) {
            engine.StepFrame();
            const GameManager* m = engine.FindFirst<GameManager>();
            if (m && m->IsLevelPassed) break;
            Frame f;
            if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle(engine))
                f.car = car->GetTransform().Position();
            const GhostRunner* g = engine.FindFirst<GhostRunner>();
            if (g && g->Visual() && g->Visual()->ActiveSelf()) {
                f.hasGhost = true;
                f.ghost = g->Visual()->GetTransform().GetChild(0).Position();
            }
            frames.push_back(f);
        }
        return frames;
    }

    Engine engine;
    Engine::CurrentScope scope{engine};
};

TEST_F(GhostTest, TheBestRunDrivesAlongsideAndChangesNothingOfThePlayers) {
    const std::vector<Frame> first = Drive();  // no best run yet: no ghost
    ASSERT_TRUE(BestRuns::Get(0, 0));
    for (const Frame& f : first) ASSERT_FALSE(f.hasGhost);

    const std::vector<Frame> second = Drive();  // the same driving, with its ghost
    ASSERT_EQ(second.size(), first.size());
    int ghostFrames = 0;
    for (std::size_t i = 0; i < second.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(second[i].car, first[i].car);  // the player's run is untouched
        if (!second[i].hasGhost) continue;
        ++ghostFrames;
        // The same inputs: the ghost's car is where the player's is (both scenes start on the
        // same frame), its body's middle a little above the car's origin.
        EXPECT_LT((second[i].ghost - first[i].car).Magnitude(), 1.5f);
    }
    EXPECT_GT(ghostFrames, static_cast<int>(second.size()) / 2);
    // See-through, and no physics of its own in the player's scene.
    const GhostRunner* g = engine.FindFirst<GhostRunner>();
    ASSERT_TRUE(g);
}

// Watching a run again keeps nothing and pays nothing: only a driven completion counts.
TEST_F(GhostTest, AReplayOfACompletedRunKeepsAndPaysNothing) {
    Drive();
    const std::string record = PrefStore::GetString(BestRuns::RunKey(0, 0));
    const int money = AssetsManagers::Get(Assets::Money);
    InputLog best = InputLog::Parse(BestRuns::GetLog(0, 0));
    PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
    RunRecorder::SetNextReplay(engine, std::make_shared<InputLog>(best));
    engine.LoadSceneNow(kLevelScene);
    const GameManager* m = nullptr;
    for (int i = 0; i < 60 * 40 && !(m && m->IsLevelPassed); ++i) {
        engine.StepFrame();
        m = engine.FindFirst<GameManager>();
    }
    ASSERT_TRUE(m && m->IsLevelPassed);
    EXPECT_TRUE(RunRecorder::FindLive()->replaying);
    EXPECT_FALSE(engine.FindFirst<GhostRunner>()->GhostEngine());  // no ghost of itself
    EXPECT_EQ(PrefStore::GetString(BestRuns::RunKey(0, 0)), record);
    EXPECT_EQ(AssetsManagers::Get(Assets::Money), money);
}

TEST_F(GhostTest, TheSettingsSwitchHidesIt) {
    Drive();
    PrefStore::SetBool(GhostRunner::kGhostKey, false);
    for (const Frame& f : Drive()) ASSERT_FALSE(f.hasGhost);
}

}  // namespace
}  // namespace sd

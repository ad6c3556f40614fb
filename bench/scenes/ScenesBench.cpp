// The start of a level: from car selection's start button to the first frame in which
// the car can be driven, beside the level build alone; and how much faster than real time a
// headless level plays with the autopilot.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "LargestLevel.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "menus/CarsSelection.h"
#include "progress/Levels.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/LevelScene.h"
#include "scenes/ScreenNames.h"
#include "xcry/XCryData.h"
#include "xcry/XCryManager.h"
#include "xcry/XCryReturns.h"

namespace sd {
namespace {

// A preference file in the temp folder for the whole run, and muted logs.
struct Setup {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "sd-bench-scenes";
    Setup() {
        Log::SetStderrEnabled(false);
        std::filesystem::create_directories(dir);
        std::filesystem::remove(dir / "prefs.sqlite");
        PreferenceStore::SetCurrent(PreferenceStore::Open(dir / "prefs.sqlite"));
        LevelSceneAssets::Get();  // made once per run, as in the game
    }
};

void EnsureSetup() { static Setup setup; }

bool CarDrivable() {
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    return car && car->canControl && car->GetEntity().ActiveInHierarchy();
}

void Tap(Engine& engine, const std::string& name) {
    Entity* e = engine.FindEntity(name);
    Button* b = e ? e->GetComponent<Button>() : nullptr;
    if (!b || !b->Click()) throw std::runtime_error("bench: cannot tap '" + name + "'");
    engine.StepFrame();
}

// From car selection's start button to the first frame the car can be driven: the loading
// screen over the menu, the level scene's background load and activation, the level build
// and the spawn. The fixed wait of the Parts (car selection's 0.3 s before the load begins)
// is left out: the frames that only wait for it are not timed.
void BM_StartToFirstPlayFrame(benchmark::State& state) {
    EnsureSetup();
    const int level = bench::LargestLevel();
    PrefStore::SetInt(PrefKeysManager::MODE_KEY, 0);
    PrefStore::SetBool(Levels::LevelLockKey(level, 0), false);
    Engine engine;
    engine.SetBuildList(GameBuildList());
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadSceneNow(kMenuScene);
        engine.StepFrame();
        Tap(engine, ScreenNames::PlayButton);
        Tap(engine, ScreenNames::ModeButton(0));
        Tap(engine, ScreenNames::LevelButton(level));
        Tap(engine, ScreenNames::LevelPlayButton);
        Entity* start = engine.FindEntity(ScreenNames::CarStartButton);
        state.ResumeTiming();
        start->GetComponent<Button>()->Click();
        const double pressed = engine.GameTime();
        engine.StepFrame();  // the loading screen comes up over the menu
        ++frames;
        while (engine.GameTime() - pressed < CarsSelection::kStartDelay) {
            state.PauseTiming();
            engine.StepFrame();
            state.ResumeTiming();
        }
        while (!(engine.ActiveSceneIndex() == kLevelScene && CarDrivable())) {
            engine.StepFrame();
            ++frames;
        }
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["entities"] = static_cast<double>(engine.ActiveScene()->EntityCount());
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_StartToFirstPlayFrame)->Unit(benchmark::kMillisecond);

// The level builder alone: the same level into an empty scene with a game manager.
void BM_GenerateLevelOnly(benchmark::State& state) {
    EnsureSetup();
    const int level = bench::LargestLevel();
    Engine engine;
    engine.SetBuildList({{"Empty", [](Scene&) {}}});
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadSceneNow(0);
        GameManager& gm = engine.CreateEntity("GameManager").AddComponent<GameManager>();
        gm.anims = LevelSceneAssets::Get().barrierAnims;
        state.ResumeTiming();
        XCryManager::Generate(level);
        // A frame starts what the build made, as the level scene's next frame would; left
        // unstarted, the engine's start list would grow with every iteration.
        state.PauseTiming();
        engine.StepFrame();
        state.ResumeTiming();
    }
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_GenerateLevelOnly)->Unit(benchmark::kMillisecond);

// A whole level played headless by the autopilot: game seconds per real second.
void BM_AutopilotLevel(benchmark::State& state) {
    EnsureSetup();
    const int level = static_cast<int>(state.range(0));
    double gameSeconds = 0, realSeconds = 0;
    for (auto _ : state) {
        PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, level);
        PrefStore::SetInt(PrefKeysManager::MODE_KEY, 0);
        Engine engine;
        engine.SetBuildList(GameBuildList());
        const auto start = std::chrono::steady_clock::now();
        engine.LoadSceneNow(kLevelScene);
        // The autopilot is the one driver, as in drive --autopilot: the player's controls
        // would write an idle input over its own every frame.
        for (PlayerVehicleInput* player : engine.FindAll<PlayerVehicleInput>())
            player->SetEnabled(false);
        engine.CreateEntity("Autopilot").AddComponent<Autopilot>();
        const double begin = engine.GameTime();
        const Ref<GameManager> gm = engine.FindFirst<GameManager>();
        while (gm && !gm->IsLevelPassed && !gm->IsLevelFailed && engine.GameTime() - begin < 300)
            engine.StepFrame();
        if (!gm || !gm->IsLevelPassed)
            state.SkipWithError("the autopilot did not finish the level");
        gameSeconds += engine.GameTime() - begin;
        realSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["x_real_time"] = gameSeconds / realSeconds;
}
BENCHMARK(BM_AutopilotLevel)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sd

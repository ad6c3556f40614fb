/*
 * Walks the menu by tapping its buttons by name, from the menu scene until the level scene is
 * active. TapMenuButton is the shared step: it finds a button, clicks it and passes one frame
 * through the caller's StepFrame, so the caller decides how frames run. EnterLevelThroughMenu
 * chains level choice, car choice and start in that order, since each stage needs the screen the
 * one before it opened. A stage that cannot go on throws, naming what was missing. The car may
 * still be absent at the end, which StepUntilLevelPlays waits for.
 */
#include "playthrough/MenuRoad.h"

#include <stdexcept>

#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "gameplay/PlayerSpawn.h"
#include "menus/CarsSelection.h"
#include "scenes/BuildList.h"
#include "scenes/ScreenNames.h"

namespace sd {

namespace {

namespace N = ScreenNames;

// Null stands for both a missing entity and one without a Button, so callers need a single check.
Button* ActiveButton(Engine& engine, const std::string& name) {
    Entity* e = engine.FindEntity(name);
    return e ? e->GetComponent<Button>() : nullptr;
}

}  // namespace

StepFrame HeadlessFrames(Engine& engine) {
    // The engine is held by reference and must outlive the returned function.
    return [&engine] {
        engine.StepFrame();
        return true;
    };
}

bool LevelPlays(Engine& engine) {
    PlayerSpawn* spawn = engine.FindFirst<PlayerSpawn>();
    // The scene index alone is not enough, because the scene is active before its car has spawned.
    return engine.ActiveSceneIndex() == kLevelScene && spawn && spawn->playerCar &&
           VehicleRegistry::ActivePlayerVehicle();
}

bool StepUntilLevelPlays(Engine& engine, const StepFrame& stepFrame, int frames) {
    for (int i = 0; i < frames && !LevelPlays(engine); ++i)
        if (!stepFrame()) break;
    // Asked afresh, because the last allowed frame, or the one that ended the run, may have
    // brought the car in.
    return LevelPlays(engine);
}

void TapMenuButton(Engine& engine, const StepFrame& stepFrame, const std::string& name,
                   const std::string& step) {
    Button* b = ActiveButton(engine, name);
    if (!b) throw std::runtime_error("the menu shows no '" + name + "' (" + step + ")");
    if (!b->Click()) throw std::runtime_error("'" + name + "' cannot be tapped (" + step + ")");
    stepFrame();
}

void OpenCarSelection(Engine& engine, const StepFrame& stepFrame, int mode, int level) {
    TapMenuButton(engine, stepFrame, N::PlayButton, "main menu");
    TapMenuButton(engine, stepFrame, N::ModeButton(mode), "mode " + std::to_string(mode));
    TapMenuButton(engine, stepFrame, N::LevelButton(level), "level " + std::to_string(level));
    TapMenuButton(engine, stepFrame, N::LevelPlayButton, "level " + std::to_string(level));
}

void ChooseCar(Engine& engine, const StepFrame& stepFrame, int car) {
    CarsSelection* cars = engine.FindFirst<CarsSelection>();
    if (!cars) throw std::runtime_error("the car selection is not open");
    const int count =
        cars->LevelsData ? static_cast<int>(cars->LevelsData->CarsTemplates.size()) : 0;
    // One tap per car template at most, so a car that never comes up ends in the throw below
    // instead of an endless loop. Without LevelsData the count is 0, and only the car already
    // shown passes.
    for (int i = 0; i < count && cars->current != car; ++i)
        TapMenuButton(engine, stepFrame, N::NextCarButton, "car " + std::to_string(car));
    if (cars->current != car)
        throw std::runtime_error("car selection cannot show car " + std::to_string(car));
}

void StartFromCarSelection(Engine& engine, const StepFrame& stepFrame) {
    TapMenuButton(engine, stepFrame, N::CarStartButton, "car selection");
    for (int i = 0; i < kLevelLoadFrames && engine.ActiveSceneIndex() != kLevelScene; ++i)
        if (!stepFrame()) return;
    if (engine.ActiveSceneIndex() != kLevelScene)
        throw std::runtime_error("the level scene did not load from car selection");
}

void EnterLevelThroughMenu(Engine& engine, const StepFrame& stepFrame, int mode, int level,
                           int car) {
    engine.LoadSceneNow(kMenuScene);
    stepFrame();
    stepFrame();
    // A reward popup lies over the menu; a player claims it first. Registering is left to
    // players: the autopilot has no name to give.
    for (const char* claim : {N::ClaimDailyRewardButton, N::ClaimStartingRewardButton})
        if (Button* b = ActiveButton(engine, claim); b && b->Click()) stepFrame();

    OpenCarSelection(engine, stepFrame, mode, level);
    if (car >= 0) ChooseCar(engine, stepFrame, car);
    StartFromCarSelection(engine, stepFrame);
}

}  // namespace sd

#include "drive/AutopilotMenuRoad.h"

#include <stdexcept>
#include <string>

#include "platform/ui/Button.h"

#include "menus/CarsSelection.h"
#include "scenes/BuildList.h"
#include "scenes/ScreenNames.h"

namespace sd::drive {

namespace {

namespace N = ScreenNames;

constexpr int kLoadFrames = 600;  // frames the loading scene may take before it counts as stuck

Button* ActiveButton(Engine& engine, const std::string& name) {
    Entity* e = engine.FindEntity(name);
    return e ? e->GetComponent<Button>() : nullptr;
}

// Taps a button a player can tap now, then lets a frame pass; throws naming the step.
void Tap(Engine& engine, const std::function<bool()>& stepFrame, const std::string& name,
         const std::string& step) {
    Button* b = ActiveButton(engine, name);
    if (!b) throw std::runtime_error("the menu shows no '" + name + "' (" + step + ")");
    if (!b->Click()) throw std::runtime_error("'" + name + "' cannot be tapped (" + step + ")");
    stepFrame();
}

}  // namespace

void EnterLevelThroughMenu(Engine& engine, const std::function<bool()>& stepFrame, int mode,
                           int level, int car) {
    engine.LoadSceneNow(kMenuScene);
    stepFrame();
    stepFrame();
    // A reward popup lies over the menu; a player claims it first. Registering is left to
    // players: the autopilot has no name to give.
    for (const char* claim : {N::ClaimDailyRewardButton, N::ClaimStartingRewardButton})
        if (Button* b = ActiveButton(engine, claim); b && b->Click()) stepFrame();

    Tap(engine, stepFrame, N::PlayButton, "main menu");
    Tap(engine, stepFrame, N::ModeButton(mode), "mode " + std::to_string(mode));
    Tap(engine, stepFrame, N::LevelButton(level), "level " + std::to_string(level));
    Tap(engine, stepFrame, N::LevelPlayButton, "level " + std::to_string(level));

    if (car >= 0) {
        CarsSelection* cars = engine.FindFirst<CarsSelection>();
        if (!cars) throw std::runtime_error("the car selection is not open");
        const int count =
            cars->LevelsData ? static_cast<int>(cars->LevelsData->CarsTemplates.size()) : 0;
        for (int i = 0; i < count && cars->current != car; ++i)
            Tap(engine, stepFrame, N::NextCarButton, "car " + std::to_string(car));
        if (cars->current != car)
            throw std::runtime_error("car selection cannot show car " + std::to_string(car));
    }
    Tap(engine, stepFrame, N::CarStartButton, "car selection");
    for (int i = 0; i < kLoadFrames && engine.ActiveSceneIndex() != kLevelScene; ++i)
        if (!stepFrame()) return;
    if (engine.ActiveSceneIndex() != kLevelScene)
        throw std::runtime_error("the level scene did not load from car selection");
}

}  // namespace sd::drive

#pragma once
#include <functional>
#include <string>

#include "platform/core/Engine.h"

namespace sd {

// Steps the game one frame; false when the run is to end (its window was closed).
using StepFrame = std::function<bool()>;

// One fixed frame of a headless run, which nothing ends.
StepFrame HeadlessFrames(Engine& engine);

constexpr int kLevelLoadFrames = 600;  // frames a level may take to load before it counts as stuck

// The level scene is active and its player's car is on the road.
bool LevelPlays(Engine& engine);

// Steps until the level plays, at most `frames` frames or until `stepFrame` ends the run;
// whether it plays.
bool StepUntilLevelPlays(Engine& engine, const StepFrame& stepFrame, int frames = kLevelLoadFrames);

// Taps the active button of this name, then lets a frame pass. Throws std::runtime_error
// naming `step` when the screen shows no such button or it cannot be tapped now.
void TapMenuButton(Engine& engine, const StepFrame& stepFrame, const std::string& name,
                   const std::string& step);

// From the main menu screen to the car selection of `level` in `mode`: play, mode, level.
void OpenCarSelection(Engine& engine, const StepFrame& stepFrame, int mode, int level);

// Steps the open car selection on to `car`; throws when it cannot show that car.
void ChooseCar(Engine& engine, const StepFrame& stepFrame, int car);

// Taps start on the car selection and steps until the level scene is active (its car spawns
// a frame or so later). Throws when it does not load; returns early when the run ends.
void StartFromCarSelection(Engine& engine, const StepFrame& stepFrame);

// The whole road from the menu scene to the level scene as a player takes it: the reward
// popup claimed, then mode, level, car (`car` < 0 keeps the one chosen before), start.
// Throws std::runtime_error naming the step that could not be taken.
void EnterLevelThroughMenu(Engine& engine, const StepFrame& stepFrame, int mode, int level,
                           int car);

}  // namespace sd

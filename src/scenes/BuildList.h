#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace sd {

// Scene numbers the game relies on: the menu is 0, the level scene 2.
constexpr int kMenuScene = 0;
constexpr int kLevelScene = 2;

// The game's scenes in order: number -> name -> builder.
std::vector<SceneEntry> GameBuildList();

}  // namespace sd

#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace sd {

// Scene numbers and names the game relies on: the menu is 0, the loading scene 1 and the
// level scene 2 (every level, next level and retry loads it afresh).
constexpr int kMenuScene = 0;
constexpr int kLoadingScene = 1;
constexpr int kLevelScene = 2;
constexpr const char* kMenuSceneName = "Menu";
constexpr const char* kLoadingSceneName = "Loading";
constexpr const char* kLevelSceneName = "Game";

// The game's scenes in order: number -> name -> builder.
std::vector<SceneEntry> GameBuildList();

}  // namespace sd

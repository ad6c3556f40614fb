#pragma once
#include "platform/core/Scene.h"

#include "gameplay/GameManager.h"
#include "scenes/LevelHud.h"

namespace sd {

// What the level's screens are built for: the mode and level being played and the limit.
struct LevelScreenInfo {
    int mode = 0;
    int level = 0;  // from 0, as stored in "currentLevel"
    int collisionLimit = 3;
    bool promoAds = false;  // the ad client runs: the completion screen offers its promotion
};

// The level scene's screens under one canvas: the heads-up display (mode and level, the
// collisions as pips against the limit, speed, pause and music), the on-screen driving
// controls, the pause screen with the steering choice, the failure, completion and
// game-completed screens and the two notices. Fills the game manager's screen settings and
// wires every button; returns the display's component.
LevelHud& BuildLevelScreens(Scene& scene, GameManager& manager, const LevelScreenInfo& info);

}  // namespace sd

#pragma once
#include "platform/core/Scene.h"

#include "scenes/BuildList.h"

namespace sd {

// Scene 1: the loading screen with the level's mode and number and a progress bar. Car
// selection loads it over the menu while the level scene loads in the background; loaded on
// its own (the back button of the level scene), it loads the level scene itself.
void BuildLoadingScene(Scene& scene);

class LoadingScreen;
// The loading screen's canvas, in any scene: what the loading scene shows, and what the level
// scene shows over itself while its first frames build the level and upload what it shows.
LoadingScreen& BuildLoadingCover(Scene& scene);

}  // namespace sd

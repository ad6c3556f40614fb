#pragma once
#include "platform/core/Scene.h"

namespace sd {

// Scene 0: the main menu with its exit popup, the profile and the rewards, the wallet, mode,
// level and car selection, settings, the ad views and the shared services. Entity names that
// taps rely on are in ScreenNames.h and docs/scenes.md.
void BuildMenuScene(Scene& scene);

}  // namespace sd

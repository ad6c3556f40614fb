#pragma once
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/render/Animator.h"

#include "gameplay/ModesData.h"
#include "progress/Levels.h"

namespace sd {

// What the level scene takes from the packaged data and the content, made once per run and
// shared by every load of the scene (templates are copied when spawned, never changed).
struct LevelSceneAssets {
    LevelsRef levels;                      // the Levels asset, its car templates resolved
    ModesData modes;                       // collision limit and traffic per mode
    std::vector<TemplateRef> trafficCars;  // traffic templates
    TemplateRef cameraRig;                 // the vehicle camera
    std::vector<AnimationControllerRef> barrierAnims;  // the game manager's anims

    // The shared assets; throws when a packaged asset is missing or malformed.
    static const LevelSceneAssets& Get();
};

// Scene 2: the game manager with its screens, the player spawn with the camera rig, the traffic
// of levels that have lanes, the sun and the music. The level itself is built when the player
// spawn starts.
void BuildLevelScene(Scene& scene);

}  // namespace sd

#include "scenes/BuildList.h"

#include "scenes/AssetErrorScreen.h"
#include "scenes/LevelScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuScene.h"

namespace sd {

std::vector<SceneEntry> GameBuildList() {
    return {
        // A scene that cannot be built shows the error screen in its place.
        {kMenuSceneName, GuardedSceneBuilder(BuildMenuScene, false)},
        {kLoadingSceneName, GuardedSceneBuilder(BuildLoadingScene, true)},
        {kLevelSceneName, GuardedSceneBuilder(BuildLevelScene, true)},
    };
}

}  // namespace sd

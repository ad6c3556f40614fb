/*
 * Pairs each scene name with its builder; the position in the list is the scene's number.
 */
#include "scenes/BuildList.h"

#include "scenes/LevelScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuScene.h"

namespace sd {

std::vector<SceneEntry> GameBuildList() {
    return {
        {kMenuSceneName, BuildMenuScene},
        {kLoadingSceneName, BuildLoadingScene},
        {kLevelSceneName, BuildLevelScene},
    };
}

}  // namespace sd

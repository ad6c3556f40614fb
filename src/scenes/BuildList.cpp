#include "scenes/BuildList.h"

#include "scenes/LevelScene.h"

namespace sd {

std::vector<SceneEntry> GameBuildList() {
    return {
        {kMenuSceneName, [](Scene& s) { s.CreateEntity("Menu"); }},
        {kLoadingSceneName, [](Scene& s) { s.CreateEntity("Loading"); }},
        {kLevelSceneName, BuildLevelScene},
    };
}

}  // namespace sd

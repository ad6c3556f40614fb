#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace sd {

// Switches the app to another scene, at once or through a background load.
class LoadScene : public Component {
    SD_COMPONENT(LoadScene)
public:
    // Unknown scenes are errors: logged at the caller's boundary, nothing is loaded.
    void LoadLevel(const std::string& sceneName);
    void LoadLevel(int sceneIndex);
    void LoadLevelAsync(const std::string& sceneName);
    void LoadLevelAsync(int sceneIndex);

    Routine LoadSceneByName(std::string sceneName);
    Routine LoadSceneByIndex(int index);

    // The background load under way, for a loading screen's progress bar; null when none.
    std::shared_ptr<SceneLoad> PendingLoad() const { return pending_; }

private:
    Routine Finish(std::shared_ptr<SceneLoad> load);
    std::shared_ptr<SceneLoad> pending_;
};

}  // namespace sd

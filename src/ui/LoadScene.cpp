/*
 * Passes scene changes straight to the engine, or runs a routine that waits a frame, starts a
 * background load with activation held back and polls it in Finish.
 */
#include "ui/LoadScene.h"

namespace sd {

void LoadScene::LoadLevel(const std::string& sceneName) { Engine::Current().LoadScene(sceneName); }

void LoadScene::LoadLevel(int sceneIndex) { Engine::Current().LoadScene(sceneIndex); }

void LoadScene::LoadLevelAsync(const std::string& sceneName) {
    StartRoutine(LoadSceneByName(sceneName));
}

void LoadScene::LoadLevelAsync(int sceneIndex) { StartRoutine(LoadSceneByIndex(sceneIndex)); }

// The name is taken by value because the routine resumes a frame later, when the caller's string
// may be gone.
Routine LoadScene::LoadSceneByName(std::string sceneName) {
    co_await NextFrame{};
    auto load = Engine::Current().LoadSceneInBackground(sceneName);
    load->SetAllowActivation(false);
    co_await Finish(load);
}

Routine LoadScene::LoadSceneByIndex(int index) {
    co_await NextFrame{};
    auto load = Engine::Current().LoadSceneInBackground(index);
    load->SetAllowActivation(false);
    co_await Finish(load);
}

Routine LoadScene::Finish(std::shared_ptr<SceneLoad> load) {
    pending_ = load;
    while (true) {
        if (load->IsDone()) co_return;
        // Lifts the hold set before Finish was called; the loop then goes on until the load
        // reports done.
        if (load->Progress() >= 0.9f) load->SetAllowActivation(true);
        co_await NextFrame{};
    }
}

}  // namespace sd

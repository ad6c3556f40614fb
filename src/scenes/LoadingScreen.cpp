/*
 * Finds a load that is still running, turns its progress into a share of the bar and starts a load
 * of its own if none turns up. OnStart reads the stored mode and level once; OnUpdate then repeats
 * the search, so it doesn't matter which LoadScene holds the load.
 */
#include "scenes/LoadingScreen.h"

#include <algorithm>

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/GameData.h"
#include "scenes/Theme.h"

namespace sd {

float LoadingScreen::Fraction(const SceneLoad& load) {
    if (load.IsDone()) return 1;
    // A progress of 0.45 gives 0.45 / 0.9 = 0.5, half the bar; anything above 0.9 is cut to 1.
    return std::clamp(load.Progress() / 0.9f, 0.0f, 1.0f);
}

void LoadingScreen::OnStart() {
    const int mode = PrefStore::GetInt(PrefKeysManager::MODE_KEY, 0);
    const int level = PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
    if (modeText) {
        modeText->text = Theme::ModeName(mode);
        modeText->color = Theme::ModeAccent(mode);
    }
    if (levelText) levelText->text = "LEVEL " + std::to_string(level + 1);
    if (levelPicture) {
        const auto& pictures = GameData::Levels()->Thumnails;
        // The sign is tested before the cast, as a negative level would turn into a huge index.
        const bool has = level >= 0 && static_cast<size_t>(level) < pictures.size() &&
                         pictures[static_cast<size_t>(level)];
        if (has) levelPicture->sprite = pictures[static_cast<size_t>(level)];
        levelPicture->SetEnabled(has);
    }
}

std::shared_ptr<SceneLoad> LoadingScreen::FindLoad() const {
    for (LoadScene* loader : Engine::Current().FindAll<LoadScene>())
        if (auto load = loader->PendingLoad(); load && !load->IsDone()) return load;
    return nullptr;
}

void LoadingScreen::OnUpdate() {
    ++framesSeen;
    std::shared_ptr<SceneLoad> load = FindLoad();
    // With framesBeforeOwnLoad at 2, the third update is the first that can start a load.
    if (!load && !ownLoadStarted && framesSeen > framesBeforeOwnLoad && ownLoader) {
        // Only when this scene is all there is: over the menu, car selection starts the load.
        int loaded = 0;
        for (const auto& s : Engine::Current().Scenes())
            loaded += s->GetKind() == Scene::Kind::Loaded ? 1 : 0;
        if (loaded <= 1) {
            ownLoadStarted = true;
            ownLoader->LoadLevelAsync(levelScene);
        }
    }
    const float fraction = load ? Fraction(*load) : 0.0f;
    // The bar only moves forward: when no load is found the fraction is 0 and the last value
    // stays.
    if (bar && fraction > shown) {
        shown = fraction;
        bar->Fill(shown);
    }
}

}  // namespace sd

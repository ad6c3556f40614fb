#include "scenes/LoadingScreen.h"

#include <algorithm>

#include "platform/render/ViewCover.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/GameData.h"
#include "scenes/Theme.h"

namespace sd {

float LoadingScreen::LevelFraction(int entitiesBuilt, int assetsTotal, int assetsPending) {
    const int work = entitiesBuilt + assetsTotal;
    if (entitiesBuilt <= 0 || work <= 0) return 0;
    const int done = entitiesBuilt + std::clamp(assetsTotal - assetsPending, 0, assetsTotal);
    return static_cast<float>(done) / static_cast<float>(work);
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

void LoadingScreen::Show(float fraction) {
    if (bar && fraction > shown) {
        shown = fraction;
        bar->Fill(shown);
    }
}

void LoadingScreen::OnUpdate() {
    ++framesSeen;
    if (coversLevel) {
        ReadyLevel();
        return;
    }
    CurrentViewCover().CoverThisFrame();
    std::shared_ptr<SceneLoad> load = FindLoad();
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
}

void LoadingScreen::ReadyLevel() {
    Engine& engine = Engine::Current();
    const long frame = engine.FrameCount();
    if (warmUpFrame >= 0) {
        // The cameras warmed up last frame, under the cover: the level shows from this one.
        GetEntity().SetActive(false);
        engine.Destroy(GetEntity());
        return;
    }
    ViewCover& cover = CurrentViewCover();
    const PlayerSpawn* spawn = level.Get();
    if (spawn && spawn->levelBuilt && builtFrame < 0) builtFrame = frame;
    if (spawn && spawn->playerCar && onRoadFrame < 0) onRoadFrame = frame;
    // Only a look of the renderer's at the built level counts (the last one may be the menu's).
    if (builtFrame >= 0 && cover.checkedFrame >= builtFrame)
        Show(LevelFraction(spawn->builtEntities, cover.assetsTotal, cover.assetsPending));
    const bool failed = !spawn || !spawn->buildError.empty();
    const bool ready = onRoadFrame >= 0 && cover.UploadedAsOf(onRoadFrame);
    const bool done = failed || ready || framesSeen > maxLevelFrames;
    // Then one more frame, in which the cameras warm up under the cover.
    if (done) {
        warmUpFrame = frame;
        Show(1);
    }
    cover.CoverThisFrame(done);
}

}  // namespace sd

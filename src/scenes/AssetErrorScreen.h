#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include "gameplay/PlayerSpawn.h"
#include "scenes/MenuNavigator.h"

namespace sd {

// What a player is told when a file the game cannot do without (the level text and data, the
// data tables, the asset catalogue, a car) is missing or damaged: the error's own text, which
// names the file, and what to do about it.
namespace AssetProblems {
// "Reinstall the game, or ..." : the advice under every such message.
std::string Advice();

// A level that could not be built, kept for the menu scene that the level scene returns to.
void ReportLevel(int mode, int level, const std::string& error);
// The level's message once (then empty), for level selection to show.
std::string TakeLevelMessage();
}  // namespace AssetProblems

// Wraps a scene's builder: when it throws, what it built is taken down and the scene shows
// the error screen instead (never a blank window), with a button back to the menu (not on the
// menu itself) and one to quit.
std::function<void(Scene&)> GuardedSceneBuilder(std::function<void(Scene&)> build, bool offerMenu);

// The error screen alone, over whatever the scene holds: plain shapes and text only, so that
// it draws whatever else is missing.
void BuildAssetErrorScreen(Scene& scene, const std::string& error, bool offerMenu);

// In the level scene: when the level cannot be built, goes back to level selection, which
// says why; every other level stays playable.
class LevelBuildWatch : public Component {
    SD_COMPONENT(LevelBuildWatch)
public:
    // ---- settings ----
    Ref<PlayerSpawn> spawn;

    void OnUpdate() override;

private:
    bool reported_ = false;
};

// In the menu scene: opens level selection with the message of a level the level scene could
// not build, in a popup over it.
class LevelProblemPopup : public Component {
    SD_COMPONENT(LevelProblemPopup)
public:
    // ---- settings ----
    Ref<MenuNavigator> navigator;
    Ref<Entity> modesScreen;
    Ref<Entity> levelsScreen;
    Ref<Entity> popup;
    Ref<Text> message;

    void OnStart() override;
};

}  // namespace sd

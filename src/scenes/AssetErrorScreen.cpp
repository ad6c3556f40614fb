/*
 * Shows the player a readable message when game data cannot be used, in one of two ways. A scene
 * whose builder throws is emptied and refilled with a standalone error screen. A level that fails
 * to build is instead noticed by LevelBuildWatch, which files a message and loads the menu scene,
 * where LevelProblemPopup takes the message and shows it. The message must be filed before the
 * scene change, as it is all that passes between the two.
 */
#include "scenes/AssetErrorScreen.h"

#include <exception>
#include <vector>

#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusOnShow.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "ui/SystemButtons.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr int kErrorCanvasOrder = 200;  // above everything the failed build left
constexpr size_t kMaxShownChars = 420;  // an error quoting a whole level line is cut here

// Holds one message at a time: a second report made before the first is taken replaces it.
struct PendingLevelProblem {
    std::string message;
};

std::string Shortened(const std::string& text) {
    if (text.size() <= kMaxShownChars) return text;
    return text.substr(0, kMaxShownChars) + "...";
}

}  // namespace

std::string AssetProblems::Advice() {
    return "Reinstall the game, or rebuild its files with `make content` in its source folder.";
}

// Level indexes count from 0 and are shown from 1, so index 4 reads "Level 5". Only the error is
// shortened, which keeps the advice after it whole.
void AssetProblems::ReportLevel(int mode, int level, const std::string& error) {
    EngineLocal<PendingLevelProblem>().message =
        "Level " + std::to_string(level + 1) + " of " + Theme::ModeName(mode) +
        " cannot be played: " + Shortened(error) + "\n" + Advice();
}

std::string AssetProblems::TakeLevelMessage() {
    std::string message = std::move(EngineLocal<PendingLevelProblem>().message);
    // A moved-from string has no specified content, so it is cleared explicitly; otherwise a later
    // call might find text again.
    EngineLocal<PendingLevelProblem>().message.clear();
    return message;
}

// The returned function owns the builder and can be run repeatedly. It handles std::exception and
// types derived from it; anything else thrown passes through, as does an exception from building
// the error screen itself.
std::function<void(Scene&)> GuardedSceneBuilder(std::function<void(Scene&)> build, bool offerMenu) {
    return [build = std::move(build), offerMenu](Scene& scene) {
        try {
            build(scene);
        } catch (const std::exception& e) {
            Log::Error("scene '" + scene.Name() + "' cannot be shown: " + e.what());
            // Half a screen is worse than none: the error screen stands alone.
            const std::vector<Entity*> built = scene.Roots();
            // The loop runs over its own vector, so destroying roots does not disturb it.
            for (Entity* root : built) Engine::Current().DestroyNow(*root);
            BuildAssetErrorScreen(scene, e.what(), offerMenu);
        }
    };
}

void BuildAssetErrorScreen(Scene& scene, const std::string& error, bool offerMenu) {
    Entity& canvas = MakeCanvas(scene, N::AssetErrorScreen, kErrorCanvasOrder);
    Image& backdrop = MakeRect(canvas, "Backdrop", PanelSolid);
    Stretch(backdrop.GetEntity());
    MakeTapTarget(backdrop);

    Text& heading = MakeLabel(canvas, "Heading", "A GAME FILE IS MISSING OR DAMAGED", HeadingSize,
                              Danger, true);
    Place(heading.GetEntity(), Top, {1180, 64}, {0, -2 * Margin});
    Text& text = MakeLabel(canvas, N::AssetErrorText, Shortened(error), BodySize, TextOnPanel,
                           false, Align::Left);
    Place(text.GetEntity(), Top, {1100, 260}, {0, -130});
    Text& advice = MakeLabel(canvas, N::AssetErrorAdvice, AssetProblems::Advice(), BodySize,
                             Primary, true, Align::Left);
    Place(advice.GetEntity(), Top, {1100, 64}, {0, -410});

    Button& quit = MakeButton(canvas, N::AssetErrorQuitButton, "QUIT", ButtonStyle::Danger,
                              BottomRight, {240, ButtonHeight}, {-Margin * 2, Margin * 2});
    quit.GetEntity().AddComponent<QuitButton>();
    // Focus falls on QUIT unless a menu button is offered; without one, QUIT is the only button
    // here.
    Button* focus = &quit;
    if (offerMenu) {
        Button& menu = MakeButton(canvas, N::AssetErrorMenuButton, "MENU", ButtonStyle::Primary,
                                  BottomLeft, {240, ButtonHeight}, {Margin * 2, Margin * 2});
        OnTap(menu, [] { Engine::Current().LoadScene(kMenuScene); });
        focus = &menu;
    }
    canvas.AddComponent<FocusOnShow>().target = focus;  // Enter answers without a mouse
}

void LevelBuildWatch::OnUpdate() {
    PlayerSpawn* s = spawn.Get();
    // Checked on each update, since the spawn may be absent or its error still empty at first. The
    // flag makes the report and the scene load happen once, even if updates go on before the scene
    // changes.
    if (reported_ || !s || s->buildError.empty()) return;
    reported_ = true;
    const int mode = PrefStore::GetInt(PrefKeysManager::MODE_KEY, 0);
    const int level = PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
    AssetProblems::ReportLevel(mode, level, s->buildError);
    Engine::Current().LoadScene(kMenuScene);
}

void LevelProblemPopup::OnStart() {
    // Taking the message also empties the slot, so the next visit to the menu starts without the
    // popup. An empty text is the ordinary case and leaves the menu as it is.
    const std::string text = AssetProblems::TakeLevelMessage();
    if (text.empty()) return;
    if (MenuNavigator* nav = navigator.Get()) {
        // Through mode selection, so that back leads where it always does.
        if (Entity* modes = modesScreen.Get()) nav->Open(*modes);
        if (Entity* levels = levelsScreen.Get()) nav->Open(*levels);
    }
    if (Text* t = message.Get()) t->text = text;
    if (Entity* p = popup.Get()) p->SetActive(true);
}

}  // namespace sd

/*
 * Builds the loading canvas and hands its bar, texts and picture to a LoadingScreen, which fills
 * them in when it starts and moves the bar as it updates. The cover alone has no loader. The scene
 * builder adds one to the same entity, so that screen can start the level's load itself.
 */
#include "scenes/LoadingScene.h"

#include "platform/ui/Image.h"

#include "scenes/BuildList.h"
#include "scenes/LoadingScreen.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr int kLoadingOrder = 200;  // over the menu it lies on
constexpr Vector2 kBarSize{720, 28};

}  // namespace

LoadingScreen& BuildLoadingCover(Scene& scene) {
    Entity& canvas = MakeCanvas(scene, N::LoadingScreen, kLoadingOrder);
    Image& backdrop = MakeRect(canvas, "Backdrop", PanelSolid);
    Stretch(backdrop.GetEntity());
    MakeTapTarget(backdrop);

    // The level's map over its mode and number, then the bar: one column round the middle.
    Image& picture = MakeRect(canvas, "LoadingLevelPicture", Color::White(), Corner);
    // The column is centred on the window: this picture's top is at 122 + 84 = 206, the
    // percentage's bottom at -190 - 16 = -206.
    Place(picture.GetEntity(), Center, {168, 168}, {0, 122});
    picture.preserveAspect = true;
    // Stays hidden until LoadingScreen::OnStart finds a picture for the stored level.
    picture.SetEnabled(false);
    Text& mode = MakeLabel(canvas, "LoadingModeText", "", HeadingSize, Primary, true);
    Place(mode.GetEntity(), Center, {800, 56}, {0, -10});
    Text& level = MakeLabel(canvas, N::LoadingLevelText, "", TitleSize, TextOnPanel, true);
    Place(level.GetEntity(), Center, {800, 72}, {0, -74});

    Image& track = MakeRect(canvas, "LoadingBarTrack", Secondary, kBarSize.y / 2);
    Place(track.GetEntity(), Center, kBarSize, {0, -148});
    Image& fill = MakeRect(track.GetEntity(), N::LoadingBar, Primary, kBarSize.y / 2);
    Stretch(fill.GetEntity());
    // Must start empty here: LoadingScreen::Show passes on only fractions above its last one,
    // which begins at 0, so it never sends a zero.
    fill.SetFillAmount(0);
    Text& percent = MakeLabel(canvas, "LoadingPercent", "0%", BodySize, TextMuted, true);
    Place(percent.GetEntity(), Center, {200, 32}, {0, -190});
    Text& tip = MakeLabel(canvas, "LoadingTip",
                          "Each counted hit brings you nearer the limit - drive steady.", BodySize,
                          TextMuted);
    Place(tip.GetEntity(), Bottom, {1000, 40}, {0, Margin + 16});

    auto& lerp = fill.GetEntity().AddComponent<FillAmountLerp>();
    lerp.PercentageShow = &percent;
    lerp.m_TimeForLerpInSeconds = 0.3f;

    auto& screen = canvas.AddComponent<LoadingScreen>();
    screen.bar = &lerp;
    screen.modeText = &mode;
    screen.levelText = &level;
    screen.levelPicture = &picture;
    return screen;
}

void BuildLoadingScene(Scene& scene) {
    LoadingScreen& screen = BuildLoadingCover(scene);
    // Without this loader, OnUpdate never starts a load of its own.
    screen.ownLoader = &screen.GetEntity().AddComponent<LoadScene>();
    screen.levelScene = kLevelScene;
}

}  // namespace sd

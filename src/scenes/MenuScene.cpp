#include "scenes/MenuScene.h"

#include <vector>

#include "platform/ui/FocusOnShow.h"

#include "menus/MainMenu.h"
#include "scenes/AssetErrorScreen.h"
#include "scenes/GameData.h"
#include "scenes/LevelDataWarmUp.h"
#include "scenes/MenuScreens.h"
#include "scenes/QualityChoice.h"
#include "scenes/SceneAudio.h"
#include "scenes/ScreenNames.h"
#include "scenes/SharedServices.h"
#include "scenes/Theme.h"
#include "scenes/UnsavedNotice.h"
#include "ui/SystemButtons.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr int kBackdropOrder = 0;
constexpr int kMenuOrder = 10;

// The sky from the zenith down to the pale horizon, the horizon's share growing with the square
// of the depth, as the packaged sky picture has it. Straight between 17 colours, it stays within
// a tenth of a colour step of that curve.
std::vector<Color> SkyGradient() {
    constexpr int kBands = 16;
    std::vector<Color> colors;
    for (int i = 0; i <= kBands; ++i) {
        const float depth = static_cast<float>(i) / kBands;
        colors.push_back(Color::Lerp(SkyTop, Horizon, depth * depth));
    }
    return colors;
}

// Daylight behind the screens: the sky's gradient down to the pale horizon, then grass. The
// sky is shaded, not a stretched picture: the same colours at a fraction of the menu's frame.
void BuildBackdrop(Scene& scene) {
    Entity& canvas = MakeCanvas(scene, "MenuBackdrop", kBackdropOrder);
    Image& sky = MakeRect(canvas, "Sky", Color::White());
    Stretch(sky.GetEntity());
    sky.verticalGradient = SkyGradient();
    Image& grass = MakeRect(canvas, "Grass", Grass);
    auto& g = Stretch(grass.GetEntity());
    g.anchorMax = {1, 0.14f};
    Image& edge = MakeRect(canvas, "GrassEdge", GrassEdge);
    auto& e = Stretch(edge.GetEntity());
    e.anchorMin = {0, 0.14f};
    e.anchorMax = {1, 0.15f};
}

// The notice the promotion gate shows when it has no ad.
void BuildAdNotice(Entity& canvas, PromoAdGate& gate) {
    // Over a dimmed screen, so it does not read as one more panel of the level grid; the dim
    // lets taps through, the notice blocks nothing while it waits.
    Entity& notice = canvas.GetScene()->CreateEntity(N::AdNotice, &canvas);
    Stretch(notice);
    Stretch(MakeRect(notice, "Dim", Dim).GetEntity());
    Entity& panel = MakePanel(notice, "Panel", Center, {640, 120}, {0, 0}, true);
    Text& text = MakeLabel(panel, "NoticeText", "", BodySize, TextOnPanel, true);
    notice.SetActive(false);
    gate.noticePanel = &notice;
    gate.noticeText = &text;
}

// Over every screen, bottom centre: why progress is not being saved, when it is not.
void BuildUnsavedNotice(Entity& canvas, Entity& system, Entity& exitPopup) {
    Entity& panel = MakePanel(canvas, N::UnsavedNotice, Bottom, {900, 64}, {0, Margin}, true);
    Text& text = MakeLabel(panel, "NoticeText", "", SmallSize + 2, TextOnPanel, true, Align::Left);
    Place(text.GetEntity(), Left, {800, 56}, {20, 0});
    Button& close = MakeButton(panel, N::UnsavedNoticeCloseButton, "X", ButtonStyle::Secondary,
                               Right, {56, 48}, {-8, 0});
    panel.SetActive(false);
    auto& notice = system.AddComponent<UnsavedNotice>();
    notice.panel = &panel;
    notice.reasonText = &text;
    if (Entity* body = exitPopup.FindChild("Panel/Body"))
        notice.exitNote = body->GetComponent<Text>();
    OnTap(close, [ref = Ref<UnsavedNotice>(&notice)] {
        if (ref) ref->Dismiss();
    });
}

// Over level selection, when the level scene came back with a level it could not build.
void BuildLevelProblemPopup(MenuContext& menu, Entity& system, Entity& levels) {
    Entity& popup =
        MakePopup(menu.canvas, N::LevelProblemPopup, {960, 400}, "THIS LEVEL CANNOT BE PLAYED");
    Entity& panel = *popup.FindChild("Panel");
    Text& text =
        MakeLabel(panel, N::LevelProblemText, "", BodySize, TextOnPanel, false, Align::Left);
    Place(text.GetEntity(), Top, {880, 220}, {0, -96});
    Button& ok = MakeButton(panel, N::LevelProblemOkButton, "OK", ButtonStyle::Primary, BottomRight,
                            {200, ButtonHeight}, {-Margin, Margin});
    popup.AddComponent<FocusOnShow>().target = &ok;
    Ref<Entity> popupRef(&popup);
    OnTap(ok, [popupRef] {
        if (popupRef) popupRef->SetActive(false);
    });
    menu.navigator.popups.push_back({popupRef, [popupRef] {
                                         if (popupRef) popupRef->SetActive(false);
                                         return true;
                                     }});
    auto& shower = system.AddComponent<LevelProblemPopup>();
    shower.navigator = &menu.navigator;
    shower.modesScreen = menu.modesScreen;
    shower.levelsScreen = &levels;
    shower.popup = &popup;
    shower.message = &text;
}

}  // namespace

Entity& BuildExitPopup(MenuContext& menu) {
    Entity& popup = MakePopup(menu.canvas, N::ExitPopup, {560, 280}, "LEAVE THE GAME?");
    Entity& panel = *popup.FindChild("Panel");
    Text& body = MakeLabel(panel, "Body", "Your progress is saved.", BodySize, TextMuted);
    Place(body.GetEntity(), Center, {500, 40}, {0, 10});
    Button& stay = MakeButton(panel, N::ExitNoButton, "STAY", ButtonStyle::Secondary, BottomLeft,
                              {220, ButtonHeight}, {Margin, Margin});
    MakeButton(panel, N::ExitYesButton, "QUIT", ButtonStyle::Danger, BottomRight,
               {220, ButtonHeight}, {-Margin, Margin})
        .GetEntity()
        .AddComponent<sd::QuitButton>();
    popup.AddComponent<FocusOnShow>().target = &stay;  // Enter keeps the player in the game
    Ref<Entity> popupRef(&popup);
    OnTap(stay, [popupRef] {
        if (popupRef) popupRef->SetActive(false);
    });
    return popup;
}

void BuildMenuScene(Scene& scene) {
    AddSharedServices(scene);
    BuildBackdrop(scene);

    Entity& system = scene.CreateEntity("MenuSystem");
    system.AddComponent<SceneMusic>().clipName = SceneClips::MenuMusic;
    auto& navigator = system.AddComponent<MenuNavigator>();
    auto& gate = system.AddComponent<PromoAdGate>();
    auto& mainMenu = system.AddComponent<MainMenu>();
    navigator.mainMenu = &mainMenu;

    Entity& canvas = MakeCanvas(scene, "MenuCanvas", kMenuOrder);
    MenuContext menu{scene, canvas, navigator, gate, GameData::Levels()};

    Entity& settings = BuildSettingsScreen(menu);
    Entity& cars = BuildCarsScreen(menu);
    Entity& levels = BuildLevelsScreen(menu, cars);
    menu.modesScreen = &BuildModesScreen(menu, levels);
    menu.settingsScreen = &settings;
    Entity& main = BuildMainScreen(menu);
    navigator.home = &main;
    BuildProfilePopups(menu);
    Entity& exitPopup = BuildExitPopup(menu);
    mainMenu.exitPopup = &exitPopup;
    BuildAdNotice(canvas, gate);
    BuildUnsavedNotice(canvas, system, exitPopup);
    // The picture's quality as stored; on the first start the machine is measured for it.
    QualityChoice::ApplyStored();
    StartFirstQualityProbe(scene);
    system.AddComponent<LevelDataWarmUp>();
    BuildLevelProblemPopup(menu, system, levels);
}

}  // namespace sd

// Mode and level selection.
#include "platform/ui/FocusOnShow.h"

#include "menus/LevelsUiManager.h"
#include "menus/ModesSelection.h"
#include "scenes/LevelGridView.h"
#include "scenes/MenuScreens.h"
#include "scenes/ModeCardLocks.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr Vector2 kCardSize{360, 400};
constexpr const char* kModeBlurbs[] = {
    "Wide roads and room\nfor a bump or two.",
    "Tighter turns.\nKeep it clean.",
    "Narrow and busy.\nFor steady hands.",
};
constexpr const char* kModeUnlockHints[] = {"", "Finish every NEWBIE level\nto open it",
                                            "Finish every TALENTED level\nto open it"};

constexpr const char* kModePictures[] = {"ui/modes/ModeNewbie", "ui/modes/ModeTalented",
                                         "ui/modes/ModeSkilled"};

Button& BuildModeCard(Entity& screen, int mode) {
    const float x = static_cast<float>(mode - 1) * (kCardSize.x + Margin);
    Button& card = MakeButton(screen, N::ModeButton(mode), "", ButtonStyle::Secondary, Center,
                              kCardSize, {x, -10});
    // Portrait: the three cards one under the other, a little smaller.
    constexpr float kTallScale = 0.8f;
    PlaceTall(card.GetEntity(), Center, kCardSize,
              {0, static_cast<float>(1 - mode) * (kCardSize.y * kTallScale + Gap) - 10},
              kTallScale);
    Entity& e = card.GetEntity();
    Image& face = *e.GetComponent<Image>();
    if (auto solid = Art("ui/PanelSolid")) {
        face.sprite = solid;
        face.color = Color::White();
    } else {
        face.color = PanelSolid;
    }
    e.FindChild("Label")->SetActive(false);
    // The mode's picture, or its accent where the picture is not packaged.
    Image& picture = MakeRect(e, "Accent", ModeAccent(mode), Corner - 4);
    Place(picture.GetEntity(), Top, {kCardSize.x - 24, 168}, {0, -12});
    if (auto art = Art(kModePictures[mode])) {
        picture.sprite = art;
        picture.color = Color::White();
    }
    Text& name = MakeLabel(e, "Name", ModeName(mode), HeadingSize, ModeAccent(mode), true);
    Place(name.GetEntity(), Top, {kCardSize.x, 52}, {0, -192});
    Text& blurb = MakeLabel(e, "Blurb", kModeBlurbs[mode], BodySize, TextOnPanel);
    Place(blurb.GetEntity(), Top, {kCardSize.x - 2 * Margin, 64}, {0, -248});
    Text& go = MakeLabel(e, "Go", "SELECT", ButtonSize, Primary, true);
    Place(go.GetEntity(), Bottom, {kCardSize.x, 48}, {0, 20});

    // Shown over a mode that progress has not opened yet; nearly opaque, so the card's text
    // does not show through.
    Image& lock = MakeRect(e, "Lock", WithAlpha(PanelSolid, 0.94f), Corner);
    Stretch(lock.GetEntity());
    MakePicture(lock.GetEntity(), "LockIcon", "icons/Lock", Center, {72, 72}, {0, 60}, Locked);
    // The mode's own name stays with the lock, so the player knows what waits there.
    Text& lockText =
        MakeLabel(lock.GetEntity(), "LockText", ModeName(mode), HeadingSize, Locked, true);
    Place(lockText.GetEntity(), Center, {kCardSize.x, 56}, {0, -16});
    Text& hint =
        MakeLabel(lock.GetEntity(), "LockHint", kModeUnlockHints[mode], BodySize, TextOnPanel);
    Place(hint.GetEntity(), Center, {kCardSize.x, 64}, {0, -76});
    lock.GetEntity().SetActive(false);
    return card;
}

}  // namespace

Entity& BuildModesScreen(MenuContext& menu, Entity& levelsScreen) {
    Entity& screen = MakeScreen(menu.canvas, N::ModesScreen);
    MakeHeading(screen, "CHOOSE A MODE");
    Button& back = MakeBackButton(screen, N::ModesBackButton);

    Button* cards[3];
    for (int mode = 0; mode < 3; ++mode) cards[mode] = &BuildModeCard(screen, mode);
    Text& note =
        MakeLabel(screen, N::ModesNote, "Finish every level of a mode to open the next one.",
                  BodySize, TextOnPrimary);  // dark on the grass
    Place(note.GetEntity(), Bottom, {900, 40}, {0, Margin + 8});
    PlaceTall(note.GetEntity(), Bottom, {672, 64}, {0, Margin + 8});

    screen.AddComponent<FocusOnShow>().target = cards[0];
    auto& modes = screen.AddComponent<ModesSelection>();
    modes.LevelsData = menu.levels;
    modes.ModesScreen = &screen;
    modes.NoteText = &note;
    modes.TelentedBtn = cards[1];
    modes.SkilledButton = cards[2];
    auto& locks = screen.AddComponent<ModeCardLocks>();
    for (Button* card : cards) locks.cards.emplace_back(card);

    Ref<MenuNavigator> nav(&menu.navigator);
    Ref<ModesSelection> modesRef(&modes);
    Ref<Entity> levels(&levelsScreen);
    OnTap(back, [nav] {
        if (nav) nav->Back();
    });
    for (int mode = 0; mode < 3; ++mode) {
        OnTap(*cards[mode], [nav, modesRef, levels, mode] {
            if (!nav || !modesRef || !levels) return;
            modesRef->SetMode(mode);
            // The level grid builds the stored mode's buttons when its screen opens.
            nav->Open(*levels);
        });
    }
    return screen;
}

Entity& BuildLevelsScreen(MenuContext& menu, Entity& carsScreen) {
    Entity& screen = MakeScreen(menu.canvas, N::LevelsScreen);
    Text& heading = MakeHeading(screen, "LEVELS");
    Button& back = MakeBackButton(screen, N::LevelsBackButton);

    // Centred between the heading and the bottom row, so a taller window spreads the space.
    Entity& gridPanel = MakePanel(screen, "GridPanel", Center, {1232, 512}, {0, -8});
    Entity& grid = menu.scene.CreateEntity(N::LevelGrid, &gridPanel);
    // Ten 80-pixel buttons with 16-pixel gaps make 944 by 464; on a portrait screen five
    // 84-pixel ones with 12-pixel gaps, ten rows, make 468 by 948 (LevelGridView).
    Place(grid, Center, {944, 464});
    PlaceTall(gridPanel, Top, {672, 980}, {0, -112});
    PlaceTall(grid, Center, {468, 948});

    Text& info = MakeLabel(screen, N::LevelInfoText, "", BodySize, TextOnPanel, true, Align::Left);
    Entity& infoPanel =
        MakePanel(screen, "InfoPanel", BottomLeft, {220, ButtonHeight}, {Margin, Margin});
    info.GetEntity().GetTransform().SetParent(&infoPanel.GetTransform(), false);
    Place(info.GetEntity(), Center, {180, ButtonHeight - 8});
    // The level number is set large by a size tag: the label sets it as large as fits.
    info.shrinkToFit = true;
    info.wrap = false;
    Text& hint = MakeLabel(screen, N::LevelHintText, "", BodySize, TextOnPrimary, true);
    Place(hint.GetEntity(), Bottom, {620, ButtonHeight}, {0, Margin});
    // Portrait: the hint on a line of its own above the info and PLAY.
    PlaceTall(hint.GetEntity(), Bottom, {672, 56}, {0, Margin + ButtonHeight + 8});
    Button& play = MakeButton(screen, N::LevelPlayButton, "PLAY", ButtonStyle::Primary, BottomRight,
                              {240, ButtonHeight}, {-Margin, Margin});

    auto& manager = grid.AddComponent<LevelsUiManager>();
    manager.LevelsData = menu.levels;
    manager.infoText = &info;
    manager.playBtn = &play.GetEntity();
    auto& view = grid.AddComponent<LevelGridView>();
    view.manager = &manager;
    view.adGate = &menu.adGate;
    view.heading = &heading;
    view.hintText = &hint;
    view.focus = &screen.AddComponent<FocusOnShow>();

    Ref<MenuNavigator> nav(&menu.navigator);
    Ref<Entity> cars(&carsScreen);
    OnTap(back, [nav] {
        if (nav) nav->Back();
    });
    OnTap(play, [nav, cars] {
        if (nav && cars) nav->Open(*cars);
    });
    return screen;
}

}  // namespace sd

// The main menu: title, play, settings, rate and quit, the profile chip, the wallet and the
// cross-promotion views.

#include "platform/app/AppServices.h"
#include "platform/ui/FocusOnShow.h"

#include "ads/NewA.h"
#include "economy/AssetsUi.h"
#include "scenes/CarTurntable.h"
#include "scenes/MenuScreens.h"
#include "scenes/MenuShowcase.h"
#include "scenes/RecordView.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "ui/SystemButtons.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

void BuildProfileChip(MenuContext& menu, Entity& screen) {
    Button& chip = MakeButton(screen, N::ProfileButton, "", ButtonStyle::Secondary, TopLeft,
                              {320, ButtonHeight}, {Margin, -Margin});
    Entity& e = chip.GetEntity();
    e.FindChild("Label")->SetActive(false);
    Image& avatar = MakeRect(e, "Avatar", Color::White(), 12);
    Place(avatar.GetEntity(), Left, {56, 56}, {8, 0});
    // The name between the avatar and the driver level at the chip's right end, clear of both.
    constexpr Vector2 kBadge{64, 28};
    constexpr float kNameLeft = 76, kBadgeRight = 12;
    Text& name = MakeLabel(e, "Name", "", ButtonSize, TextOnPanel, true, Align::Left);
    Place(name.GetEntity(), Left, {320 - kNameLeft - Gap / 2 - kBadge.x - kBadgeRight, 56},
          {kNameLeft, 0});
    // A long name stays on one line inside the button, set smaller.
    name.wrap = false;
    name.shrinkToFit = true;
    Image& badge = MakeRect(e, "DriverLevel", Primary, 8);
    Place(badge.GetEntity(), Right, kBadge, {-kBadgeRight, 0});
    Text& level = MakeLabel(badge.GetEntity(), "Text", "", SmallSize, TextOnPrimary, true);
    Stretch(level.GetEntity());
    e.AddComponent<DriverLevelView>().label = &level;
    menu.profileButton = &chip;
    menu.profileName = &name;
    menu.profileAvatar = &avatar;
}

void BuildWallet(Entity& screen) {
    Entity& wallet =
        MakePanel(screen, N::Wallet, TopRight, {240, ButtonHeight}, {-Margin, -Margin});
    if (Art("icons/Coin")) {
        MakePicture(wallet, "Coin", "icons/Coin", Left, {44, 44}, {14, 0});
    } else {
        Image& coin = MakeRect(wallet, "Coin", Primary, 20);
        Place(coin.GetEntity(), Left, {40, 40}, {16, 0});
        MakeLabel(coin.GetEntity(), "Symbol", "$", BodySize, TextOnPrimary, true);
    }
    Text& money = MakeLabel(wallet, N::MoneyText, "", ButtonSize, TextOnPanel, true, Align::Right);
    Place(money.GetEntity(), Right, {160, 56}, {-20, 0});
    wallet.AddComponent<AssetsUi>().MoneyText = {&money};
}

// A picture that shows promoted apps once the ad client has them; hidden until then.
void BuildAdView(Entity& screen, const std::string& name, AdTypes type, Vector2 anchor,
                 Vector2 size, Vector2 offset) {
    Image& picture = MakeRect(screen, name, Color::White(), Corner);
    Place(picture.GetEntity(), anchor, size, offset);
    picture.SetEnabled(false);
    // The view opens the ad's page through this button; a click reaches it, with the tap.
    MakeTapTarget(picture);
    AddTapSound(picture.GetEntity().AddComponent<Button>());
    picture.GetEntity().AddComponent<NewA>().AdType = type;
}

// The current car on a spot far from the car selection's, so neither camera sees the other's
// car; drawn between the menu buttons and the banner slot.
constexpr Vector3 kShowcaseSpot{80, 0, 0};
constexpr Vector2 kShowcaseSize{620, 400};
constexpr Vector2 kShowcaseAt{35, 40};  // from the screen's centre

void BuildShowcase(MenuContext& menu, Entity& screen) {
    Scene& scene = menu.scene;
    // A child of the main screen: it draws only while the main menu is up.
    Entity& view = BuildStandView(scene, screen,
                                  {"ShowcaseStand",
                                   "ShowcaseView",
                                   "ShowcaseCamera",
                                   kShowcaseSpot,
                                   kShowcaseSize,
                                   kShowcaseAt,
                                   {0, 2.5f, -8.2f},
                                   0.4f});
    Entity& spot = scene.CreateEntity("ShowcaseSpot");
    spot.GetTransform().SetPosition(kShowcaseSpot);

    PlaceTall(view, Top, kShowcaseSize, {0, -240});
    Entity& namePanel = MakePanel(screen, "ShowcaseNamePanel", Center, {300, 56},
                                  {kShowcaseAt.x, kShowcaseAt.y - kShowcaseSize.y / 2 - 8});
    PlaceTall(namePanel, Top, {300, 56}, {0, -648});
    Text& name = MakeLabel(namePanel, N::ShowcaseCarName, "", ButtonSize, TextOnPanel, true);

    auto& showcase = view.AddComponent<MenuShowcase>();
    showcase.levels = menu.levels;
    showcase.spot = &spot;
    showcase.nameText = &name;
}

}  // namespace

Entity& BuildMainScreen(MenuContext& menu) {
    Entity& screen = MakeScreen(menu.canvas, N::MainScreen, true);
    BuildProfileChip(menu, screen);
    BuildWallet(screen);

    Text& title =
        MakeLabel(screen, "Title", "STEADY DRIVE", TitleSize, TextOnPanel, true, Align::Left);
    // The title and the menu column keep to the middle of the window's height, so a taller
    // window spreads its space above and below them.
    Place(title.GetEntity(), Left, {640, 72}, {Margin + 8, 174});
    // On a portrait screen the menu is one column: title, the car, its name, the buttons and
    // PLAY at the bottom.
    PlaceTall(title.GetEntity(), Top, {672, 72}, {0, -120});
    Text& tagline = MakeLabel(screen, "Tagline", "Drive clean. Reach the finish.", BodySize,
                              TextOnPrimary, false, Align::Left);
    Place(tagline.GetEntity(), Left, {640, 32}, {Margin + 10, 122});
    PlaceTall(tagline.GetEntity(), Top, {672, 32}, {0, -196});

    const Vector2 side{320, ButtonHeight};
    Button& settings = MakeButton(screen, N::SettingsButton, "SETTINGS", ButtonStyle::Secondary,
                                  Left, side, {Margin, 34});
    const Vector2 tallSide{440, ButtonHeight};
    float tallY = -736;  // from the top: under the car and its name
    PlaceTall(settings.GetEntity(), Top, tallSide, {0, tallY});
    // Rating opens a link: where nothing can open one the button would be dead, so it is
    // left out and QUIT moves up into its place.
    float rowY = 34 - ButtonRowStep;
    if (AppServices::CanOpenLinks()) {
        Button& rate = MakeButton(screen, N::RateButton, "RATE US", ButtonStyle::Secondary, Left,
                                  side, {Margin, rowY});
        rate.GetEntity().AddComponent<RateUsButton>();
        rowY -= ButtonRowStep;
        tallY -= ButtonRowStep;
        PlaceTall(rate.GetEntity(), Top, tallSide, {0, tallY});
    }
    Button& quit = MakeButton(screen, N::QuitButton, "QUIT", ButtonStyle::Secondary, Left, side,
                              {Margin, rowY});
    PlaceTall(quit.GetEntity(), Top, tallSide, {0, tallY - ButtonRowStep});
    Button& play = MakeButton(screen, N::PlayButton, "PLAY", ButtonStyle::Primary, BottomRight,
                              {320, 96}, {-Margin, Margin});
    play.GetEntity().FindChild("Label")->GetComponent<Text>()->fontSize = HeadingSize;
    PlaceTall(play.GetEntity(), Bottom, {440, 96}, {0, 48});

    // Enter plays; the focus waits while a popup lies over the menu.
    screen.AddComponent<FocusOnShow>().target = &play;
    BuildShowcase(menu, screen);
    BuildAdView(screen, "BannerAd", AdTypes::Banner250x350, Right, {250, 350}, {-Margin, 40});
    BuildAdView(screen, "IconAd", AdTypes::Icon200x200, BottomRight, {120, 120},
                {-Margin - 320 - Gap, Margin});
    // Portrait: the banner small beside the buttons, the icon beside PLAY.
    PlaceTall(*screen.FindChild("BannerAd"), BottomLeft, {250, 350}, {Margin, 160}, 0.42f);
    PlaceTall(*screen.FindChild("IconAd"), BottomLeft, {120, 120}, {Margin, 48}, 0.8f);

    Ref<MenuNavigator> nav(&menu.navigator);
    Ref<Entity> modes(menu.modesScreen);
    Ref<Entity> settingsScreen(menu.settingsScreen);
    OnTap(play, [nav, modes] {
        if (nav && modes) nav->Open(*modes);
    });
    OnTap(settings, [nav, settingsScreen] {
        if (nav && settingsScreen) nav->Open(*settingsScreen);
    });
    // Quitting asks first, as the back key does.
    Ref<MainMenu> mainMenu = menu.navigator.mainMenu;
    OnTap(quit, [mainMenu] {
        if (mainMenu && mainMenu->exitPopup) mainMenu->exitPopup->SetActive(true);
    });
    return screen;
}

}  // namespace sd

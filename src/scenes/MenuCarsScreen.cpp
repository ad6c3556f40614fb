// Car selection: the car on its turntable, the arrows, the lock note and the start button.
#include "platform/ui/FocusOnShow.h"
#include "platform/ui/ParticleEffect.h"

#include "menus/CarsSelection.h"
#include "scenes/CarPaints.h"
#include "scenes/CarTurntable.h"
#include "scenes/CarsScreenView.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuScreens.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "ui/LoadScene.h"
#include "ui/ObjectDragRotate.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

// The display spot stands apart from everything else of the menu; the turntable camera looks
// at it from the front, a little above.
constexpr Vector3 kDisplaySpot{0, 0, 0};
constexpr Vector2 kCarViewSize{820, 440};  // reference pixels of the 3D view on the screen
constexpr Vector2 kCarViewAt{-150, 20};    // left of centre: the car's bars stand to its right
// Portrait, from the top: the car over the whole width, its name, its bars, the lock note.
constexpr Vector2 kTallCarView{720, 440};
constexpr float kTallCarViewTop = 112;
constexpr float kTallNameTop = kTallCarViewTop + kTallCarView.y + 8;
constexpr float kTallStatsTop = kTallNameTop + 56 + Gap;
constexpr float kTallNoteTop = kTallStatsTop + 236 + Gap;

// Right of the car: its name and the speed, grip and weight bars.
void BuildStats(Entity& screen, CarsScreenView& view) {
    constexpr Vector2 size{300, 236};
    Entity& panel = MakePanel(screen, "CarStatsPanel", Right, size, {-PastEdgeButton, 30});
    PlaceTall(panel, Top, size, {0, -kTallStatsTop});
    Text& title = MakeLabel(panel, "CarTitle", "", ButtonSize, TextOnPanel, true, Align::Left);
    Place(title.GetEntity(), TopLeft, {size.x - 40, 44}, {20, -16});
    view.carTitle = &title;
    const char* names[] = {"SPEED", "GRIP", "WEIGHT"};
    for (int i = 0; i < 3; ++i) {
        const float y = -74 - static_cast<float>(i) * 50;
        Text& label = MakeLabel(panel, std::string("Stat") + names[i], names[i], SmallSize,
                                TextMuted, true, Align::Left);
        Place(label.GetEntity(), TopLeft, {size.x - 40, 20}, {20, y});
        Image& back = MakePicture(panel, std::string("StatBack") + names[i], "ui/BarBack", TopLeft,
                                  {size.x - 40, 16}, {20, y - 22}, Track);
        back.preserveAspect = false;
        back.type = ImageType::Sliced;
        back.border = {12, 12, 12, 12};
        Image& fill = MakePicture(panel, std::string("StatFill") + names[i], "ui/BarFill", TopLeft,
                                  {size.x - 40, 16}, {20, y - 22});
        fill.preserveAspect = false;
        fill.type = ImageType::Sliced;
        fill.border = {12, 12, 12, 12};
        view.statBars[static_cast<size_t>(i)] = &fill;
    }
}

// The turntable camera draws into a texture that the screen shows behind its controls; it
// is a child of the screen, so it only draws while the screen is open.
void BuildCarView(Scene& scene, Entity& screen) {
    Entity& view = BuildStandView(scene, screen,
                                  {"Turntable",
                                   "CarView",
                                   "CarViewCamera",
                                   kDisplaySpot,
                                   kCarViewSize,
                                   kCarViewAt,
                                   {0, 2.6f, -8.5f},
                                   0.55f});
    PlaceTall(view, Top, kTallCarView, {0, -kTallCarViewTop});
}

}  // namespace

Entity& BuildCarsScreen(MenuContext& menu) {
    Scene& scene = menu.scene;
    Entity& spot = scene.CreateEntity(N::CarDisplaySpot);
    spot.GetTransform().SetPosition(kDisplaySpot);
    spot.GetTransform().SetEulerAngles({0, 150, 0});  // three-quarter view to start with
    auto& spinner = spot.AddComponent<ObjectDragRotate>();
    spinner.rotationSpeed = 0.4f;  // degrees per pixel dragged

    Entity& loaderEntity = scene.CreateEntity("SceneLoader");
    auto& loader = loaderEntity.AddComponent<LoadScene>();

    Entity& screen = MakeScreen(menu.canvas, N::CarsScreen);
    MakeHeading(screen, "CHOOSE YOUR CAR");
    Button& back = MakeBackButton(screen, N::CarsBackButton);

    // Dragging anywhere over the car turns it.
    BuildCarView(scene, screen);
    Image& drag = MakeRect(screen, N::CarDragArea, Color::Clear());
    Place(drag.GetEntity(), Center, kCarViewSize, kCarViewAt);
    PlaceTall(drag.GetEntity(), Top, kTallCarView, {0, -kTallCarViewTop});
    MakeTapTarget(drag);
    Entity& effect = scene.CreateEntity("CarChangeEffect", &screen);
    Place(effect, Center, {600, 300}, {0, 0});
    PlaceTall(effect, Top, {600, 300}, {0, -kTallCarViewTop - 70});
    auto& particles = effect.AddComponent<ParticleEffect>();
    particles.duration = 0.6f;

    Button& previous = MakeButton(screen, N::PreviousCarButton, "<", ButtonStyle::Secondary, Left,
                                  {ButtonHeight, 120}, {Margin, 10});
    Button& next = MakeButton(screen, N::NextCarButton, ">", ButtonStyle::Secondary, Right,
                              {ButtonHeight, 120}, {-Margin, 10});
    const float arrowsTop = kTallCarViewTop + (kTallCarView.y - 120) / 2;
    PlaceTall(previous.GetEntity(), TopLeft, {ButtonHeight, 120}, {Margin, -arrowsTop});
    PlaceTall(next.GetEntity(), TopRight, {ButtonHeight, 120}, {-Margin, -arrowsTop});

    // Under the car, wherever a taller window puts it.
    Entity& namePanel = MakePanel(screen, "NamePanel", Center, {260, 56},
                                  {kCarViewAt.x, kCarViewAt.y - kCarViewSize.y / 2 - 12});
    PlaceTall(namePanel, Top, {260, 56}, {0, -kTallNameTop});
    Text& name = MakeLabel(namePanel, N::CarNameText, "", ButtonSize, TextOnPanel, true);

    Entity& note =
        MakePanel(screen, N::CarLockNote, Bottom, {720, ButtonHeight}, {kCarViewAt.x, Margin});
    PlaceTall(note, Top, {672, ButtonHeight}, {0, -kTallNoteTop});
    Text& status = MakeLabel(note, N::CarLockText, "", BodySize, TextOnPanel, true);
    note.SetActive(false);

    Button& start = MakeButton(screen, N::CarStartButton, "START", ButtonStyle::Primary,
                               BottomRight, {260, 88}, {-Margin, Margin});
    PlaceTall(start.GetEntity(), Bottom, {440, 96}, {0, 48});

    auto& selection = screen.AddComponent<CarsSelection>();
    selection.LevelsData = menu.levels;
    selection.statusText = &status;
    selection.SpawnPoint = &spot;
    selection.particalFromScene = &particles;
    selection.startBtn = &start.GetEntity();
    selection.SceneLoader = &loader;

    auto& view = screen.AddComponent<CarsScreenView>();
    view.selection = &selection;
    view.nameText = &name;
    view.previousButton = &previous;
    view.nextButton = &next;
    view.startButton = &start;
    // Enter starts the shown car; Left and Right step through the cars (CarsScreenView).
    screen.AddComponent<FocusOnShow>().target = &start;
    view.loadingScene = kLoadingScene;
    BuildStats(screen, view);
    BuildPaintPicker(screen, selection, kTallNoteTop + ButtonRowStep);

    auto& turntable = drag.GetEntity().AddComponent<CarTurntable>();
    turntable.selection = &selection;
    turntable.spinner = &spinner;

    Ref<MenuNavigator> nav(&menu.navigator);
    Ref<CarsSelection> cars(&selection);
    Ref<CarsScreenView> viewRef(&view);
    OnTap(back, [nav, viewRef] {
        // Once the level is loading there is no way back.
        if (nav && viewRef && !viewRef->loadingShown) nav->Back();
    });
    OnTap(previous, [cars] {
        if (cars) cars->PreviousCar();
    });
    OnTap(next, [cars] {
        if (cars) cars->NextCar();
    });
    OnTap(start, [viewRef] {
        if (viewRef) viewRef->OnStartPressed();
    });
    return screen;
}

}  // namespace sd

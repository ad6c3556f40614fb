// Settings: master volume, music and sound switches, the steering control, the chase view and
// the way to the controls screen.
#include "scenes/CameraViews.h"
#include "scenes/ControlsScreen.h"
#include "scenes/GhostRun.h"
#include "scenes/GraphicsScreen.h"
#include "scenes/MenuScreens.h"
#include "scenes/ScreenNames.h"
#include "scenes/SettingsView.h"
#include "scenes/SteeringFeelScreen.h"
#include "scenes/Theme.h"
#include "ui/MusicPlayer.h"
#include "ui/ToggleButtonControl.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

// Width of the label column; RowSlot starts a row's controls right after it, so widening it moves
// every control to the right inside a panel of fixed width.
constexpr float kLabelWidth = 220;

// Puts a label at the left of a row. Rows count from 0 at the top, and y goes negative downwards
// from the panel's top left corner. RowSlot uses the same Margin and ButtonRowStep, which keeps a
// label level with its controls.
Text& RowLabel(Entity& panel, const std::string& name, const std::string& text, int row) {
    Text& label = MakeLabel(panel, name, text, ButtonSize, TextOnPanel, true, Align::Left);
    Place(label.GetEntity(), TopLeft, {kLabelWidth, ButtonHeight},
          {Margin, -Margin - static_cast<float>(row) * ButtonRowStep});
    return label;
}

// Offset of a control from the panel's top left corner. `width` must be the width the buttons are
// really made with, since it also sets the column step: with 200, column 2 starts 2 * (200 + Gap)
// to the right of column 0.
Vector2 RowSlot(int row, int column, float width) {
    return {Margin + kLabelWidth + static_cast<float>(column) * (width + Gap),
            -Margin - static_cast<float>(row) * ButtonRowStep};
}

// An on/off switch kept in the preference store under `key`.
ToggleButtonControl& MakeSwitch(Entity& panel, const std::string& name, std::string_view key,
                                int row) {
    Button& button = MakeButton(panel, name, "ON", ButtonStyle::Success, TopLeft,
                                {180, ButtonHeight}, RowSlot(row, 0, 180));
    auto& toggle = button.GetEntity().AddComponent<ToggleButtonControl>();
    toggle.prefsKey = std::string(key);
    toggle.SaveStatus = true;
    toggle.ActiveColor = Success;
    toggle.DeactiveColor = Locked;
    return toggle;
}

}  // namespace

// Fills the panel row by row and hands each group of buttons to one SettingsView, which the taps
// then call. The three further screens are built on the same canvas and opened through the
// navigator, each given a callback that leads back.
Entity& BuildSettingsScreen(MenuContext& menu) {
    Entity& screen = MakeScreen(menu.canvas, N::SettingsScreen);
    MakeHeading(screen, "SETTINGS");
    Button& back = MakeBackButton(screen, N::SettingsBackButton);
    constexpr int kRows = 5;
    // Margin above and below the rows, less one Gap because no row follows the last. The row
    // numbers passed below run from 0 to kRows - 1, so a new row needs kRows raised too.
    const float panelHeight = kRows * ButtonRowStep + 2 * Margin - Gap;
    Entity& panel = MakePanel(screen, "SettingsPanel", Center, {900, panelHeight}, {0, 0});
    // Portrait: the same rows, set smaller to the window's width.
    constexpr float kTallScale = 672.0f / 900;
    // The layout keeps its 900 units and is scaled as a whole: 900 * 672 / 900 = 672 wide, so the
    // rows need no second set of positions.
    PlaceTall(panel, Center, {900, panelHeight}, {0, 0}, kTallScale);

    auto& view = screen.AddComponent<SettingsView>();

    RowLabel(panel, "VolumeLabel", "VOLUME", 0);
    for (int step = 0; step < SettingsView::kVolumeSteps; ++step) {
        // Spreads the steps evenly from 0 to 100 percent. Multiplying before the integer division
        // matters, as step / (count - 1) alone would be 0 for all but the last step. There must be
        // at least two steps, or the divisor is 0.
        const int percent = step * 100 / (SettingsView::kVolumeSteps - 1);
        Button& b =
            MakeButton(panel, N::VolumeButton(step), std::to_string(percent) + "%",
                       ButtonStyle::Secondary, TopLeft, {112, ButtonHeight}, RowSlot(0, step, 112));
        // Added in step order, so a button's index in the list is its volume step.
        view.volumeButtons.emplace_back(&b);
        Ref<SettingsView> v(&view);
        OnTap(b, [v, step] {
            if (v) v->SetVolumeStep(step);
        });
    }

    RowLabel(panel, "MusicLabel", "MUSIC", 1);
    ToggleButtonControl& music =
        MakeSwitch(panel, N::MusicToggle, PrefKeysManager::ST_MUSIC_KEY, 1);
    // The player is looked up at each switch, not captured, so the listener does nothing while
    // there is none.
    music.OnActive.AddSceneListener([] {
        if (MusicPlayer* p = MusicPlayer::Manager.Get()) p->ChangeMUSICSettings(true);
    });
    music.OnDeactive.AddSceneListener([] {
        if (MusicPlayer* p = MusicPlayer::Manager.Get()) p->ChangeMUSICSettings(false);
    });
    RowLabel(panel, "SoundLabel", "SOUND", 2);
    ToggleButtonControl& sound =
        MakeSwitch(panel, N::SoundToggle, PrefKeysManager::ST_SOUNDS_KEY, 2);
    sound.OnActive.AddSceneListener([] {
        if (MusicPlayer* p = MusicPlayer::Manager.Get()) p->ChangeSFXSettings(true);
    });
    sound.OnDeactive.AddSceneListener([] {
        if (MusicPlayer* p = MusicPlayer::Manager.Get()) p->ChangeSFXSettings(false);
    });
    // The best run's ghost beside the car, on the sound row's right.
    Text& ghostLabel =
        MakeLabel(panel, "GhostLabel", "GHOST", ButtonSize, TextOnPanel, true, Align::Left);
    // Starts two gaps beyond where a second 180-wide column would begin, at Margin + 400 + 3 *
    // Gap. The label is 160 wide, and the switch follows directly at Margin + 560 + 3 * Gap.
    Place(ghostLabel.GetEntity(), TopLeft, {kLabelWidth - 60, ButtonHeight},
          {RowSlot(2, 1, 180).x + 2 * Gap, RowSlot(2, 1, 180).y});
    // MakeSwitch puts it in column 0, on top of the sound switch; the Place after it moves it to
    // the right of its label.
    ToggleButtonControl& ghost = MakeSwitch(panel, N::GhostToggle, GhostRunner::kGhostKey, 2);
    Place(ghost.GetEntity(), TopLeft, {180, ButtonHeight},
          {RowSlot(2, 1, 180).x + 2 * Gap + kLabelWidth - 60, RowSlot(2, 1, 180).y});
    view.switches = {&music, &sound, &ghost};

    RowLabel(panel, "ControlsLabel", "STEERING", 3);
    const char* controls[] = {"WHEEL", "BUTTONS", "TILT"};
    // The index picks the caption and is also the value given to SetControlType: 0 wheel, 1
    // buttons, 2 tilt. Reordering the captions alone would mislabel the choices.
    for (int type = 0; type < 3; ++type) {
        Button& b =
            MakeButton(panel, N::ControlButton(type), controls[type], ButtonStyle::Secondary,
                       TopLeft, {200, ButtonHeight}, RowSlot(3, type, 200));
        view.controlButtons.emplace_back(&b);
        Ref<SettingsView> v(&view);
        OnTap(b, [v, type] {
            if (v) v->SetControlType(type);
        });
    }

    RowLabel(panel, "CameraLabel", "CAMERA", 4);
    // One button for each entry of kCameraViews. The row has width for v up to 2: v = 3 would end
    // at Margin + 1020 + 3 * Gap, past the panel's 900.
    for (int v = 0; v < kCameraViewCount; ++v) {
        Button& b =
            MakeButton(panel, N::CameraViewButton(v), kCameraViews[v].caption,
                       ButtonStyle::Secondary, TopLeft, {200, ButtonHeight}, RowSlot(4, v, 200));
        view.cameraButtons.emplace_back(&b);
        Ref<SettingsView> ref(&view);
        OnTap(b, [ref, v] {
            if (ref) ref->SetCameraView(v);
        });
    }

    // Keys and pad: their own screen, over this one.
    Entity& controlsScreen =
        BuildControlsScreen(menu.canvas, [nav = Ref<MenuNavigator>(&menu.navigator)] {
            if (nav) nav->Back();
        });
    Button& open = MakeButton(screen, N::ControlsButton, "CONTROLS", ButtonStyle::Secondary,
                              TopRight, {220, ButtonHeight}, {-Margin, -Margin});
    // Portrait: the heading has the top row; the button goes to the bottom.
    PlaceTall(open.GetEntity(), Bottom, {440, ButtonHeight}, {0, 48});
    // Both refs are checked at the tap, since the lambda outlives this function and its locals.
    OnTap(open, [nav = Ref<MenuNavigator>(&menu.navigator), target = Ref<Entity>(&controlsScreen)] {
        if (nav && target) nav->Open(*target);
    });

    // Sensitivity, dead zone and tilt neutral: their own screen, bottom right.
    Entity& feelScreen =
        BuildSteeringFeelScreen(menu.canvas, [nav = Ref<MenuNavigator>(&menu.navigator)] {
            if (nav) nav->Back();
        });
    Button& feel =
        MakeButton(screen, N::SteeringFeelButton, "STEERING FEEL", ButtonStyle::Secondary,
                   BottomRight, {280, ButtonHeight}, {-Margin, Margin});
    OnTap(feel, [nav = Ref<MenuNavigator>(&menu.navigator), target = Ref<Entity>(&feelScreen)] {
        if (nav && target) nav->Open(*target);
    });

    // Picture quality: its own screen, bottom left.
    Entity& graphicsScreen =
        BuildGraphicsScreen(menu.canvas, [nav = Ref<MenuNavigator>(&menu.navigator)] {
            if (nav) nav->Back();
        });
    Button& graphics = MakeButton(screen, N::GraphicsButton, "GRAPHICS", ButtonStyle::Secondary,
                                  BottomLeft, {280, ButtonHeight}, {Margin, Margin});
    OnTap(graphics,
          [nav = Ref<MenuNavigator>(&menu.navigator), target = Ref<Entity>(&graphicsScreen)] {
              if (nav && target) nav->Open(*target);
          });

    Text& tiltNote = MakeLabel(screen, "TiltNote", "", BodySize, TextOnPrimary, true);
    // Under the panel and above the grass, where dark type reads on the sky.
    Place(tiltNote.GetEntity(), Center, {900, 40}, {0, -panelHeight / 2 - Gap - 20});
    // Measured between centres: half the panel's scaled height, the gap, then half of the note's
    // own 80. The taller box leaves room for the text to wrap at 672 wide.
    PlaceTall(tiltNote.GetEntity(), Center, {672, 80},
              {0, -panelHeight * kTallScale / 2 - Gap - 40});
    // Starts empty and disabled; the view gets the reference to it below.
    tiltNote.SetEnabled(false);
    view.tiltNote = &tiltNote;

    Ref<MenuNavigator> nav(&menu.navigator);
    OnTap(back, [nav] {
        if (nav) nav->Back();
    });
    return screen;
}

}  // namespace sd

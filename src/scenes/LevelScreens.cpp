#include "scenes/LevelScreens.h"

#include <algorithm>
#include <string>

#include "platform/input/MobileControls.h"
#include "platform/ui/FocusOnShow.h"
#include "platform/ui/ParticleEffect.h"

#include "scenes/ControlsScreen.h"
#include "scenes/LevelRecords.h"
#include "scenes/MenuScreens.h"
#include "scenes/RecordView.h"
#include "scenes/SceneAudio.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "scenes/WhyScreen.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr int kLevelCanvasOrder = 10;  // below the connectivity notice and the full-screen ad
constexpr Vector2 kResultButton{200, ButtonHeight};
constexpr float kResultRowX = 216;  // centre-to-centre of the three result buttons
constexpr const char* kSteeringCaptions[] = {"WHEEL", "BUTTONS", "TILT"};
constexpr float kHudRow = 96;                           // height of the top row's panels
constexpr float kUnderHudRow = Margin + kHudRow + Gap;  // from the top, under that row
constexpr float kTallPipsTop = kUnderHudRow;            // portrait: the pips get a row there

Text& Body(Entity& parent, const std::string& name, const std::string& text, Vector2 anchor,
           Vector2 size, Vector2 offset, Color color = TextMuted) {
    Text& label = MakeLabel(parent, name, text, BodySize, color);
    Place(label.GetEntity(), anchor, size, offset);
    return label;
}

// Top-left: the mode in its accent over "LEVEL n"; the number is the game manager's label.
void BuildLevelPanel(Entity& hud, GameManager& manager, const LevelScreenInfo& info) {
    Entity& panel = MakePanel(hud, "HudLevelPanel", TopLeft, {260, kHudRow}, {Margin, -Margin});
    Text& mode = MakeLabel(panel, N::HudModeText, ModeName(info.mode), SmallSize + 2,
                           ModeAccent(info.mode), true, Align::Left);
    Place(mode.GetEntity(), TopLeft, {220, 28}, {20, -12});
    Text& caption =
        MakeLabel(panel, "LevelCaption", "LEVEL", BodySize, TextMuted, true, Align::Left);
    Place(caption.GetEntity(), BottomLeft, {90, 48}, {20, 8});
    Text& number = MakeLabel(panel, N::HudLevelText, std::to_string(info.level + 1), HeadingSize,
                             TextOnPanel, true, Align::Left);
    Place(number.GetEntity(), BottomLeft, {140, 48}, {104, 8});
    manager.LevelText = &number;
}

// Top-centre: one pip per hit the limit allows, the last one red once reached.
void BuildCollisionPips(Entity& hud, LevelHud& display, const LevelScreenInfo& info) {
    const int n = std::max(1, info.collisionLimit);
    constexpr float pip = 24, step = 32;
    const float row = static_cast<float>(n - 1) * step + pip;
    const float width = std::max(260.0f, row + 40);
    Entity& panel = MakePanel(hud, "HudCollisions", Top, {width, kHudRow}, {0, -Margin});
    // Portrait: a row of its own under the level and the buttons.
    PlaceTall(panel, Top, {width, kHudRow}, {0, -kTallPipsTop});
    Text& caption = MakeLabel(panel, "CollisionsCaption", "COLLISIONS", SmallSize, TextMuted, true,
                              Align::Left);
    Place(caption.GetEntity(), TopLeft, {140, 28}, {20, -10});
    Text& count =
        MakeLabel(panel, "HudCollisionsText", "", BodySize, TextOnPanel, true, Align::Right);
    Place(count.GetEntity(), TopRight, {110, 28}, {-20, -10});
    display.collisionsText = &count;
    const float left = (width - row) / 2;
    for (int i = 0; i < n; ++i) {
        Image& dot = MakePicture(panel, N::HudPip(i), "ui/Pip", BottomLeft, {pip, pip},
                                 {left + static_cast<float>(i) * step, 18});
        display.pips.emplace_back(&dot);
    }
}

// Bottom-right, above the pedals: the speed in km/h.
void BuildSpeed(Entity& hud, LevelHud& display, const MobileControls& controls) {
    Entity& panel =
        MakePanel(hud, "HudSpeed", BottomRight, {200, 88}, {-Margin, controls.PedalsTop() + Gap});
    Text& speed =
        MakeLabel(panel, N::HudSpeedText, "0", HeadingSize + 4, TextOnPanel, true, Align::Right);
    Place(speed.GetEntity(), Left, {110, 64}, {12, 0});
    Text& unit = MakeLabel(panel, "SpeedUnit", "km/h", BodySize, TextMuted, true, Align::Left);
    Place(unit.GetEntity(), Right, {64, 40}, {-12, -6});
    display.speedText = &speed;
}

// The driving controls in the game's art: the wheel picture and the steering arrows; the
// pedals keep their words, which read quicker than pedal pictures.
MobileControls& MakeDrivingControls(Entity& hud) {
    Entity& entity = MobileControls::CreateDefault(hud, DrivingControlsStyle());
    MobileControls& controls = *entity.GetComponent<MobileControls>();
    if (auto wheelArt = Art("ui/SteeringWheel")) {
        if (Entity* wheel = controls.steeringWheel.Get()) {
            Image& rim = *wheel->GetComponent<Image>();
            rim.sprite = wheelArt;
            rim.color = Color::White();
            rim.preserveAspect = true;
            if (Entity* mark = wheel->FindChild(MobileControls::kTopMarkName))
                mark->SetActive(false);
        }
    }
    Entity* steerButtons = controls.touchButtons.Get();
    const struct {
        const char* pad;
        const char* icon;
        Color tint;
    } pads[] = {{MobileControls::kLeftName, "icons/ChevronLeft", TextOnPanel},
                {MobileControls::kRightName, "icons/ChevronRight", TextOnPanel}};
    for (const auto& p : pads) {
        Entity* pad = steerButtons ? steerButtons->FindChild(p.pad) : nullptr;
        if (!pad || !Art(p.icon)) continue;
        for (Transform* child : pad->GetTransform().Children())
            if (child->GetEntity().GetComponent<Text>()) child->GetEntity().SetActive(false);
        Image& icon = MakePicture(*pad, "Icon", p.icon, Center, {72, 72}, {0, 0}, p.tint);
        icon.raycastTarget = false;
    }
    return controls;
}

void BuildHud(Entity& canvas, GameManager& manager, LevelHud& display,
              const LevelScreenInfo& info) {
    Entity& hud = MakeScreen(canvas, N::Hud, true);
    // Taps on the road go to the driving controls; the display itself takes none.
    const MobileControls& controls = MakeDrivingControls(hud);
    BuildLevelPanel(hud, manager, info);
    BuildCollisionPips(hud, display, info);
    BuildSpeed(hud, display, controls);

    Button& pause =
        MakeIconButton(hud, N::PauseButton, "icons/Pause", "II", TopRight, {-Margin, -Margin});
    OnTap(pause, display, [](LevelHud& h) { h.SetPaused(true); });
    display.pauseButton = &pause.GetEntity();

    Button& music = MakeIconButton(hud, N::LevelMusicButton, "icons/Music", "M", TopRight,
                                   {-PastEdgeButton, -Margin});
    OnTap(music, display, [](LevelHud& h) { h.ToggleMusic(); });
    if (Entity* icon = music.GetEntity().FindChild("Icon"))
        display.musicIcon = icon->GetComponent<Image>();
}

// From the first counted hit on: a red strip under the pips.
void BuildUnplayableNotice(Entity& canvas, GameManager& manager) {
    Entity& notice = MakeScreen(canvas, N::LevelUnplayableNotice);
    Image& strip = MakeRect(notice, "Strip", WithAlpha(Danger, 0.92f), Corner);
    Place(strip.GetEntity(), Top, {520, 52}, {0, -kUnderHudRow});
    PlaceTall(strip.GetEntity(), Top, {520, 52}, {0, -kTallPipsTop - kHudRow - Gap});
    MakeLabel(strip.GetEntity(), "Text", "CAREFUL: EVERY HIT COUNTS", BodySize, TextOnPanel, true);
    manager.LevelUnplayable = &notice;
}

void BuildPauseScreen(Entity& canvas, GameManager& manager, LevelHud& display) {
    Entity& popup = MakePopup(canvas, N::PauseScreen, {680, 470}, "PAUSED");
    Entity& panel = *popup.FindChild("Panel");
    Body(panel, "SteeringCaption", "STEERING ON SCREEN", Top, {600, 32}, {0, -96});
    for (int i = 0; i < 3; ++i) {
        Button& b =
            MakeButton(panel, N::SteeringButton(i), kSteeringCaptions[i], ButtonStyle::Secondary,
                       Top, kResultButton, {static_cast<float>(i - 1) * kResultRowX, -140});
        OnTap(b, display, [i](LevelHud& h) { h.ChooseSteering(i); });
        display.steeringButtons.emplace_back(&b);
    }
    Text& tiltNote = Body(panel, "TiltNote", "", Top, {640, 28}, {0, -220});
    tiltNote.fontSize = SmallSize;
    tiltNote.SetEnabled(false);
    display.tiltNote = &tiltNote;
    // Keys and pad can be changed without leaving the level: the controls screen over this.
    Button& controls = MakeButton(panel, N::PauseControlsButton, "CONTROLS", ButtonStyle::Secondary,
                                  Top, {kResultButton.x + kResultRowX, ButtonHeight}, {0, -264});
    OnTap(controls, display, [](LevelHud& h) { h.ShowControls(true); });
    Button& menu = MakeButton(panel, N::PauseMenuButton, "MENU", ButtonStyle::Secondary, Bottom,
                              kResultButton, {-kResultRowX, Margin});
    OnTap(menu, manager, [](GameManager& m) { m.GotoMenu(); });
    Button& retry = MakeButton(panel, N::PauseRetryButton, "RETRY", ButtonStyle::Secondary, Bottom,
                               kResultButton, {0, Margin});
    OnTap(retry, manager, [](GameManager& m) { m.ResetLevel(); });
    Button& resume = MakeButton(panel, N::ResumeButton, "RESUME", ButtonStyle::Primary, Bottom,
                                kResultButton, {kResultRowX, Margin});
    OnTap(resume, display, [](LevelHud& h) { h.SetPaused(false); });
    popup.AddComponent<FocusOnShow>().target = &resume;
    display.pauseScreen = &popup;
}

// A result popup whose dim, panel and buttons all sit under its first child "Content": the
// game manager wires the failure's buttons as direct children of that first child.
struct ResultScreen {
    Entity& screen;
    Entity& content;
    Entity& panel;
};

ResultScreen MakeResultScreen(Entity& canvas, const std::string& name, const std::string& heading,
                              Color headingColor, LevelHud& display, bool withSummary) {
    constexpr Vector2 size{700, 320};
    Entity& screen = MakeScreen(canvas, name);
    Entity& content = canvas.GetScene()->CreateEntity("Content", &screen);
    Stretch(content);
    Entity& panel = MakePopupPanel(content, size, heading, headingColor);
    if (withSummary) {
        Text& summary =
            Body(panel, "Summary", "", Top, {size.x - 2 * Margin, 36}, {0, -96}, TextOnPanel);
        display.summaryTexts.emplace_back(&summary);
    }
    return {screen, content, panel};
}

// A button of a result screen's bottom row, placed on the panel but a child of `parent`.
Button& ResultButton(Entity& parent, const std::string& name, const std::string& caption,
                     ButtonStyle style, int column) {
    // Half the height of 320 set in MakeResultScreen, negative because the offset is taken from
    // the centre. A different panel height needs a matching value here.
    constexpr float panelBottom = -160;  // the panel's lower edge from the window's centre
    // Columns -1, 0 and 1 give x of -216, 0 and 216; the buttons stand one Margin above the
    // panel's lower edge.
    return MakeButton(
        parent, name, caption, style, Center, kResultButton,
        {static_cast<float>(column) * kResultRowX, panelBottom + Margin + ButtonHeight / 2});
}

void BuildFailedScreen(Entity& canvas, GameManager& manager, LevelHud& display) {
    ResultScreen r =
        MakeResultScreen(canvas, N::FailedScreen, "LEVEL FAILED", Danger, display, true);
    // The game manager says there why the level failed.
    manager.FailedReasonText =
        &Body(r.panel, "Hint", GameManager::kCollisionLimitReason, Top, {640, 32}, {0, -140});
    Button& menu = ResultButton(r.content, N::FailedMenuButton, "MENU", ButtonStyle::Secondary, -1);
    OnTap(menu, manager, [](GameManager& m) { m.GotoMenu(); });
    // The skip and the retry: the game manager adds their actions when the level fails.
    ResultButton(r.content, N::SkipButton, "SKIP", ButtonStyle::Secondary, 0);
    Button& retry = ResultButton(r.content, N::RetryButton, "RETRY", ButtonStyle::Primary, 1);
    r.screen.AddComponent<FocusOnShow>().target = &retry;  // Enter tries again
    r.screen.AddComponent<EffectOnShow>().clipName = SceneClips::Failure;
    manager.LevelFailedUi = &r.screen;
}

void BuildCompletedScreen(Entity& canvas, GameManager& manager, LevelHud& display,
                          const LevelScreenInfo& info) {
    ResultScreen r = MakeResultScreen(canvas, N::CompletedScreen,
                                      "LEVEL " + std::to_string(info.level + 1) + " COMPLETE",
                                      Success, display, true);
    Text& hint =
        Body(r.panel, "Hint", "Well driven. The next level is open.", Top, {640, 32}, {0, -140});
    // The stars stand on the panel's top edge; the hint line tells the record.
    RecordView& record = r.screen.AddComponent<RecordView>();
    record.line = &hint;
    record.stars = MakeStarRow(r.panel, "Stars", 52, Top, {0, 30});
    // The wallet, top right as in the menu, with what this run paid into it.
    Entity& wallet = MakePanel(r.screen, "Wallet", TopRight, {240, ButtonHeight}, {-Margin, -140});
    MakePicture(wallet, "Coin", "icons/Coin", Left, {44, 44}, {14, 0});
    record.walletText =
        &MakeLabel(wallet, "Money", "", ButtonSize, TextOnPanel, true, Align::Right);
    Place(record.walletText->GetEntity(), Right, {160, 56}, {-20, 0});
    record.rewardText = &MakeLabel(r.screen, "Reward", "", ButtonSize, Primary, true, Align::Right);
    Place(record.rewardText->GetEntity(), TopRight, {200, 40}, {-Margin - 20, -220});
    Button& menu =
        ResultButton(r.content, N::CompletedMenuButton, "MENU", ButtonStyle::Secondary, -1);
    OnTap(menu, manager, [](GameManager& m) { m.GotoMenu(); });
    if (info.promoAds) {
        Button& promo =
            ResultButton(r.content, "PromoAdButton", "MORE GAMES", ButtonStyle::Secondary, 0);
        OnTap(promo, manager, [](GameManager& m) { m.ShowPromoAd(); });
    }
    Button& next = ResultButton(r.content, N::NextButton, "NEXT", ButtonStyle::Primary, 1);
    OnTap(next, manager, [](GameManager& m) {
        m.NextLevel();
        // After the mode's last level the game-completed screen takes this one's place.
        if (m.GameCompletedUI && m.GameCompletedUI->ActiveSelf() && m.GameOverUi)
            m.GameOverUi->SetActive(false);
    });
    r.screen.AddComponent<FocusOnShow>().target = &next;  // Enter drives on
    r.screen.AddComponent<EffectOnShow>().clipName = SceneClips::Finish;
    // Over the panel, falling across the whole window; its own entity after the content,
    // so it is drawn on top (the first child stays "Content").
    Entity& confettiEntity = canvas.GetScene()->CreateEntity("Confetti", &r.screen);
    Stretch(confettiEntity);
    auto& confetti = confettiEntity.AddComponent<ParticleEffect>();
    confetti.style = ParticleStyle::Confetti;
    confetti.duration = 3.5f;
    confetti.playOnCreate = true;  // each time the screen is shown
    display.countingSummary = display.summaryTexts.back();
    manager.GameOverUi = &r.screen;
}

void BuildGameCompletedScreen(Entity& canvas, GameManager& manager, LevelHud& display,
                              const LevelScreenInfo& info) {
    ResultScreen r =
        MakeResultScreen(canvas, N::GameCompletedScreen, "MODE COMPLETE", Primary, display, false);
    Body(r.panel, "Text", "You drove every level of " + ModeName(info.mode) + ".", Top, {640, 36},
         {0, -100}, TextOnPanel);
    Body(r.panel, "Hint", "Pick another mode in the menu.", Top, {640, 32}, {0, -140});
    Button& menu =
        ResultButton(r.content, N::GameCompletedMenuButton, "MENU", ButtonStyle::Primary, 0);
    OnTap(menu, manager, [](GameManager& m) { m.GotoMenu(); });
    r.screen.AddComponent<FocusOnShow>().target = &menu;
    r.screen.AddComponent<EffectOnShow>().clipName = SceneClips::Finish;
    manager.GameCompletedUI = &r.screen;
}

// Over the completion screen: a new car can be chosen in the menu.
void BuildCarUnlockedNotice(Entity& canvas, GameManager& manager) {
    Entity& notice = MakeScreen(canvas, N::CarUnlockedNotice);
    Entity& panel = MakePanel(notice, "Panel", Top, {620, 120}, {0, -Margin}, true);
    MakePicture(panel, "Icon", "icons/Car", Left, {72, 72}, {20, 0}, Primary);
    Text& title =
        MakeLabel(panel, "Heading", "NEW CAR UNLOCKED", ButtonSize, Primary, true, Align::Left);
    Place(title.GetEntity(), TopLeft, {360, 40}, {108, -18});
    Text& body = MakeLabel(panel, "Text", "Choose it in the garage.", BodySize, TextMuted, false,
                           Align::Left);
    Place(body.GetEntity(), BottomLeft, {360, 36}, {108, 18});
    Button& ok = MakeButton(panel, "CarUnlockedOkButton", "OK", ButtonStyle::Primary, Right,
                            {112, ButtonHeight}, {-Margin, 0});
    OnTap(ok, [ref = Ref<Entity>(&notice)] {
        if (ref) ref->SetActive(false);
    });
    notice.AddComponent<EffectOnShow>().clipName = SceneClips::Unlock;
    manager.CarUnlockedNotification = &notice;
}

}  // namespace

LevelHud& BuildLevelScreens(Scene& scene, GameManager& manager, const LevelScreenInfo& info) {
    Entity& canvas = MakeCanvas(scene, "LevelCanvas", kLevelCanvasOrder);
    LevelHud& display = canvas.AddComponent<LevelHud>();
    canvas.AddComponent<LevelRecords>();
    display.manager = &manager;
    // In drawing order: what comes later lies on top.
    BuildHud(canvas, manager, display, info);
    BuildUnplayableNotice(canvas, manager);
    BuildFailedScreen(canvas, manager, display);
    BuildCompletedScreen(canvas, manager, display, info);
    BuildGameCompletedScreen(canvas, manager, display, info);
    BuildWhyScreen(canvas, manager, info.level, info.collisionLimit);
    BuildCarUnlockedNotice(canvas, manager);
    BuildPauseScreen(canvas, manager, display);
    display.controlsScreen = &BuildControlsScreen(canvas, [ref = Ref<LevelHud>(&display)] {
        if (ref) ref->ShowControls(false);
    });
    return display;
}

}  // namespace sd

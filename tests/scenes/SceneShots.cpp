// scene_shots: draws every screen of the game in the window and writes each to a PNG, so that a
// change of layout can be looked at screen by screen. Reaches each screen by tapping buttons
// by entity name, as the scenario tests do.
//
//   scene_shots [--size WxH] OUTDIR [SHOT...]     (under xvfb-run without a display)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/GameInput.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiOverlay.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/window/Window.h"

#include "common/Cli.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/PlayerSpawn.h"
#include "gameplay/RunRecorder.h"
#include "playthrough/MenuRoad.h"
#include "progress/BestRuns.h"
#include "progress/Levels.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/CarPaints.h"
#include "scenes/ControlPrefs.h"
#include "scenes/ControlsView.h"
#include "scenes/QualityChoice.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "scenes/WhyScreen.h"
#include "support/SceneSteps.h"
#include "support/ScriptedRuns.h"

namespace {

using namespace sd;
namespace N = ScreenNames;
using sd::testing::Fail;
using sd::testing::Finish;
using sd::testing::ToLevel;

// Draws the wanted screens of the game one after another, each into its own PNG. Run checks the
// command line first, then passes each wanted Shot to TakeShot, which sets up a new preference
// store, engine and renderer, loads the menu, lets the shot's reach steer to its screen, steps the
// settle time and asks for a screenshot of the next frame. The shots share the window and
// process-wide state such as the current preference store. A reach that cannot get to its screen
// throws; Run counts that shot as failed and goes on with the next.
struct Shot {
    const char* name;
    bool returning;  // a registered player (else the first start)
    std::function<void(Engine&)> reach;
    // Added to whatever reach has stepped itself: "registration" steps 1 s and keeps this default,
    // so its picture comes about 1.5 s after the menu has opened.
    float settle = 0.5f;  // seconds after reaching it: the screen has faded in
};

// Clicks the Button component itself, without a pointer position. A missing entity, an entity
// without a Button and a refused click all throw, which ends this shot alone. The frame stepped
// afterwards lets the click take effect before the next tap looks for its button.
void Tap(Engine& engine, const std::string& name) {
    Entity* e = engine.FindEntity(name);
    Button* b = e ? e->GetComponent<Button>() : nullptr;
    if (!b || !b->Click()) throw std::runtime_error("cannot tap '" + name + "'");
    engine.StepFrame();
}

// A returning player's menu opens with the daily reward popup on top, so the reach functions that
// go on through the menu call this first.
void Claim(Engine& engine) { Tap(engine, N::ClaimDailyRewardButton); }

// Claims the reward itself, so callers start from the freshly opened menu.
void ToCars(Engine& engine) {
    Claim(engine);
    OpenCarSelection(engine, HeadlessFrames(engine), 0, 0);
}

// Gas held on the keyboard for a while, then let go.
void HoldGas(Engine& engine, float seconds) {
    // Zeroed first, so the event fields not set here hold no leftover values.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_UP;
    GameInput::Get().HandleEvent(key);
    engine.StepSeconds(seconds);
    // The scancode stays from the press, so the same key is let go. Without the release the gas
    // would still be down while the caller steps on, and the car in "ghost" would not coast.
    key.type = SDL_KEYUP;
    GameInput::Get().HandleEvent(key);
}

// The view is stored before the level is entered, so the level starts with it. With 2.5 s of gas
// and the table's settle of 0.1 s, the picture comes about 2.6 s after the gas goes down.
void DriveWithView(Engine& engine, int view) {
    ControlPrefs::SetCameraView(view);
    ToLevel(engine, 5);
    HoldGas(engine, 2.5f);
}

// A real run into the walls on SKILLED, failed at the limit, then WHY?
void WhyOfAWallRun(Engine& e) {
    // The 2 stored here and the 2 given to WallToWallRun belong together, as do the level 0 of the
    // scripted run, of its hash and of ToLevel. Change them together, or the recorded inputs are
    // replayed in a different run from the one they were made for.
    PrefStore::SetInt(PrefKeysManager::MODE_KEY, 2);
    // Set before the level is entered, because it applies to the next run to start.
    RunRecorder::SetNextReplay(e, std::make_shared<InputLog>(sd::testing::WallToWallRun(
                                      2, 0, RunRecorder::HashOfLevel(0))));
    ToLevel(e, 0);
    // Waits for the failure for at most 3600 frames. If the screen has not come by then, the tap
    // on WHY? below finds no button and throws, so the shot fails instead of hanging.
    for (int i = 0; i < 3600 && !e.FindEntity(N::FailedScreen); ++i) e.StepFrame();
    e.StepSeconds(0.5f);
    Tap(e, N::WhyButton);
}

// The table is built on the first call and kept. A name here is both the word on the command line
// and the PNG's file name, so it must be unique: a second entry of the same name would overwrite
// the first one's picture. Table order is drawing order, but no entry may count on an earlier one,
// since each starts from a new engine and store.
const std::vector<Shot>& Shots() {
    static const std::vector<Shot> shots = {
        {"main", true, [](Engine& e) { Claim(e); }},
        {"main_keys", true,
         [](Engine& e) {
             Claim(e);
             e.StepSeconds(0.5f);
             // Selected after the half second, when the claimed popup has had time to go.
             UiNavigation::Select(e.FindEntity(N::SettingsButton)->GetComponent<Button>());
         }},
        {"main_play_keys", true,
         [](Engine& e) {
             Claim(e);
             e.StepSeconds(0.5f);
             UiNavigation::Select(e.FindEntity(N::PlayButton)->GetComponent<Button>());
         }},
        {"daily_reward_keys", true,
         [](Engine& e) {
             e.StepSeconds(0.5f);
             UiNavigation::Select(e.FindEntity(N::ClaimDailyRewardButton)->GetComponent<Button>());
         }},
        {"exit", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::QuitButton);
         }},
        {"registration", false, [](Engine& e) { e.StepSeconds(1); }},
        {"registration_helmet_keys", false,
         [](Engine& e) {
             // A helmet chosen with the arrows: the ring on a round picture.
             e.StepSeconds(1);
             UiNavigation::Select(e.FindEntity(N::AvatarButton(2))->GetComponent<Button>());
         }},
        {"registration_keys", false,
         [](Engine& e) {
             e.StepSeconds(1);
             UiNavigation::Select(e.FindEntity(N::NameInput)->GetComponent<InputField>());
             e.StepFrame();
             Tap(e, N::LetterKey('A'));
             Tap(e, N::LetterKey('D'));
         }},
        {"starting_reward", false,
         [](Engine& e) {
             e.StepSeconds(1);
             e.FindEntity(N::NameInput)->GetComponent<InputField>()->Type("Ada");
             Tap(e, N::RegisterButton);
             e.StepSeconds(1);
         }},
        {"daily_reward", true, [](Engine& e) { e.StepSeconds(0.5f); }},
        {"modes", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::PlayButton);
         }},
        {"levels", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::PlayButton);
             Tap(e, N::ModeButton(0));
             Tap(e, N::LevelButton(0));
         }},
        {"levels_progress", true,
         [](Engine& e) {
             // Twelve levels driven: open tiles, the ad badge further on, one chosen.
             for (int level = 0; level <= 12; ++level)
                 PrefStore::SetBool(Levels::LevelLockKey(level, 0), false);
             // Their records: one to three stars and the best times.
             for (int level = 0; level < 12; ++level)
                 BestRuns::Offer(0, level, level % 5 * 2, (14 + level * 2) * 100 + 37 * level, 12,
                                 ParTimes::For(level), "");
             // Matches the twelve records above, levels 0 to 11; level 12 is unlocked but has
             // none. The records differ by formula: level 7 gets 7 % 5 * 2 = 4 hits and a time of
             // (14 + 14) * 100 + 37 * 7 = 3059.
             PrefStore::SetInt(PrefKeysManager::ALL_LEVELS_KEY, 12);
             Claim(e);
             Tap(e, N::PlayButton);
             Tap(e, N::ModeButton(0));
             Tap(e, N::LevelButton(5));
         }},
        {"ad_notice", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::PlayButton);
             Tap(e, N::ModeButton(0));
             // Looked up from one tile, since the bare name of the badge would not say which
             // level's is meant. Tiles count from 0, so LevelButton(1) is level 2.
             Entity* ad = e.FindEntity(N::LevelButton(1))->FindChild("Lock/AdButton");
             if (!ad || !ad->GetComponent<Button>()->Click())
                 throw std::runtime_error("cannot tap the ad button of level 2");
             e.StepFrame();
         },
         0.1f},
        {"levels_keys", true,
         [](Engine& e) {
             // A player on arrows: the selection ring on a tile, moved there from the first.
             Claim(e);
             Tap(e, N::PlayButton);
             Tap(e, N::ModeButton(0));
             e.StepSeconds(0.5f);
             UiNavigation::Select(e.FindEntity(N::LevelButton(0))->GetComponent<Button>());
             UiNavigation::Move(NavigateDirection::Down);
             UiNavigation::Move(NavigateDirection::Right);
         }},
        {"cars", true, [](Engine& e) { ToCars(e); }},
        {"cars_paint", true,
         [](Engine& e) {
             // A paint bought, another tried on: the price and BUY show.
             CarPaints::Buy(0, 2);
             // The paint was bought before this opens the car screen, so the screen finds it
             // already owned.
             ToCars(e);
             for (int i = 0; i < 5; ++i) Tap(e, "PaintButton");
         }},
        {"car_locked", true,
         [](Engine& e) {
             ToCars(e);
             Tap(e, N::NextCarButton);
         }},
        {"settings", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::SettingsButton);
         }},
        {"settings_tilt", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::SettingsButton);
             Tap(e, N::ControlButton(2));
         }},
        {"controls", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::SettingsButton);
             Tap(e, N::ControlsButton);
         }},
        {"steering_feel", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::SettingsButton);
             Tap(e, N::SteeringFeelButton);
         }},
        {"graphics", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::SettingsButton);
             Tap(e, N::GraphicsButton);
         }},
        {"controls_conflict", true,
         [](Engine& e) {
             Claim(e);
             Tap(e, N::SettingsButton);
             Tap(e, N::ControlsButton);
             // Steer left on D: steer right loses it and is marked; then a slot waits.
             e.FindFirst<ControlsView>()->BindKey(InputAction::SteerLeft, 1, SDL_SCANCODE_D);
             Tap(e, N::ControlsSlot(static_cast<int>(InputAction::Pause), 1));
         }},
        {"loading", true,
         [](Engine& e) {
             ToCars(e);
             // The 0.1 s settle below keeps the picture close to this tap: the loading screen
             // gives way to the level, and a longer wait could show the level instead.
             Tap(e, N::CarStartButton);
         },
         0.1f},
        {"hud", true, [](Engine& e) { ToLevel(e, 5); }},
        // The steer buttons, the left one and the gas held by the keys: both drawn pressed.
        {"hud_buttons", true,
         [](Engine& e) {
             ToLevel(e, 5);
             Tap(e, N::PauseButton);
             Tap(e, N::SteeringButton(1));
             Tap(e, N::ResumeButton);
             // Only key presses are sent, with no release as in HoldGas, so both keys are still
             // held when the picture is taken 0.3 s later.
             for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_UP}) {
                 SDL_Event down{};
                 down.type = SDL_KEYDOWN;
                 down.key.keysym.scancode = key;
                 GameInput::Get().HandleEvent(down);
             }
         },
         0.3f},
        {"pause", true,
         [](Engine& e) {
             ToLevel(e, 5);
             Tap(e, N::PauseButton);
         }},
        {"pause_controls", true,
         [](Engine& e) {
             ToLevel(e, 5);
             Tap(e, N::PauseButton);
             Tap(e, N::PauseControlsButton);
         }},
        // The three chase views on the same road, after a few seconds of driving.
        {"camera_near", true, [](Engine& e) { DriveWithView(e, 0); }, 0.1f},
        {"camera_normal", true, [](Engine& e) { DriveWithView(e, 1); }, 0.1f},
        {"camera_far", true, [](Engine& e) { DriveWithView(e, 2); }, 0.1f},
        {"pause_tilt", true,
         [](Engine& e) {
             ToLevel(e, 5);
             Tap(e, N::PauseButton);
             Tap(e, N::SteeringButton(2));
         }},
        {"hit", true,
         [](Engine& e) {
             ToLevel(e, 5);
             // The level first runs for the damage delay, so that the hits reported below come
             // after it.
             e.StepSeconds(GameManager::kDamageDelay);
             GameManager* m = e.FindFirst<GameManager>();
             // Three hits are reported straight to the GameManager within one frame, with an empty
             // collision, so no crash has to be driven.
             for (int i = 0; i < 3; ++i) m->OnPlayerCollision(CollisionInfo{});
         }},
        {"failed", true, [](Engine& e) { Fail(e); }},
        {"why", true, WhyOfAWallRun},
        // NEWBIE's twelve hits: the longest list.
        {"why_newbie", true,
         [](Engine& e) {
             Fail(e);
             Tap(e, N::WhyButton);
         }},
        {"ghost", true,
         [](Engine& e) {
             // The autopilot's run of level 1 is the best; then the player floors it.
             ToLevel(e, 0);
             // The player's own input is switched off so that it does not steer the same car as
             // the Autopilot added next.
             for (PlayerVehicleInput* p : e.FindAll<PlayerVehicleInput>()) p->SetEnabled(false);
             e.CreateEntity("Autopilot").AddComponent<Autopilot>();
             // Bounded to 3600 frames, so a run that does not complete cannot hang the tool.
             for (int i = 0; i < 3600 && !e.FindEntity(N::CompletedScreen); ++i) e.StepFrame();
             ToLevel(e, 0);
             HoldGas(e, 1.0f);
             // Together with the second of gas and the default settle, the picture is taken about
             // 1.0 + 2.8 + 0.5 = 4.3 s after the gas went down.
             e.StepSeconds(2.8f);  // then coasts: the best run drives on ahead
         }},
        {"why_replay", true,
         [](Engine& e) {
             // The last five seconds again, from the failure's WHY?.
             WhyOfAWallRun(e);
             Tap(e, N::WhyReplayButton);
             // Steps until the replay is 120 steps past the point it is watched from: with
             // watchFrom at 600 it stops at step 720. FindLive is asked anew before each frame and
             // tested for null first, so a recorder that goes away ends the wait, and 3600 frames
             // bound it in any case.
             for (int i = 0;
                  i < 3600 && RunRecorder::FindLive() &&
                  RunRecorder::FindLive()->step < RunRecorder::FindLive()->watchFrom + 120;
                  ++i)
                 e.StepFrame();
         }},
        {"completed", true, [](Engine& e) { Finish(e, 3); }},
        {"completed_record", true,
         [](Engine& e) {
             // A slower run with two hits was the best: this one beats it.
             BestRuns::Offer(0, 3, 2, 2515, 12, ParTimes::For(3), "");
             // The older record was offered before this, so the run has something to beat when it
             // ends.
             Finish(e, 3);
         }},
        {"car_unlocked", true,
         [](Engine& e) {
             // Nine levels stand as done, and level 9, counted from 0, is the tenth: finishing it
             // is new progress rather than a repeat.
             PrefStore::SetInt(PrefKeysManager::ALL_LEVELS_KEY, 9);
             Finish(e, 9);
         }},
        {"game_completed", true,
         [](Engine& e) {
             Finish(e, 49);
             // After level 49, Next leads to the game-completed screen instead of a further level.
             Tap(e, N::NextButton);
         }},
    };
    return shots;
}

// Returns whether the renderer reported the PNG as written; exceptions from reach pass through to
// Run. Everything but the window is built anew, so one shot's progress and settings do not show in
// the next.
bool TakeShot(Window& window, const Shot& shot, const std::filesystem::path& file) {
    // Must come before the engine loads the menu, which shows what the store says about the
    // player. Being in memory, it leaves a player's saved preferences alone.
    PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory());
    if (shot.returning) {
        // The stored name makes the player a registered one, and the time stamp of 1 lies so far
        // back that the daily reward is due when the menu opens.
        PrefStore::SetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "Ada");
        PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, 1);
    }
    Engine engine;
    // The overlay uses the renderer and the renderer uses the window, so they are declared in that
    // order; at the end of the function they are destroyed in reverse.
    GlRenderer renderer(window);
    UiOverlay overlay(renderer, Theme::InterfaceStyle());
    engine.SetBuildList(GameBuildList());
    engine.LoadSceneNow(kMenuScene);
    engine.StepFrames(2);
    shot.reach(engine);
    engine.StepSeconds(shot.settle);
    // These two stand if the callback below does not run: the shot then counts as failed and the
    // printed line says why.
    bool ok = false;
    std::string message = "no frame was drawn";
    // This only places the request; the frame stepped below is the one to be captured. The
    // callback writes to this function's locals, so that frame has to run before they go out of
    // scope.
    renderer.RequestScreenshot(file.string(), [&](bool done, const std::string& m) {
        ok = done;
        message = m;
    });
    engine.StepFrame();
    std::printf("%s: %s\n", shot.name, message.c_str());
    return ok;
}

// The shot names come from the table itself, so the help text follows when an entry is added or
// renamed.
std::string Usage(const std::string& program) {
    std::string text = "usage: " + program +
                       " [--size WxH] OUTDIR [SHOT...]\n"
                       "Draws the game's screens in a window of WxH (default 1280x720) and writes\n"
                       "OUTDIR/SHOT.png for each shot named (all when none is). Shots:";
    for (const Shot& shot : Shots()) text += std::string(" ") + shot.name;
    return text + "\n";
}

// Returns the exit code: ExitOk only when no wanted shot failed. Bad usage is thrown as
// cli::UsageError, and it is all found before a folder or window is created.
int Run(const std::string& program, const std::vector<std::string>& words) {
    // An option where the folder belongs is a slip, not a folder to create: bad usage.
    const cli::Arguments a = cli::Parse(words, {{"--size", 1, "WIDTHxHEIGHT"}}, true);
    // Answered before the other checks, so help works without an OUTDIR.
    if (a.Help()) {
        std::fputs(Usage(program).c_str(), stdout);
        return cli::ExitOk;
    }
    WindowSettings size;
    if (auto v = a.Value("--size")) {
        char end = 0;
        // The trailing %c catches leftovers, so only a result of exactly 2 is accepted: "1024x768"
        // gives 2, "1024x768p" gives 3 and "1024" gives 1. Either side below 64 is refused too.
        if (std::sscanf(v->c_str(), "%dx%d%c", &size.width, &size.height, &end) != 2 ||
            size.width < 64 || size.height < 64)
            throw cli::UsageError("--size needs WIDTHxHEIGHT, e.g. 1024x768");
    }
    if (a.Positional().empty()) throw cli::UsageError("an OUTDIR is needed");
    // The first word is the folder and the rest are shot names; an empty list means the whole
    // table.
    const std::vector<std::string> wanted(a.Positional().begin() + 1, a.Positional().end());
    for (const std::string& name : wanted) {
        bool known = false;
        // Names are checked before any drawing, so a typo in the last one does not come to light
        // after minutes of work.
        for (const Shot& shot : Shots()) known = known || shot.name == name;
        if (!known) throw cli::UsageError("unknown shot '" + name + "'");
    }
    const std::filesystem::path out = a.Positional()[0];
    std::filesystem::create_directories(out);
    Log::SetStderrEnabled(false);
    // The same picture on every machine: the richest preset, no first-start measurement.
    QualityChoice::ForceForRun(kQualityPresets[kQualityPresetCount - 1]);
    Window window(size);
    int failed = 0;
    // Goes through the table, not through the words, so shots are drawn in table order and a name
    // given twice is drawn once.
    for (const Shot& shot : Shots()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shot.name) == wanted.end())
            continue;
        // Caught for each shot, so a screen that cannot be reached costs its own picture and the
        // later ones are still drawn.
        try {
            if (!TakeShot(window, shot, out / (std::string(shot.name) + ".png"))) ++failed;
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "%s: %s\n", shot.name, ex.what());
            ++failed;
        }
    }
    // Lets go of the last shot's store, which is still the current one.
    PreferenceStore::SetCurrent(nullptr);
    return failed == 0 ? cli::ExitOk : cli::ExitError;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = cli::ProgramName(argv[0], "scene_shots");
    // Run's exceptions, such as UsageError, are left to Guard, which supplies the exit code.
    return cli::Guard(program, std::cerr, [&] { return Run(program, cli::Words(argc, argv)); });
}

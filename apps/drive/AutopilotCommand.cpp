/*
 * Plays one level under the autopilot, from command line to exit code. ReadCommandLine hands the
 * parsed words to Read, which fills an Options; then the preferences are opened, the level and car
 * are checked, and only after that are the engine and the window created. The menu walk and the
 * autopilot both advance the game through the same step closure, which counts level frames, asks
 * for the screenshot and says when to stop. The flags the closures share decide afterwards which
 * ending is reported.
 */
#include "drive/AutopilotCommand.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualityPresets.h"

#include "common/Cli.h"
#include "drive/AutopilotPlay.h"
#include "drive/ProgressLocks.h"
#include "drive/WindowRun.h"
#include "playthrough/MenuRoad.h"
#include "scenes/BuildList.h"
#include "scenes/LevelScene.h"
#include "scenes/QualityChoice.h"

namespace sd::drive {

namespace {

// WithProgram fills in "{prog}" when the help is needed. The ranges and option pairings described
// here are enforced in Read, and the option names are listed again in RunAutopilotCommand, so the
// three have to change together.
constexpr const char* kUsage =
    "usage: {prog} --autopilot --mode M --level N [--car C] [--unlock-all] [options]\n"
    "\n"
    "Plays one level with the autopilot, in the window unless --headless: goes through the\n"
    "menu (mode, level, car, start) as a player would, drives the level, shows the completion\n"
    "or failure screen and prints\n"
    "  completed collisions=N seconds=T    or    failed collisions=N seconds=T\n"
    "(N counted collisions, T game seconds from the level's start to its end).\n"
    "Exit 0 completed, 1 failed or an error, 2 bad usage.\n"
    "\n"
    "options:\n"
    "  --mode M        0 NEWBIE, 1 TALENTED, 2 SKILLED\n"
    "  --level N       level of the mode, from 0\n"
    "  --car C         car index of the car selection (default: the stored car)\n"
    "  --unlock-all    open the mode, level and car in the preference file first; without it\n"
    "                  a level or car that progress has not unlocked is an error\n"
    "  --headless      no window: run as fast as the machine allows\n"
    "  --screenshot FILE\n"
    "                  write a PNG of the window at the end of the level (the completion\n"
    "                  or failure screen); the run steps fixed frames as fast as it can\n"
    "  --frames N      with --screenshot: take it at the Nth frame of the level scene\n"
    "                  instead (the chase camera on the road) and end the run there;\n"
    "                  with --frame-report: end the run at that frame\n"
    "  --quality Q     draw with the preset Q (low, medium, high); not stored\n"
    "  --frame-report  print at exit \"frames=N median_ms=X p95_ms=Y worst_ms=Z quality=Q\"\n"
    "                  over the level scene's frames after its first second, then one\n"
    "                  \"scene=NAME frames=...\" line per scene shown, and a \"loading frames=...\n"
    "                  total_ms=T\" line over the frames the loading screen shows, from the\n"
    "                  start tap to the level on screen with the car on the road\n"
    "  --prefs PATH    preference file (default: $SD_PREFS, else\n"
    "                  $XDG_DATA_HOME/steady-drive/prefs.sqlite)\n"
    "  --seed N        seed of the shared random generator (repeatable runs)\n"
    "  --record FILE   write the run's input log to FILE ({prog} --replay FILE plays it)\n"
    "  --help          show this help and exit\n";

// Values as Read has checked them. An empty optional or string means the option was not given,
// which works for the strings because Read refuses empty ones; car uses -1 for the stored car.
struct Options {
    std::optional<int> mode, level;
    int car = -1;
    bool unlockAll = false;
    bool headless = false;
    bool frameReport = false;
    std::string prefsPath;
    std::optional<uint32_t> seed;
    std::string screenshot;           // PNG of the window; empty: none
    std::optional<long long> frames;  // frames of the level scene before the shot
    std::string record;               // input log written at the end; empty: none
};

// Checks each value by itself first and the combinations last. Limits that depend on the game's
// data, such as the number of levels and cars, are left to RunAutopilotCommand.
Options Read(const cli::Arguments& a) {
    Options o;
    o.headless = a.Has("--headless");
    o.frameReport = a.Has("--frame-report");
    o.unlockAll = a.Has("--unlock-all");
    if (auto v = a.Value("--quality")) {
        const auto preset = FindQualityPreset(*v);
        if (!preset) throw cli::UsageError("--quality needs low, medium or high");
        // Takes effect at once instead of going through Options; the capture default further down
        // asks Forced() to see whether this happened.
        QualityChoice::ForceForRun(*preset);
    }
    if (auto v = a.Value("--mode")) o.mode = ParseModeOption(*v);
    if (auto v = a.Value("--level")) {
        o.level = cli::ParseWholeOrThrow<int>(*v, "--level");
        if (*o.level < 0) throw cli::UsageError("--level must be 0 or more");
    }
    if (auto v = a.Value("--car")) {
        o.car = cli::ParseWholeOrThrow<int>(*v, "--car");
        if (o.car < 0) throw cli::UsageError("--car must be 0 or more");
    }
    if (auto v = a.Value("--prefs")) {
        o.prefsPath = *v;
        if (o.prefsPath.empty()) throw cli::UsageError("--prefs needs a path");
    }
    if (auto v = a.Value("--seed")) o.seed = cli::ParseWholeOrThrow<uint32_t>(*v, "--seed");
    if (auto v = a.Value("--screenshot")) {
        o.screenshot = *v;
        if (o.screenshot.empty()) throw cli::UsageError("--screenshot needs a file name");
    }
    if (auto v = a.Value("--record")) {
        o.record = *v;
        if (o.record.empty()) throw cli::UsageError("--record needs a file name");
    }
    if (auto v = a.Value("--frames")) {
        o.frames = cli::ParseWholeOrThrow<long long>(*v, "--frames");
        if (*o.frames < 1) throw cli::UsageError("--frames needs a whole number of 1 or more");
    }
    if (!o.mode || !o.level) throw cli::UsageError("--autopilot needs --mode M and --level N");
    // These two checks and the next one together mean that a screenshot, a frame report or
    // --frames implies a window. The step closure and askShot rely on that when they use window.
    if (o.headless && !o.screenshot.empty())
        throw cli::UsageError("--screenshot needs the window, not --headless");
    if (o.headless && o.frameReport)
        throw cli::UsageError("--frame-report needs the window, not --headless");
    if (o.frames && o.screenshot.empty() && !o.frameReport)
        throw cli::UsageError("--frames needs --screenshot FILE or --frame-report");
    return o;
}

}  // namespace

int ParseModeOption(std::string_view text) {
    const int mode = cli::ParseWholeOrThrow<int>(text, "--mode");
    if (mode < 0 || mode > 2) throw cli::UsageError("--mode must be 0, 1 or 2");
    return mode;
}

// Returns 0 for a completed level, for help and for a run ended at the frame asked for; 2 for bad
// usage; 1 for a failed level or an error.
int RunAutopilotCommand(const std::string& program, std::span<const std::string> words) {
    Options o;
    const auto ended = cli::ReadCommandLine(
        program, cli::WithProgram(kUsage, program), words,
        {{"--autopilot"},
         {"--headless"},
         {"--frame-report"},
         {"--unlock-all"},
         {"--quality", 1},
         {"--mode", 1},
         {"--level", 1},
         {"--car", 1},
         {"--prefs", 1},
         {"--seed", 1},
         {"--screenshot", 1},
         {"--record", 1},
         {"--frames", 1}},
        [&](const cli::Arguments& a) {
            o = Read(a);
            return true;
        },
        program + " --autopilot");
    // Holds 0 after --help or 2 after bad usage; it is empty only when Read filled o without
    // throwing, so mode and level are set from here on.
    if (ended) return *ended;

    try {
        // Comes first because the unlocking and the lock check below are about stored progress,
        // which --prefs may have pointed at another file.
        PreferenceStore::SetCurrent(PreferenceStore::OpenDefaultForGame(o.prefsPath));
        // Seeded before the engine exists, so that nothing the run draws from the generator comes
        // ahead of the seed.
        if (o.seed) Random::Seed(*o.seed);
        const Levels& levels = *LevelSceneAssets::Get().levels;
        // Levels count from 0, so with 10 levels per mode 9 is the last one accepted and 10 is
        // refused.
        if (*o.level >= levels.LevelsPerMode) {
            std::fprintf(stderr, "%s: level %d does not exist: a mode has levels 0 to %d\n",
                         program.c_str(), *o.level, levels.LevelsPerMode - 1);
            return cli::ExitError;
        }
        // The cast to int matters: compared with an unsigned size, -1 would turn into a huge
        // number and the stored car would be refused as missing.
        if (o.car >= static_cast<int>(levels.CarsTemplates.size())) {
            std::fprintf(stderr, "%s: car %d does not exist: the cars are 0 to %d\n",
                         program.c_str(), o.car, static_cast<int>(levels.CarsTemplates.size()) - 1);
            return cli::ExitError;
        }
        // Either the progress is opened or the lock check has to pass; a locked level ends the run
        // here, before an engine or window is created.
        if (o.unlockAll) {
            UnlockForPlay(levels, *o.mode, *o.level, o.car);
        } else if (std::string why = LockedReason(levels, *o.mode, *o.level, o.car); !why.empty()) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
            return cli::ExitError;
        }
        QuietLog quiet;
        Engine engine;
        engine.SetBuildList(GameBuildList());
        // Declared after engine so that it is destroyed first; the session was opened on that
        // engine.
        std::unique_ptr<WindowSession> window;
        if (!o.headless) {
            window = WindowSession::Open(engine);
            if (!window) return cli::ExitError;
        }
        // A capture steps fixed frames: the same seed gives the same picture, and it does not
        // wait for the display.
        const bool capture = !o.screenshot.empty();
        // A capture without --quality uses the last preset of the table, so the picture does not
        // depend on the stored quality choice.
        if (capture && !QualityChoice::Forced())
            QualityChoice::ForceForRun(kQualityPresets[kQualityPresetCount - 1]);
        // shotAsked means the request was made, shotWritten that the renderer reported success.
        // Until the renderer answers, shotMessage holds the text to print if no frame gets drawn.
        bool shotAsked = false, shotWritten = false, quit = false;
        std::string shotMessage = "no frame was drawn";
        long long levelFrames = 0;
        auto askShot = [&] {
            shotAsked = true;
            // The callback writes to locals of this function by reference, so it must not run
            // after they are gone.
            window->Renderer().RequestScreenshot(o.screenshot, [&](bool ok, const std::string& m) {
                shotWritten = ok;
                shotMessage = m;
            });
        };
        // Advances the game by one frame and returns false to end the run. Without a window it
        // never stops the run itself.
        auto step = [&] {
            if (!window) {
                engine.StepFrame();
                return true;
            }
            // Counted before the frame is stepped, and only while the level scene is active, so
            // menu and loading frames do not count towards --frames.
            if (engine.ActiveSceneIndex() == kLevelScene) ++levelFrames;
            // The request goes in ahead of the step that draws the frame. With --frames 3 the
            // third level frame raises the count to 3, the shot is asked for, that frame is drawn
            // and step returns false. shotAsked prevents a second request while the count stays at
            // 3.
            if (o.frames && capture && !shotAsked && levelFrames == *o.frames) askShot();
            if (!window->Step(capture)) quit = true;
            // Ends the run at the shot (or the frames to report): the rest of the level is not
            // needed.
            const bool framesDone = o.frames && (capture ? shotAsked : levelFrames >= *o.frames);
            return !quit && !framesDone;
        };
        // The frame report is printed only with --frame-report, but stdout is flushed either way.
        auto report = [&] {
            if (o.frameReport && window)
                std::fputs(window->FrameReport(kLevelSceneName).c_str(), stdout);
            std::fflush(stdout);
        };
        // Walks the menu with the same step as the drive, so closing the window is noticed there
        // too.
        EnterLevelThroughMenu(engine, step, *o.mode, *o.level, o.car);
        const LevelOutcome outcome = PlayLevelWithAutopilot(engine, step);
        // Handled before the endings below, which assume that a level was played.
        if (outcome.kind == LevelOutcome::Kind::NotBuilt) {
            std::fprintf(stderr, "%s: level %d of mode %d cannot be played: %s\n", program.c_str(),
                         *o.level, *o.mode, outcome.error.c_str());
            return cli::ExitError;
        }
        // The run stopped at the frame asked for, before the level ended.
        if (o.frames && !quit && outcome.kind == LevelOutcome::Kind::TimedOut &&
            (shotAsked || !capture)) {
            // The file is the purpose of such a run, so a failed write is an error even though the
            // frame was reached.
            if (capture && !shotWritten) {
                std::fprintf(stderr, "%s: %s\n", program.c_str(), shotMessage.c_str());
                return cli::ExitError;
            }
            if (capture) std::printf("%s\n", shotMessage.c_str());
            report();
            return cli::ExitOk;
        }
        // Reached without --frames, or when the level was over before frame N; with --frames 5000
        // and a level of 3000 frames the shot shows the end screen.
        if (capture && !quit) {
            // The level ended first: one more drawn frame shows the screen that ended it.
            if (!shotAsked) {
                askShot();
                window->Step(true);
            }
            if (!shotWritten) {
                std::fprintf(stderr, "%s: %s\n", program.c_str(), shotMessage.c_str());
                return cli::ExitError;
            }
        }
        // Tested before the outcome is printed, so a closed window never gives a completed or
        // failed line.
        if (quit) {
            std::fprintf(stderr, "%s: the window was closed before the level ended\n",
                         program.c_str());
            return cli::ExitError;
        }
        // A remark from the autopilot is only logged; the exit code still follows outcome.kind.
        if (!outcome.error.empty()) Log::Warning("autopilot: " + outcome.error);
        if (!o.record.empty()) {
            // A requested log that does not exist is thrown as an error, so the run cannot end
            // with 0 and no file.
            if (!outcome.log) throw std::runtime_error("the level scene recorded no input log");
            outcome.log->Save(o.record);
        }
        std::printf("%s\n", OutcomeLine(outcome).c_str());
        if (capture) std::printf("%s\n", shotMessage.c_str());
        report();
        // A failed level is a normal result with its line on stdout, yet it exits with 1, so
        // scripts can test the code alone.
        return outcome.kind == LevelOutcome::Kind::Completed ? cli::ExitOk : cli::ExitError;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), ex.what());
        return cli::ExitError;
    }
}

}  // namespace sd::drive

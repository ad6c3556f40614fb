/*
 * Plays a recorded input log through the level scene again and checks that it ends as the
 * recording did. The command reads its options, loads the log and refuses a mismatched one before
 * an engine is made. ReplayLog then sets up a store, an engine and perhaps a window, plays the
 * level and compares the outcome line and the car's end pose. The command turns that result into
 * printed lines and an exit code.
 */
#include "drive/ReplayCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>

#include "platform/app/AppServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/window/Window.h"

#include "common/Cli.h"
#include "drive/AutopilotCommand.h"
#include "drive/AutopilotPlay.h"
#include "drive/ThrowawayStore.h"
#include "drive/WindowRun.h"
#include "gameplay/RunRecorder.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"

namespace sd::drive {

namespace {

constexpr const char* kUsage =
    "usage: {prog} --replay FILE [--headless] [--explain]\n"
    "\n"
    "Plays an input log (written by --autopilot --record FILE, or kept as a best run) back\n"
    "through the level scene, step for step, and prints the line the run printed:\n"
    "  completed collisions=N seconds=T    or    failed collisions=N seconds=T\n"
    "A log recorded by another version of the game, or on a level whose line has changed, is\n"
    "refused (exit 1), as is a replay that ends otherwise than its recording did. The player's\n"
    "own progress is never touched: the replay plays in a throwaway preference store.\n"
    "Exit 0 completed, 1 failed or an error, 2 bad usage.\n"
    "\n"
    "options:\n"
    "  --headless      no window: as fast as the machine allows\n"
    "  --explain       also print one line per counted collision: its number, the time, the\n"
    "                  speed and what was hit\n"
    "  --help          show this help and exit\n"
    "\n"
    "in the window: Space pauses and resumes, 1 plays at normal speed, 4 at four times\n";

struct Options {
    std::string file;
    bool headless = false;
    bool explain = false;
};

// Runs inside the ReadCommandLine callback. A missing file and an empty one both end up as the
// empty string, so one check refuses both.
Options Read(const cli::Arguments& a) {
    Options o;
    o.file = a.Value("--replay").value_or("");
    if (o.file.empty()) throw cli::UsageError("--replay needs a file");
    o.headless = a.Has("--headless");
    o.explain = a.Has("--explain");
    return o;
}

// The car's end pose in the replay against the recording's: metres and the rotation's
// quaternion parts. Exact is what a deterministic run gives.
double PoseDifference(const InputLog& recorded, const LevelOutcome& replayed) {
    // Without both poses there is nothing to compare, and 0 passes as no difference.
    if (!recorded.hasPose || !replayed.hasPose) return 0;
    const Vector3 d = replayed.position - recorded.position;
    const Quaternion a = recorded.rotation, b = replayed.rotation;
    const double turn =
        std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w);
    // The larger of the two counts, not their sum: 0.02 metres off with quaternion parts 0.05
    // apart gives 0.05.
    return std::max<double>(d.Magnitude(), turn);
}

}  // namespace

// The order of the locals matters: they are destroyed in reverse, so the window goes before the
// engine it refers to, and the player's store comes back only after both are gone.
ReplayResult ReplayLog(const InputLog& log, bool headless,
                       const std::function<void(Engine&, WindowSession*)>& onLoaded) {
    ReplayResult r;
    ThrowawayStore store("replay");
    // The log's own mode, level and car go into the store before the scene is loaded.
    PrefStore::SetInt(PrefKeysManager::MODE_KEY, log.mode);
    PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, log.level);
    PrefStore::SetInt(PrefKeysManager::CURRENT_CAR_KEY, log.car);
    Engine engine;
    engine.SetBuildList(GameBuildList());
    std::unique_ptr<WindowSession> window;
    if (!headless) {
        window = WindowSession::Open(engine);
        // The outcome line stays empty here; the caller has to look at the kind and error first.
        if (!window) {
            r.outcome.kind = LevelOutcome::Kind::NotBuilt;
            r.outcome.error = "no window";
            return r;
        }
    }
    // Handed over before the scene loads, since it applies to the next replay. It is a copy, so
    // the caller's log need not outlive the engine.
    RunRecorder::SetNextReplay(engine, std::make_shared<InputLog>(log));
    engine.LoadSceneNow(kLevelScene);
    if (onLoaded) onLoaded(engine, window.get());
    bool paused = false;
    if (window) {
        WindowSession* w = window.get();
        w->GetWindow().AddEventHandler([w, &paused](const SDL_Event& e) {
            // Key repeats are passed over, or holding Space would flip the pause again and again.
            if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
            switch (e.key.keysym.sym) {
                case SDLK_SPACE:
                    paused = !paused;
                    return true;
                case SDLK_1:
                    w->SetSpeed(1);
                    return true;
                case SDLK_4:
                    w->SetSpeed(4);
                    return true;
                default:
                    return false;
            }
        });
    }
    // Returns false to stop the run. Headless it stays true, so the level's end is left to
    // PlayLevel.
    auto step = [&] {
        if (!window) {
            engine.StepFrame();
            return true;
        }
        // Paused, the game is not stepped at all (so the run stays the logged one): only the
        // window's events are read.
        while (paused) {
            window->GetWindow().PollEvents();
            if (AppServices::QuitRequested()) return false;
            // Sleeps between polls so that a paused window does not keep a processor core busy.
            SDL_Delay(16);
        }
        // Step caps the time since its last call at 0.1 s. After a ten-second pause at normal
        // speed it catches up three fixed frames at most, not ten seconds of play.
        return window->Step(false);
    };
    r.outcome = PlayLevel(engine, step, LevelDriver::Replay);
    r.line = OutcomeLine(r.outcome);
    r.poseDifference = PoseDifference(log, r.outcome);
    // Other kinds carry an error instead of a result to compare. The line is checked first; the
    // pose counts only when the lines agree or the log holds no result. With a tolerance of 0 an
    // equal pose passes, and a difference of 0.001 is reported.
    if (r.outcome.kind == LevelOutcome::Kind::Completed ||
        r.outcome.kind == LevelOutcome::Kind::Failed) {
        if (!log.result.empty() && log.result != r.line)
            r.difference = "the replay ended '" + r.line + "', its recording '" + log.result + "'";
        else if (r.poseDifference > kPoseTolerance)
            r.difference = "the car ended " + std::to_string(r.poseDifference) +
                           " away from where its recording left it";
    }
    // Held until the window and engine go: a window replay shows its end screen meanwhile.
    if (window) {
        // Up to 120 steps, about two seconds at normal speed, ending early on a quit. Pausing has
        // no effect here, as this loop does not go through the step lambda.
        for (int i = 0; i < 120 && window->Step(false);) i += 1;
    }
    return r;
}

int RunReplayCommand(const std::string& program, std::span<const std::string> words) {
    Options o;
    const auto ended = cli::ReadCommandLine(
        program, cli::WithProgram(kUsage, program), words,
        {{"--replay", 1, "a file"}, {"--headless"}, {"--explain"}},
        [&](const cli::Arguments& a) {
            o = Read(a);
            return true;
        },
        program + " --replay");
    // A value here is the exit code of a command line that needs no replay.
    if (ended) return *ended;
    try {
        QuietLog quiet;
        const InputLog log = InputLog::Load(o.file);
        // Compares the log with this build's version and the level's present hash, because the
        // same inputs would drive a changed level differently.
        if (std::string why = ReplayMismatch(log, SD_VERSION, RunRecorder::HashOfLevel(log.level));
            !why.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), o.file.c_str(), why.c_str());
            return cli::ExitError;
        }
        const ReplayResult r = ReplayLog(log, o.headless, {});
        // These runs have no result worth printing, so stdout stays empty and the reason goes to
        // stderr.
        if (r.outcome.kind == LevelOutcome::Kind::NotBuilt ||
            r.outcome.kind == LevelOutcome::Kind::TimedOut) {
            std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), o.file.c_str(),
                         r.outcome.error.c_str());
            return cli::ExitError;
        }
        std::printf("%s\n", r.line.c_str());
        if (o.explain)
            for (const std::string& line : ExplainLines(r.outcome))
                std::printf("%s\n", line.c_str());
        // Flushed so that the outcome line comes before a difference on stderr when both go to the
        // same place.
        std::fflush(stdout);
        // A difference is an error even when the replay completed the level.
        if (!r.difference.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), o.file.c_str(),
                         r.difference.c_str());
            return cli::ExitError;
        }
        // A faithful replay of a failed run still exits 1: the code tells how the level ended, not
        // only whether the replay matched.
        return r.outcome.kind == LevelOutcome::Kind::Completed ? cli::ExitOk : cli::ExitError;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), ex.what());
        return cli::ExitError;
    }
}

}  // namespace sd::drive

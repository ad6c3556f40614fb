/*
 * Plays the levels one after another with the autopilot and reports how each ended. One engine and
 * one throwaway store serve the whole run; each pass stores the mode, level and car, loads the
 * level scene and plays it. With replays asked for, the input log of that run is then played again
 * in an engine of its own and compared. The counts gathered on the way give the summary and the
 * exit code.
 */
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PreferenceStore.h"

#include "common/Cli.h"
#include "drive/AutopilotCommand.h"
#include "drive/AutopilotPlay.h"
#include "drive/ReplayCommand.h"
#include "drive/ThrowawayStore.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/LevelScene.h"

namespace sd::drive {

namespace {

constexpr const char* kValidateUsage =
    "usage: {prog} validate [--mode M] [--seed N] [--replays]\n"
    "\n"
    "Plays every level of every mode (or of mode M) headless with the autopilot, in a\n"
    "throwaway preference store, and prints one line per level:\n"
    "  mode M level N: completed|failed collisions=C/LIMIT seconds=T\n"
    "then 'L levels, F failed'. A level that cannot be built is failed and says why.\n"
    "Exit 0 when every level is completed, 1 when any fails, 2 bad usage.\n"
    "\n"
    "options:\n"
    "  --mode M     only mode M (0 NEWBIE, 1 TALENTED, 2 SKILLED)\n"
    "  --seed N     seed of the shared random generator (default 1: repeatable runs)\n"
    "  --replays    also replay each level's input log in a fresh engine from the log alone\n"
    "               and fail it on any difference in its line or in the car's end pose\n"
    "               (none is allowed: a run is deterministic); then 'R replay differences'\n"
    "  --help       show this help and exit\n";

}  // namespace

// Options are read into locals first; the store, seed and engine are set up only once the command
// line is accepted.
int RunValidate(const std::string& program, std::span<const std::string> words) {
    const std::string name = program + " validate";
    std::optional<int> onlyMode;
    uint32_t seed = 1;
    bool replays = false;
    // validate is always headless: --headless is taken and changes nothing.
    const auto ended =
        cli::ReadCommandLine(name, cli::WithProgram(kValidateUsage, program), words,
                             {{"--mode", 1}, {"--seed", 1}, {"--replays"}, {"--headless"}},
                             [&](const cli::Arguments& a) {
                                 if (auto v = a.Value("--mode")) onlyMode = ParseModeOption(*v);
                                 if (auto v = a.Value("--seed"))
                                     seed = cli::ParseWholeOrThrow<uint32_t>(*v, "--seed");
                                 replays = a.Has("--replays");
                                 return true;
                             });
    if (ended) return *ended;

    try {
        QuietLog quiet;
        ThrowawayStore store("validate");
        // Seeded once here, before the first level, and not again by the loop below.
        Random::Seed(seed);
        const LevelSceneAssets& assets = LevelSceneAssets::Get();
        const int perMode = assets.levels->LevelsPerMode;
        // With --mode 1 both bounds are 1 and the outer loop runs once; without it they are 0 and
        // 2.
        const int firstMode = onlyMode.value_or(0);
        const int lastMode = onlyMode.value_or(2);

        int played = 0, failed = 0, differences = 0;
        Engine engine;
        engine.SetBuildList(GameBuildList());
        auto step = [&] {
            engine.StepFrame();
            return true;
        };
        for (int mode = firstMode; mode <= lastMode; ++mode) {
            for (int level = 0; level < perMode; ++level) {
                // The scene is told what to play through the store, so these must be set before it
                // loads. The car is set to 0 for each level, which keeps the results comparable.
                PrefStore::SetInt(PrefKeysManager::MODE_KEY, mode);
                PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, level);
                PrefStore::SetInt(PrefKeysManager::CURRENT_CAR_KEY, 0);
                engine.LoadSceneNow(kLevelScene);
                const LevelOutcome o = PlayLevelWithAutopilot(engine, step);
                ++played;
                // Only Completed passes. A run that timed out is also printed as failed, with its
                // error in brackets at the end of the line.
                const bool ok = o.kind == LevelOutcome::Kind::Completed;
                if (!ok) ++failed;
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%.2f", o.seconds);
                std::string line =
                    "mode " + std::to_string(mode) + " level " + std::to_string(level) + ": ";
                // A level that was not built has no collisions or time to show, so only the reason
                // is printed. It still counts as played and failed.
                if (o.kind == LevelOutcome::Kind::NotBuilt) {
                    line += "failed (cannot be built: " + o.error + ")";
                } else {
                    line += std::string(ok ? "completed" : "failed") +
                            " collisions=" + std::to_string(o.collisions) + "/" +
                            std::to_string(o.limit) + " seconds=" + seconds;
                    if (!o.error.empty()) line += " (" + o.error + ")";
                }
                // A level that was not built has no run to repeat. One that was played and failed
                // is still replayed, since its failure must repeat too.
                if (replays && o.kind != LevelOutcome::Kind::NotBuilt) {
                    std::string why;
                    if (!o.log) {
                        why = "no input log was recorded";
                    } else {
                        // ReplayLog opens its own store and engine while the ones here stay alive.
                        // Its store ends with the call and makes this run's store current again,
                        // so the next level's settings land in the right place. Its line is
                        // compared here as well, because ReplayLog skips that when the log holds
                        // no result or the replay timed out.
                        const ReplayResult r = ReplayLog(*o.log, true);
                        if (r.outcome.kind == LevelOutcome::Kind::NotBuilt)
                            why = r.outcome.error;
                        else if (!r.difference.empty())
                            why = r.difference;
                        else if (r.line != OutcomeLine(o))
                            why = "the replay ended '" + r.line + "'";
                    }
                    if (!why.empty()) {
                        ++differences;
                        // Raised only if the level had passed, so no level is counted twice. A
                        // completed level with a differing replay adds one to both counts; a
                        // failed one adds only a difference.
                        if (ok) ++failed;
                        line += " (replay differs: " + why + ")";
                    }
                }
                std::printf("%s\n", line.c_str());
                // Flushed per level so that progress shows during a long run even when the output
                // goes to a file or pipe.
                std::fflush(stdout);
            }
        }
        std::printf("%d levels, %d failed\n", played, failed);
        if (replays) std::printf("%d replay differences\n", differences);
        // Looking at failed alone is enough: a level with a replay difference has already been
        // counted in it.
        return failed == 0 ? cli::ExitOk : cli::ExitError;
    } catch (const std::exception& ex) {
        // An exception ends the whole run: the levels already printed stand, but no summary
        // follows.
        std::fprintf(stderr, "%s: %s\n", name.c_str(), ex.what());
        return cli::ExitError;
    }
}

}  // namespace sd::drive

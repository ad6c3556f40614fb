// drive difficulty: every level played by simulated drivers, so that the difficulty curve of the
// modes is a measured one.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

#include "common/Cli.h"
#include "drive/AutopilotCommand.h"
#include "drive/AutopilotPlay.h"
#include "drive/ThrowawayStore.h"
#include "gameplay/Autopilot.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/LevelScene.h"

namespace sd::drive {

namespace {

// The defaults and ranges in this text are written by hand; they must be changed together with the
// variables and checks in RunDifficulty.
constexpr const char* kDifficultyUsage =
    "usage: {prog} difficulty [--mode M] [--level N] [--drivers K] [--seed S] [--each]\n"
    "\n"
    "Plays every level of every mode (or of mode M, or only level N) headless with K\n"
    "simulated drivers: the autopilot with a human's faults, each driver a fixed profile\n"
    "drawn from the seed (a reaction delay of 150 to 350 ms, hands that wander, braking\n"
    "late, greed for speed, gaps taken at crossings). Prints one line per level:\n"
    "  mode M level N: finished F/K collisions=MEAN\n"
    "and one per mode:\n"
    "  mode M: finished F/T (P%) collisions=MEAN\n"
    "The same seed prints the same bytes. Exit 0, 1 on an error, 2 bad usage.\n"
    "\n"
    "options:\n"
    "  --mode M      only mode M (0 NEWBIE, 1 TALENTED, 2 SKILLED)\n"
    "  --level N     only level N (0 to 49)\n"
    "  --drivers K   simulated drivers per level (default 20)\n"
    "  --seed S      the drivers' and the traffic's seed (default 1)\n"
    "  --each        also one line per driver before its level's line:\n"
    "                  mode M level N driver D: completed|failed collisions=C seconds=T\n"
    "  --help        show this help and exit\n";

// Driver k of seed s: the same profile on every level and in every mode.
DriverProfile ProfileOf(uint32_t seed, int driver) {
    // Unsigned arithmetic wraps, so any seed is valid. Seed 1 gives driver 0 the generator seed
    // 7936 and driver 1 112665.
    std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(driver) * 104729u + 17u);
    auto in = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    DriverProfile p;
    // Each draw advances the generator, so the order of these lines is part of the result: moving
    // or inserting one changes the profiles that a seed stands for.
    p.reactionTime = in(0.15f, 0.35f);
    p.steerNoise = in(0.01f, 0.08f);
    p.lateBraking = in(1.0f, 1.4f);
    p.speedGreed = in(1.0f, 1.25f);
    p.gapMargin = in(0.2f, 1.0f);
    return p;
}

// The wander of a driver on a level: the same in every mode, so that a mode is harder only
// for what the mode changes.
uint32_t WanderSeed(uint32_t seed, int driver, int level) {
    // The products are formed before the XORs and wrap at 32 bits. Seed 1, driver 0, level 0 gives
    // 2654435761 ^ 0 ^ 1 = 2654435760.
    return seed * 2654435761u ^ (static_cast<uint32_t>(driver) * 40503u) ^
           (static_cast<uint32_t>(level) * 9973u + 1u);
}

}  // namespace

int RunDifficulty(const std::string& program, std::span<const std::string> words) {
    const std::string name = program + " difficulty";
    // Left empty, these mean every mode and every level.
    std::optional<int> onlyMode, onlyLevel;
    int drivers = 20;
    uint32_t seed = 1;
    bool each = false;
    // Always headless: --headless is taken and changes nothing.
    const auto ended =
        cli::ReadCommandLine(name, cli::WithProgram(kDifficultyUsage, program), words,
                             {{"--mode", 1},
                              {"--level", 1},
                              {"--drivers", 1},
                              {"--seed", 1},
                              {"--each"},
                              {"--headless"}},
                             [&](const cli::Arguments& a) {
                                 if (auto v = a.Value("--mode")) onlyMode = ParseModeOption(*v);
                                 if (auto v = a.Value("--level")) {
                                     onlyLevel = cli::ParseWholeOrThrow<int>(*v, "--level");
                                     // This bound is fixed, while a run without --level takes its
                                     // last level from LevelsPerMode; a change in the number of
                                     // levels has to reach both.
                                     if (*onlyLevel < 0 || *onlyLevel > 49)
                                         throw cli::UsageError("--level must be 0 to 49");
                                 }
                                 if (auto v = a.Value("--drivers")) {
                                     drivers = cli::ParseWholeOrThrow<int>(*v, "--drivers");
                                     // At least one driver is required because the mean per level
                                     // divides by this number.
                                     if (drivers < 1 || drivers > 1000)
                                         throw cli::UsageError("--drivers must be 1 to 1000");
                                 }
                                 if (auto v = a.Value("--seed"))
                                     seed = cli::ParseWholeOrThrow<uint32_t>(*v, "--seed");
                                 each = a.Has("--each");
                                 return true;
                             });
    // A value here is the exit code settled while the command line was read; without one the run
    // goes on.
    if (ended) return *ended;

    try {
        // Locals are destroyed in reverse order: the engine goes first, while the throwaway store
        // and the quiet log are still in place.
        QuietLog quiet;
        ThrowawayStore store("difficulty");
        const LevelSceneAssets& assets = LevelSceneAssets::Get();
        const int perMode = assets.levels->LevelsPerMode;
        Engine engine;
        engine.SetBuildList(GameBuildList());
        // Nobody can close a headless game, so the step always reports true and a TimedOut outcome
        // here means the time limit.
        auto step = [&] {
            engine.StepFrame();
            return true;
        };
        // The same option sets both ends: --mode 1 runs from 1 to 1, no option from 0 to 2. The
        // level loop works alike.
        for (int mode = onlyMode.value_or(0); mode <= onlyMode.value_or(2); ++mode) {
            int finished = 0, plays = 0;
            long collisions = 0;
            for (int level = onlyLevel.value_or(0); level <= onlyLevel.value_or(perMode - 1);
                 ++level) {
                int levelFinished = 0;
                long levelCollisions = 0;
                for (int driver = 0; driver < drivers; ++driver) {
                    PrefStore::SetInt(PrefKeysManager::MODE_KEY, mode);
                    PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, level);
                    PrefStore::SetInt(PrefKeysManager::CURRENT_CAR_KEY, 0);
                    // The same traffic for every driver of a level.
                    Random::Seed(seed * 1000003u + static_cast<uint32_t>(level));
                    // Preferences and the random seed are set before the load, so whatever the
                    // scene reads or draws while being built already finds them. The traffic seed
                    // leaves out the mode, so a level has the same one in all modes.
                    engine.LoadSceneNow(kLevelScene);
                    // The profile is worked out afresh for each play from seed and driver alone,
                    // so nothing carries over from the level before; only its wander seed depends
                    // on the level.
                    DriverProfile profile = ProfileOf(seed, driver);
                    profile.seed = WanderSeed(seed, driver, level);
                    const LevelOutcome o = PlayLevelAsDriver(engine, step, profile);
                    // One level that cannot be built ends the whole run with exit 1, since a mean
                    // without it would mislead; lines already printed stay.
                    if (o.kind == LevelOutcome::Kind::NotBuilt)
                        throw std::runtime_error("mode " + std::to_string(mode) + " level " +
                                                 std::to_string(level) +
                                                 " cannot be built: " + o.error);
                    if (each)
                        std::printf("mode %d level %d driver %d: %s\n", mode, level, driver,
                                    OutcomeLine(o).c_str());
                    // A timeout counts as not finished, but its collisions still go into the mean.
                    levelFinished += o.kind == LevelOutcome::Kind::Completed ? 1 : 0;
                    levelCollisions += o.collisions;
                }
                finished += levelFinished;
                collisions += levelCollisions;
                plays += drivers;
                // The mean is over all drivers, finished or not: 31 collisions among 20 drivers
                // print as 1.55.
                std::printf("mode %d level %d: finished %d/%d collisions=%.2f\n", mode, level,
                            levelFinished, drivers, static_cast<double>(levelCollisions) / drivers);
                // Flushing shows each level's line as soon as it is done, even when the output
                // goes to a pipe or file.
                std::fflush(stdout);
            }
            // The mode's figures are over single plays: 50 levels with 20 drivers make 1000, and
            // 870 finished print as 87.0%.
            std::printf("mode %d: finished %d/%d (%.1f%%) collisions=%.2f\n", mode, finished, plays,
                        100.0 * finished / plays, static_cast<double>(collisions) / plays);
            std::fflush(stdout);
        }
        // Success means that the measurement ran through, even if no driver finished a level.
        return cli::ExitOk;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), ex.what());
        return cli::ExitError;
    }
}

}  // namespace sd::drive

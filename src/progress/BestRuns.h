#pragma once
#include <optional>
#include <string>
#include <vector>

namespace sd {

// The best completed run of one level in one mode, as level selection and the completion
// screen show it.
struct BestRun {
    int collisions = 0;
    int centiseconds = 0;  // game time of the run, as its result line prints it
    int stars = 0;         // the most stars any completion of the level has earned, 1 to 3
    double Seconds() const { return centiseconds / 100.0; }
};

// What a completion changed.
struct RunOffer {
    bool firstCompletion = false;   // no run of the level and mode was kept before
    bool newRecord = false;         // the run is kept as the best (a first completion is one too)
    int stars = 0;                  // earned by this run
    BestRun best;                   // the best run now
    std::optional<BestRun> before;  // the best run before this one
};

// Best runs per level and mode, kept in the preference store: the time, collisions and stars
// under "BEST_RUN_<mode>_<level>" ("collisions centiseconds stars"), the run's input log
// (Base64) under "BEST_LOG_<mode>_<level>". Both are written in one transaction with whatever
// else the completion writes, so a crash keeps the old record or the new one, never half.
//
// A run is better with fewer collisions, then with a shorter time. Stars: one for completing,
// one for finishing within the level's par time, one for no more collisions than a quarter of
// the mode's limit (rounded down: 3 of 12, 2 of 8, 1 of 5).
class BestRuns {
public:
    static std::optional<BestRun> Get(int mode, int level);
    // The kept run's input log, empty when none is kept (or it cannot be read back).
    static std::string GetLog(int mode, int level);
    static int Stars(int collisions, int centiseconds, int collisionLimit, int parSeconds);
    static bool IsBetter(const BestRun& run, const BestRun& than);
    // Offers a completed run; keeps it when it is better (inside the caller's transaction if
    // one is open).
    static RunOffer Offer(int mode, int level, int collisions, int centiseconds, int collisionLimit,
                          int parSeconds, const std::string& log);

    static std::string RunKey(int mode, int level);
    static std::string LogKey(int mode, int level);
};

// The par time of each level, from the packaged data asset "data/par" (written by
// `levelgen par` from the level plan).
class ParTimes {
public:
    static constexpr const char* kResourceName = "data/par";
    // Whole seconds; a level past the asset's end (or an unreadable asset, with a warning) has
    // a par of 0, and no time star then.
    static int For(int level);
    static std::vector<int> Parse(const std::string& json, const std::string& where);
};

}  // namespace sd

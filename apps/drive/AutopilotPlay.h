#pragma once
#include <functional>
#include <string>

#include "platform/core/Engine.h"

namespace sd::drive {

// How one level played with the autopilot ended.
struct LevelOutcome {
    enum class Kind { Completed, Failed, NotBuilt, TimedOut };
    Kind kind = Kind::Failed;
    int collisions = 0;  // counted collisions, the one at the limit included
    int limit = 0;       // the game manager's collision limit
    double seconds = 0;  // game seconds from the level scene's start to completion or failure
    std::string error;   // why the level could not be built
};

// Game seconds a level may take before the run counts as failed: a car stuck for good would
// otherwise never end the run.
constexpr double kLevelTimeLimit = 300;

// Plays the level scene that is active (or about to become active) with the autopilot until
// the completion or failure screen shows. `stepFrame` steps one frame (headless: a fixed
// frame; in the window: a drawn one) and returns false when the player closed the game.
LevelOutcome PlayLevelWithAutopilot(Engine& engine, const std::function<bool()>& stepFrame,
                                    double timeLimit = kLevelTimeLimit);

// "completed collisions=N seconds=T" or "failed collisions=N seconds=T".
std::string OutcomeLine(const LevelOutcome& outcome);

}  // namespace sd::drive

namespace sd::drive {

// While it lives, only warnings and errors reach stderr: a level's information lines (the
// whole level line among them) would bury the result lines.
class QuietLog {
public:
    QuietLog();
    ~QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    bool wasEnabled_;
    int sink_;
};

}  // namespace sd::drive

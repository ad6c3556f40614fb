#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

#include "gameplay/Autopilot.h"
#include "gameplay/InputLog.h"
#include "gameplay/RunRecorder.h"

namespace sd::drive {

// One counted collision of a run, as the level scene's recorder saw it.
using LevelHit = RunHit;

// How one level played with the autopilot ended.
struct LevelOutcome {
    enum class Kind { Completed, Failed, NotBuilt, TimedOut };
    Kind kind = Kind::Failed;
    int collisions = 0;  // counted collisions, the one at the limit included
    int limit = 0;       // the game manager's collision limit
    double seconds = 0;  // game seconds from the level scene's start to completion or failure
    std::string error;   // why the level could not be built
    bool hasPose = false;
    Vector3 position;  // the player's car when the level ended
    Quaternion rotation;
    std::vector<LevelHit> hits;  // in order
    // The run's input log, its result and pose filled in; null without a recorder.
    std::shared_ptr<InputLog> log;
};

// Who drives the level.
enum class LevelDriver { Autopilot, Replay };

// Game seconds a level may take before the run counts as failed: a car stuck for good would
// otherwise never end the run.
constexpr double kLevelTimeLimit = 300;

// Plays the level scene that is active (or about to become active) with the autopilot until
// the completion or failure screen shows. `stepFrame` steps one frame (headless: a fixed
// frame; in the window: a drawn one) and returns false when the player closed the game.
LevelOutcome PlayLevelWithAutopilot(Engine& engine, const std::function<bool()>& stepFrame,
                                    double timeLimit = kLevelTimeLimit);
// The same with a simulated driver's imperfections (drive difficulty).
LevelOutcome PlayLevelAsDriver(Engine& engine, const std::function<bool()>& stepFrame,
                               const DriverProfile& profile, double timeLimit = kLevelTimeLimit);
// The same with the driver chosen: a replay plays the log that RunRecorder::SetNextReplay
// handed to the scene (the scene's recorder refuses one that does not match; that is
// NotBuilt with its message).
LevelOutcome PlayLevel(Engine& engine, const std::function<bool()>& stepFrame, LevelDriver driver,
                       double timeLimit = kLevelTimeLimit, const DriverProfile& profile = {});

// "completed collisions=N seconds=T" or "failed collisions=N seconds=T".
std::string OutcomeLine(const LevelOutcome& outcome);
// One line per counted hit: "hit 1 at 12.40 s, 43 km/h: concrete barrier", the one at the
// limit marked.
std::vector<std::string> ExplainLines(const LevelOutcome& outcome);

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

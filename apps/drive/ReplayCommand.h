#pragma once
#include <functional>
#include <span>
#include <string>

#include "drive/AutopilotPlay.h"
#include "gameplay/InputLog.h"

namespace sd {
class Engine;
}

namespace sd::drive {

class WindowSession;

// The largest difference of the car's end pose (metres, or quaternion parts) a replay may show
// against its recording. A run is deterministic, so none is allowed.
constexpr double kPoseTolerance = 0;

struct ReplayResult {
    LevelOutcome outcome;
    std::string line;           // the outcome line the replay printed
    double poseDifference = 0;  // metres (or quaternion parts) from the recorded end pose
    std::string difference;     // how it differs from its recording; empty when it does not
};

// Plays `log` in an engine and throwaway preference store of its own (in a window unless
// `headless`); `onLoaded` sees the level scene once it is loaded.
ReplayResult ReplayLog(const InputLog& log, bool headless,
                       const std::function<void(Engine&, WindowSession*)>& onLoaded = {});

// `drive --replay FILE [--headless] [--explain]`.
int RunReplayCommand(const std::string& program, std::span<const std::string> words);

}  // namespace sd::drive

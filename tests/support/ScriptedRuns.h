#pragma once
#include <string>

#include "gameplay/InputLog.h"
#include "gameplay/RunRecorder.h"

namespace sd::testing {

// An input log for `level` of `mode` in this build that drives into one wall, backs out, into
// the other, and so on: on SKILLED level 1 it fails at the limit, each hit a concrete barrier.
inline InputLog WallToWallRun(int mode, int level, const std::string& levelHash) {
    InputLog script;
    script.version = SD_VERSION;
    script.levelHash = levelHash;
    script.mode = mode;
    script.level = level;
    script.seed = 1;
    struct Leg {
        float seconds, throttle, steer;
    };
    auto hold = [&](Leg leg) {
        for (int s = 0; s < static_cast<int>(leg.seconds * 60); ++s)
            script.Append({leg.throttle, 0, leg.steer, false});
    };
    hold({2, 1, 0});
    for (int i = 0; i < 8; ++i) {
        const float side = i % 2 ? -1.0f : 1.0f;
        hold({2, 1, side});
        hold({1.5f, -1, -side});
    }
    return script;
}

}  // namespace sd::testing

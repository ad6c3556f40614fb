#pragma once

namespace sd {

// How the window paces an engine's frames, asked for by the game (a replay watched from its
// last seconds). A service of the engine; headless runs step every frame anyway.
struct FramePace {
    long fastFrames = 0;  // frames to step at once, undrawn, before the window paces again
    int speed = 1;        // game frames per frame time (a replay watched at 4x)
};

}  // namespace sd

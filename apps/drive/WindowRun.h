#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace sd {
class Engine;
}

namespace sd::drive {

struct WindowRunOptions {
    long long frames = -1;   // frames to draw before exiting; -1 runs until the player quits
    std::string screenshot;  // PNG written from the last frame; frames default to 60 then
    std::chrono::steady_clock::time_point started;  // process start, for the first-frame time
    // Buttons (or toggles) tapped by entity name, one every 20 frames from frame 60: a screenshot run reaches a screen as a player would.
    std::vector<std::string> taps;
};

// Plays the engine's loaded scene in a window until the player quits (or the frames are
// drawn): real frame times, clamped, drive game time; a screenshot run steps the fixed frame
// time so that its picture is repeatable. F12 saves a screenshot under the pictures folder.
// Returns the exit code; a window that cannot be opened is one line on stderr and 1.
int RunWindowed(Engine& engine, const WindowRunOptions& options);

}  // namespace sd::drive

#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace sd {
class Engine;
class GlRenderer;
class UiOverlay;
class Window;
class WindowInput;
}  // namespace sd

namespace sd::drive {

// The window of one run with its renderer, interface, input and sound, and the frame clock
// that feeds the engine. F12 saves a screenshot under the pictures folder.
class WindowSession {
public:
    // Null, with one line on stderr saying what to do, when no window can be opened.
    static std::unique_ptr<WindowSession> Open(Engine& engine);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Steps the game: one fixed frame when `fixedTime` (repeatable pictures, silent); else as
    // many fixed frames as real time has asked for (times the speed), drawing the last, or
    // none yet. The game sees only fixed frames either way, so a run in the window is the run
    // its input log replays. Returns false once the player quit.
    bool Step(bool fixedTime);
    // Game frames per real frame time: 1, or more to watch a replay fast.
    void SetSpeed(int speed) { speed_ = speed < 1 ? 1 : speed; }
    int Speed() const { return speed_; }

    Window& GetWindow() { return *window_; }
    GlRenderer& Renderer() { return *renderer_; }

    // Lines of the frame report: "frames=N median_ms=X p95_ms=Y worst_ms=Z quality=Q" over
    // the drawn frames after the first second, of the whole run or, when `scene` is given, of
    // that scene only (after its own first second); then one "scene=NAME frames=..." line
    // per scene shown, over all of its frames; then, when a level was loaded, "loading
    // frames=... total_ms=T" over the frames from the loading screen's first to the car on the
    // road.
    std::string FrameReport(const std::string& scene = {}) const;

private:
    struct FrameSample {
        std::string scene;
        double ms;            // input, update, drawing and presenting; no wait for the pace
        double runSeconds;    // since the first frame of the run
        double sceneSeconds;  // since the scene was loaded
        bool loading;         // from the loading screen to the car on the level's road
    };

    explicit WindowSession(Engine& engine);
    // Stores the median of the level frames kept (the settings show it as the preset's frame
    // time), when there are enough, and starts over.
    void KeepPlayedTime();

    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<UiOverlay> interface_;
    std::unique_ptr<WindowInput> input_;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::time_point runStart_, sceneStart_;
    std::string sceneName_;
    std::vector<FrameSample> samples_;
    std::vector<double> played_;  // level frames played at one preset, at the pace of play
    std::string playedQuality_;
    double owed_ = 0;  // real seconds not yet stepped
    int speed_ = 1;
    bool framesDrawn_ = false;
    bool audioOpened_ = false;
    bool iconSet_ = false;
};

struct WindowRunOptions {
    long long frames = -1;   // frames to draw before exiting; -1 runs until the player quits
    std::string screenshot;  // PNG written from the last frame; frames default to 60 then
    std::chrono::steady_clock::time_point started;  // process start, for the first-frame time
    bool frameReport = false;                       // print the frame report at exit
    // Buttons (or toggles) tapped by entity name, one every 20 frames from frame 60: a screenshot
    // run reaches a screen as a player would.
    std::vector<std::string> taps;
};

// Plays the engine's loaded scene in a window until the player quits (or the frames are
// drawn): real frame times, clamped, drive game time; a screenshot run steps the fixed frame
// time so that its picture is repeatable.
// Returns the exit code; a window that cannot be opened is one line on stderr and 1.
int RunWindowed(Engine& engine, const WindowRunOptions& options);

}  // namespace sd::drive

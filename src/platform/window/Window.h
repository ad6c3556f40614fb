#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

union SDL_Event;
struct SDL_Window;

namespace sd {

// Raised when no window can be opened (no display, no OpenGL 3.3); the message says what to do.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

struct WindowSettings {
    std::string title = "Steady Drive";
    int width = 1280;         // pixels, when not fullscreen
    int height = 720;         // pixels
    bool fullscreen = false;  // desktop-sized borderless fullscreen
    bool vsync = true;
    bool hidden = false;  // tests and benchmarks draw offscreen without showing it
    bool usePreferences =
        true;  // take size and fullscreen from the preference store, keep them there

    // A window that tests, benchmarks and tools draw into offscreen: not shown, not waiting
    // for vsync, and leaving the player's stored size alone.
    static WindowSettings Offscreen(int width, int height) {
        WindowSettings s;
        s.width = width;
        s.height = height;
        s.hidden = true;
        s.usePreferences = false;
        s.vsync = false;
        return s;
    }
};

// The game's window with its OpenGL 3.3 core context. It takes part in the frame as the input
// step: events go first to the handlers added here (the interface, the driving input), then to
// the window's own handling (close quits like the quit button, F11 and Alt+Enter toggle
// fullscreen, minimising stops drawing). Made while an engine is current, it is that engine's
// window until it is destroyed, which must happen before the engine goes.
class Window : public EngineSystem {
public:
    // Preference keys of the window's size and fullscreen flag (ints).
    static constexpr const char* kWidthKey = "windowWidth";
    static constexpr const char* kHeightKey = "windowHeight";
    static constexpr const char* kFullscreenKey = "windowFullscreen";

    // Throws WindowError with one line naming the cause and what to do.
    explicit Window(WindowSettings settings = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The current engine's window; null headless.
    static Window* Current();

    // ---- events ----
    // A handler sees every SDL event before the window's own handling; returning true consumes
    // it. Returns an id for RemoveEventHandler; handlers may be added or removed while events
    // are handed out.
    int AddEventHandler(std::function<bool(const SDL_Event&)> handler);
    void RemoveEventHandler(int id);
    // Hands out every pending event; also what the engine's input step does.
    void PollEvents();
    // One event through the handlers and the window's own handling (tests feed events here).
    void Dispatch(const SDL_Event& event);

    // ---- state ----
    PixelSize Size() const;  // drawable pixels
    SDL_Window* Native() const { return window_; }
    void* GlContext() const { return context_; }  // the SDL_GLContext, current on this thread
    bool IsMinimized() const { return minimized_; }
    bool IsFullscreen() const { return fullscreen_; }
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    // Shows what was drawn this frame.
    void Present();

    void OnInput() override { PollEvents(); }

private:
    struct Handler {
        int id;
        std::function<bool(const SDL_Event&)> fn;
    };
    void HandleOwn(const SDL_Event& event);
    void SavePreferences() const;

    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<Handler> handlers_;
    int nextHandlerId_ = 1;
    int dispatchDepth_ = 0;
    bool minimized_ = false;
    bool fullscreen_ = false;
};

}  // namespace sd

/*
 * Opens an SDL window with an OpenGL 3.3 core context and routes SDL events through it. The
 * constructor settles size and fullscreen, starts the video subsystem, creates the window and then
 * its context, and finally registers with the current engine and in the slot that Current reads.
 * Events pass through Dispatch, which tries the handlers in the order they were added until one
 * consumes the event, and otherwise falls through to the window's own handling. Size and
 * fullscreen go back to the preference store after a fullscreen change and on destruction.
 */
#include "platform/window/Window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/app/AppServices.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace sd {
namespace {

// Does not own the window: the constructor fills the slot and the destructor empties it.
struct WindowSlot {
    Window* window = nullptr;
};

WindowSlot& Slot() { return EngineLocal<WindowSlot>(); }

constexpr const char* kWhatToDo = "set DISPLAY, run under xvfb-run, or use --headless";

[[noreturn]] void Fail(const std::string& what) {
    throw WindowError("cannot open a window: " + what + "; " + kWhatToDo);
}

// An out-of-range value is replaced by the fallback, not moved to the nearest limit: a stored
// width of 100 with limits 320 .. 16384 gives the fallback, not 320. A missing value gives the
// fallback without a warning.
int ClampedPref(const char* key, int fallback, int lo, int hi) {
    const auto v = PreferenceStore::Current().GetInt(key);
    if (!v) return fallback;
    if (*v < lo || *v > hi) {
        Log::Warning(std::string("window: ignoring preference ") + key + " = " +
                     std::to_string(*v) + " (outside " + std::to_string(lo) + " .. " +
                     std::to_string(hi) + ")");
        return fallback;
    }
    return *v;
}

}  // namespace

Window::Window(WindowSettings settings) : settings_(std::move(settings)) {
    if (settings_.usePreferences) {
        settings_.width = ClampedPref(kWidthKey, settings_.width, 320, 16384);
        settings_.height = ClampedPref(kHeightKey, settings_.height, 200, 16384);
        settings_.fullscreen = ClampedPref(kFullscreenKey, settings_.fullscreen ? 1 : 0, 0, 1) == 1;
    }
    // Without a Wayland session SDL would still try Wayland and print its own complaint; X11
    // alone keeps the no-display message to our one line.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) {
        // Must come before SDL_InitSubSystem, which is where SDL picks its video driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, settings_.hidden ? "x11,offscreen" : "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Fail(std::string("no display could be opened (") + SDL_GetError() + ")");
    }
    // Without a display SDL falls back to drawing offscreen: right for hidden windows (tests,
    // benchmarks), but a player asking for a window would see nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // An invisible driver is accepted for a visible window when the environment names exactly that
    // driver.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!settings_.hidden && (driver == "offscreen" || driver == "dummy") &&
        !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("no display could be opened");
    }
    // SDL applies these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (settings_.fullscreen && !settings_.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, settings_.width, settings_.height, flags);
    if (!window_) {
        // Copied before the cleanup, because later SDL calls may replace the error text. The
        // destructor does not run when a constructor throws, so each failure path undoes its own
        // steps.
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("the window was refused (" + error + ")");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("no OpenGL 3.3 core context (" + error + ")");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Adaptive vsync where the driver has it, else plain vsync.
    if (settings_.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings_.vsync) SDL_GL_SetSwapInterval(0);
    // Read back from the window rather than from the settings: a hidden window is created without
    // the fullscreen flag even when the settings ask for it.
    fullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;

    // Without a current engine the window is not a system of any engine, and the caller has to
    // pump events through PollEvents.
    if (Engine::HasCurrent()) {
        engine_ = &Engine::Current();
        engine_->AddSystem(this);
    }
    Slot().window = this;
}

// Preferences are saved first, while the window still exists to be measured, and the context goes
// before the window it belongs to. The slot is cleared only if it still points here, since a
// window made later may have taken it over.
Window::~Window() {
    SavePreferences();
    if (engine_) engine_->RemoveSystem(this);
    if (Slot().window == this) Slot().window = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Window* Window::Current() { return Slot().window; }

int Window::AddEventHandler(std::function<bool(const SDL_Event&)> handler) {
    const int id = nextHandlerId_++;
    handlers_.push_back({id, std::move(handler)});
    return id;
}

// While events are being handed out the entry is only emptied, not erased, so the indices Dispatch
// is using stay valid. Outside a dispatch it is erased at once. An unknown id does nothing.
void Window::RemoveEventHandler(int id) {
    for (Handler& h : handlers_) {
        if (h.id == id) h.fn = nullptr;  // dropped after the event being handed out
    }
    if (dispatchDepth_ == 0) {
        std::erase_if(handlers_, [](const Handler& h) { return !h.fn; });
    }
}

void Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Dispatch(event);
}

// Handlers may call Dispatch again, so the depth counts nested calls and emptied entries are
// erased only when the outermost call ends. Erasing in an inner call would shift entries under the
// outer loop and invalidate its count.
void Window::Dispatch(const SDL_Event& event) {
    bool consumed = false;
    ++dispatchDepth_;
    // By index: a handler may add others, which see the next event.
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count && !consumed; ++i) {
        auto fn = handlers_[i].fn;  // a copy: the handler may remove itself
        if (!fn) continue;
        Engine::Guard("window event handler", [&] { consumed = fn(event); });
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0) std::erase_if(handlers_, [](const Handler& h) { return !h.fn; });
    if (!consumed) HandleOwn(event);
}

void Window::HandleOwn(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            AppServices::Quit();
            break;
        case SDL_WINDOWEVENT:
            // Other SDL windows in the process send their events through the same queue.
            if (event.window.windowID != SDL_GetWindowID(window_)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    AppServices::Quit();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            // Holding the key down sends repeats, which would flip fullscreen back and forth.
            if (event.key.repeat) break;
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                ToggleFullscreen();
            }
            break;
        }
        default:
            break;
    }
}

PixelSize Window::Size() const {
    PixelSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

// The flag and the stored preference change only after SDL has accepted the switch, so a refusal
// leaves both as they were.
void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("window: fullscreen could not be changed: ") + SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    SavePreferences();
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

void Window::SavePreferences() const {
    if (!settings_.usePreferences || !window_) return;
    PreferenceStore& prefs = PreferenceStore::Current();
    prefs.SetInt(kFullscreenKey, fullscreen_ ? 1 : 0);
    // The windowed size only: a fullscreen window's size is the desktop's.
    if (!fullscreen_) {
        int w = 0, h = 0;
        // This is the unit SDL_CreateWindow takes, unlike the drawable pixels Size returns. On a
        // display scaled by 2, a 1280 wide window may have 2560 drawable pixels; storing those
        // would double the window at the next start.
        SDL_GetWindowSize(window_, &w, &h);
        if (w > 0 && h > 0) {
            prefs.SetInt(kWidthKey, w);
            prefs.SetInt(kHeightKey, h);
        }
    }
}

}  // namespace sd

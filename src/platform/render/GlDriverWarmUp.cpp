#include "platform/render/GlDriverWarmUp.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace sd {
namespace {

// Xlib and GLX are reached through dlopen, as SDL reaches them: nothing more is linked, and a
// machine without them simply skips the warm-up.
using XInitThreadsFn = int (*)();
using XOpenDisplayFn = void* (*)(const char*);
using XCloseDisplayFn = int (*)(void*);
using XDefaultScreenFn = int (*)(void*);
using XFreeFn = int (*)(void*);
using GlxChooseFbConfigFn = void* (*)(void*, int, const int*, int*);

struct WarmUp {
    std::mutex mutex;
    std::thread thread;
    void* display = nullptr;
    XCloseDisplayFn closeDisplay = nullptr;

    ~WarmUp() { Finish(); }
    void Finish() {
        std::lock_guard lock(mutex);
        if (thread.joinable()) thread.join();
        if (display && closeDisplay) closeDisplay(display);
        display = nullptr;
    }
};

WarmUp& State() {
    static WarmUp state;
    return state;
}

bool UsesX11() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked) return std::strncmp(asked, "x11", 3) == 0;
    return std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

void StartGlDriverWarmUp() {
    WarmUp& w = State();
    std::lock_guard lock(w.mutex);
    if (w.thread.joinable() || w.display || !UsesX11()) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!x11) return;
    auto initThreads = reinterpret_cast<XInitThreadsFn>(dlsym(x11, "XInitThreads"));
    auto openDisplay = reinterpret_cast<XOpenDisplayFn>(dlsym(x11, "XOpenDisplay"));
    auto defaultScreen = reinterpret_cast<XDefaultScreenFn>(dlsym(x11, "XDefaultScreen"));
    auto xFree = reinterpret_cast<XFreeFn>(dlsym(x11, "XFree"));
    w.closeDisplay = reinterpret_cast<XCloseDisplayFn>(dlsym(x11, "XCloseDisplay"));
    if (!initThreads || !openDisplay || !defaultScreen || !xFree || !w.closeDisplay) return;
    // Two threads talk to the display server at once from here on.
    if (!initThreads()) return;
    w.thread = std::thread([&w, openDisplay, defaultScreen, xFree] {
        void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        auto choose =
            gl ? reinterpret_cast<GlxChooseFbConfigFn>(dlsym(gl, "glXChooseFBConfig")) : nullptr;
        if (!choose) return;
        void* display = openDisplay(nullptr);
        if (!display) return;
        // Asking for frame buffer configurations makes GLX load the screen's driver. The
        // connection stays open until the window has its context, so the driver stays loaded.
        constexpr int kRgba = 0x8011, kRgbaBit = 0x1, kNone = 0;  // GLX_RENDER_TYPE, its bit
        const int attributes[] = {kRgba, kRgbaBit, kNone};
        int count = 0;
        if (void* configs = choose(display, defaultScreen(display), attributes, &count))
            xFree(configs);
        w.display = display;
    });
}

void FinishGlDriverWarmUp() { State().Finish(); }

}  // namespace sd

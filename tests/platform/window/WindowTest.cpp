/*
 * Runs real SDL windows against a preference file in a temporary folder, checking what is kept
 * between windows, when drawing stops, how closing asks to quit and what the error says without a
 * display. The fixture makes its store the current one before a test body starts. Tests then open
 * windows through it and pass hand-built SDL events straight to Window::Dispatch, so no key press
 * or window manager is needed. If a window cannot open, the error text is held in the fixture and
 * given as the reason for skipping.
 */
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/window/Window.h"

#include "support/Display.h"
#include "support/TempFolder.h"

namespace sd::testing {
namespace {

// An engine with a preference file of its own, and windows that skip the test without a
// display.
class WindowTest : public ::testing::Test {
protected:
    // Runs after the members are built, so temp can already name a file. GoogleTest builds a new
    // fixture for each test, so sizes saved by one test do not reach the next.
    WindowTest() { PreferenceStore::SetCurrent(PreferenceStore::Open(temp.File("prefs.sqlite"))); }

    // Turns a WindowError into null plus the text in skipped; another exception type still fails
    // the test.
    std::unique_ptr<Window> Open(WindowSettings settings = {}) {
        // Draws need not wait for the screen's refresh. The settings are a copy, so the caller's
        // stay as they were.
        settings.vsync = false;
        try {
            return std::make_unique<Window>(settings);
        } catch (const WindowError& e) {
            skipped = e.what();
            return nullptr;
        }
    }
    PreferenceStore& Prefs() { return PreferenceStore::Current(); }

    // Fields not set here stay zero, the window id among them, so unlike WindowEvent this event
    // names no window.
    static SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event WindowEvent(const Window& w, SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(w.Native());
        e.window.event = static_cast<Uint8>(id);
        return e;
    }

    TempFolder temp;
    Engine engine;
    std::string skipped;
};

// A macro, so that var is declared in the test's own scope and a skip can leave the test body. It
// expands to several statements and cannot be the sole body of an if.
#define OPEN_OR_SKIP(var, ...)    \
    auto var = Open(__VA_ARGS__); \
    if (!var) SD_SKIP_WITHOUT_DISPLAY(skipped);

TEST_F(WindowTest, SizeAndFullscreenAreKeptInThePreferences) {
    {
        OPEN_OR_SKIP(window);
        EXPECT_EQ(window->Size(), (PixelSize{1280, 720})) << "the default size";
        EXPECT_EQ(SDL_GetWindowTitle(window->Native()), std::string("Steady Drive"));
        window->Dispatch(Key(SDLK_F11));
        EXPECT_TRUE(window->IsFullscreen());
        EXPECT_EQ(Prefs().GetInt(Window::kFullscreenKey), 1);
        // F11 held down: the key's repeats toggle nothing.
        window->Dispatch(Key(SDLK_F11, KMOD_NONE, true));
        EXPECT_TRUE(window->IsFullscreen()) << "a repeat of F11 toggled the window back";
        // The repeats come while the window is still fullscreen, so a wrongly handled one would
        // show as a change to windowed.
        window->Dispatch(Key(SDLK_RETURN, KMOD_LALT, true));
        EXPECT_TRUE(window->IsFullscreen()) << "a repeat of Alt+Enter toggled the window back";
        window->Dispatch(Key(SDLK_RETURN, KMOD_LALT));
        EXPECT_FALSE(window->IsFullscreen()) << "Alt+Enter toggles back";
        EXPECT_EQ(Prefs().GetInt(Window::kFullscreenKey), 0);
        // Resized after leaving fullscreen. The block then ends and destroys the window, which is
        // what stores 900 by 640.
        SDL_SetWindowSize(window->Native(), 900, 640);
    }
    EXPECT_EQ(Prefs().GetInt(Window::kWidthKey), 900) << "kept when the window closes";
    EXPECT_EQ(Prefs().GetInt(Window::kHeightKey), 640);
    {
        OPEN_OR_SKIP(window);
        EXPECT_EQ(window->Size(), (PixelSize{900, 640})) << "the next start opens at that size";
    }
    // A damaged value is ignored for the default.
    Prefs().SetInt(Window::kWidthKey, 5);
    // The stored width of 5 is refused and 1280 is used instead.
    OPEN_OR_SKIP(window);
    EXPECT_EQ(window->Size().width, 1280);
}

TEST_F(WindowTest, AMinimisedWindowDrawsNothing) {
    OPEN_OR_SKIP(window);
    GlRenderer renderer(*window);
    int drawn = 0;
    renderer.AddOverlayPass(0, [&] { ++drawn; });
    renderer.OnDraw();
    EXPECT_EQ(drawn, 1);
    // The state follows the dispatched event; SDL itself is not asked to minimise the window. The
    // count stays at 1 until the restore event, then reaches 2.
    window->Dispatch(WindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(window->IsMinimized());
    renderer.OnDraw();
    EXPECT_EQ(drawn, 1);
    window->Dispatch(WindowEvent(*window, SDL_WINDOWEVENT_RESTORED));
    renderer.OnDraw();
    EXPECT_EQ(drawn, 2);
}

TEST_F(WindowTest, ClosingTheWindowQuitsLikeTheQuitButton) {
    OPEN_OR_SKIP(window);
    // The request is static state, so this shows that none was pending before the close event.
    EXPECT_FALSE(AppServices::QuitRequested());
    window->Dispatch(WindowEvent(*window, SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(AppServices::QuitRequested());
}

// Puts an environment variable back as it was.
class EnvRestore {
public:
    // The value is copied before unsetenv, which may invalidate the pointer from getenv. The name
    // is kept as a bare pointer, so it must outlive this object, as a string literal does.
    explicit EnvRestore(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) value_ = v;
        unsetenv(name);
    }
    // A variable that was absent is left alone, while one that was set but empty is put back as
    // empty.
    ~EnvRestore() {
        if (value_) setenv(name_, value_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

TEST_F(WindowTest, WithoutADisplayTheErrorSaysWhatToDo) {
    // SDL picks its video driver from these, so all three must be gone before the window is built.
    // The destructors put them back even when FAIL returns early.
    EnvRestore display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    try {
        // Built directly, because Open would catch the error this test wants to read.
        Window window;
        FAIL() << "a window opened without a display";
    } catch (const WindowError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("set DISPLAY, run under xvfb-run, or use --headless"),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
}

}  // namespace
}  // namespace sd::testing

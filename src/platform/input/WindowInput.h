#pragma once
#include <map>
#include <memory>
#include <optional>

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"
#include "platform/window/Window.h"

namespace sd {

// Hands the window's events to the player's input: keys and game controllers to GameInput
// (driving, back, pause), mouse and touch to the interface's pointer, typed text to the
// focused text field, and the navigation keys to the interface's selection (only while no
// car is driven, where the arrows steer). Made where the window run is set up, after the
// window and its renderer, and gone before the window.
class WindowInput : public EngineSystem {
public:
    // Null window: tests feed synthetic events and set the sizes by hand.
    explicit WindowInput(Window* window);
    ~WindowInput() override;
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Returns whether the event was used up (the window's own handling does not see it).
    bool HandleEvent(const SDL_Event& event);
    // Navigation presses, the platform's text input while a field has the keyboard, hover.
    void OnInput() override;

    // The window's size in the units of its mouse events and in drawn pixels.
    void SetSizes(PixelSize points, PixelSize pixels);
    // A mouse position (window points, y down) in interface screen pixels (y up).
    Vector2 MouseToScreen(int x, int y) const;
    // A screen rectangle (pixels, y up) in window points (y down).
    SDL_Rect ToWindowRect(const UiRect& screen) const;
    // A touch position (fractions of the window, y down) in interface screen pixels.
    Vector2 TouchToScreen(float x, float y) const;

private:
    bool HandleKeyDown(const SDL_Event& event);
    bool HandleFinger(const SDL_Event& event);
    void ReadSizes();
    int PointerIdOf(SDL_FingerID finger, bool pressing);

    Window* window_;
    Engine* engine_ = nullptr;
    int handlerId_ = 0;
    bool controllersStarted_ = false;
    bool textInputOn_ = false;
    PixelSize points_{1280, 720};
    PixelSize pixels_{1280, 720};
    std::optional<Vector2> hoverAt_;       // the mouse moved here since the last frame
    std::map<SDL_FingerID, int> fingers_;  // touch fingers by their pointer ids
};

// Connects a window's events as above; keep the result for as long as the window runs.
std::unique_ptr<WindowInput> InstallWindowInput(Window& window);

}  // namespace sd

#include "platform/input/WindowInput.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/input/GameInput.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiPointerInput.h"
#include "platform/ui/UiTextInput.h"

namespace sd {
namespace {

bool IsEnter(SDL_Scancode key) {
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

int Positive(int v) { return v > 0 ? v : 1; }

}  // namespace

WindowInput::WindowInput(Window* window) : window_(window) {
    engine_ = &Engine::Current();
    GameInput::Get();  // made first, so its frame step runs before the navigation below
    engine_->AddSystem(this);
    if (!window_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        controllersStarted_ = true;
    } else {
        Log::Warning(std::string("game controllers are off: ") + SDL_GetError());
    }
    // SDL starts with text input on; it belongs to a focused text field only, or an input
    // method window would pop up over the game.
    SDL_StopTextInput();
    handlerId_ = window_->AddEventHandler([this](const SDL_Event& e) { return HandleEvent(e); });
    ReadSizes();
}

WindowInput::~WindowInput() {
    engine_->RemoveSystem(this);
    if (!window_) return;
    window_->RemoveEventHandler(handlerId_);
    if (textInputOn_) SDL_StopTextInput();
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void WindowInput::SetSizes(PixelSize points, PixelSize pixels) {
    points_ = {Positive(points.width), Positive(points.height)};
    pixels_ = {Positive(pixels.width), Positive(pixels.height)};
    UiScreen::SetSize({static_cast<float>(pixels_.width), static_cast<float>(pixels_.height)});
}

void WindowInput::ReadSizes() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->Native(), &w, &h);
    const PixelSize drawn = window_->Size();
    SetSizes({w, h}, drawn);
}

Vector2 WindowInput::MouseToScreen(int x, int y) const {
    // The middle of the pointed-at pixel; drawn pixels may be more than points (high DPI).
    const float sx = static_cast<float>(pixels_.width) / static_cast<float>(points_.width);
    const float sy = static_cast<float>(pixels_.height) / static_cast<float>(points_.height);
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(pixels_.height) - (static_cast<float>(y) + 0.5f) * sy};
}

SDL_Rect WindowInput::ToWindowRect(const UiRect& screen) const {
    const float sx = static_cast<float>(points_.width) / static_cast<float>(pixels_.width);
    const float sy = static_cast<float>(points_.height) / static_cast<float>(pixels_.height);
    return {static_cast<int>(screen.x * sx),
            static_cast<int>((static_cast<float>(pixels_.height) - screen.y - screen.height) * sy),
            static_cast<int>(screen.width * sx), static_cast<int>(screen.height * sy)};
}

Vector2 WindowInput::TouchToScreen(float x, float y) const {
    return {x * static_cast<float>(pixels_.width), (1 - y) * static_cast<float>(pixels_.height)};
}

int WindowInput::PointerIdOf(SDL_FingerID finger, bool pressing) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!pressing) return -1000;  // a finger we never saw go down
    int id = 0;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [f, used] : fingers_) taken = taken || used == id;
        if (!taken) break;
    }
    fingers_[finger] = id;
    return id;
}

bool WindowInput::HandleFinger(const SDL_Event& e) {
    // SDL's touch made from the mouse: the mouse events themselves are handled.
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
    const Vector2 at = TouchToScreen(e.tfinger.x, e.tfinger.y);
    const bool down = e.type == SDL_FINGERDOWN;
    const int id = PointerIdOf(e.tfinger.fingerId, down);
    if (id == -1000) return true;
    if (down) return UiPointer::Down(id, at), true;
    if (e.type == SDL_FINGERMOTION) return UiPointer::Move(id, at), true;
    fingers_.erase(e.tfinger.fingerId);
    UiPointer::Up(id, at);
    return true;
}

bool WindowInput::HandleKeyDown(const SDL_Event& e) {
    const SDL_Scancode key = e.key.keysym.scancode;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    // Alt+Enter is the window's fullscreen key, never a press of the selected button.
    if (alt && IsEnter(key)) return false;
    const bool driving = GameInput::Get().IsDriving();
    if (UiTextInput::Focused()) {
        if (key == SDL_SCANCODE_BACKSPACE) return UiTextInput::Backspace(), true;
        if (key == SDL_SCANCODE_V && (e.key.keysym.mod & KMOD_CTRL) != 0) {
            // Pasted text goes through the field's filters like typed text (one line only).
            if (char* pasted = window_ ? SDL_GetClipboardText() : nullptr) {
                UiTextInput::Type(pasted);
                SDL_free(pasted);
            }
            return true;
        }
        if (IsEnter(key) || key == SDL_SCANCODE_TAB) {
            // The keys go on from the field typed into (it may have been given the keyboard
            // without being chosen): Tab to its neighbour, Enter leaves it chosen and submits
            // it (a form may take that as its main button).
            UiNavigation::NoteDevice(UiDevice::Keys);
            UiNavigation::Select(UiTextInput::Focused());
            if (key == SDL_SCANCODE_TAB) {
                UiTextInput::EndEdit();
                UiNavigation::Cycle(shift ? -1 : 1);
            } else {
                UiTextInput::Submit();
            }
            return true;
        }
        if (key == SDL_SCANCODE_ESCAPE) UiTextInput::EndEdit();  // and still the back key
        // Letters typed into the field are no driving keys (P would pause, C turn the camera).
        else if (GameInput::Get().IsBoundKey(key))
            return true;
    }
    if (key == SDL_SCANCODE_TAB && !driving) {
        if (!e.key.repeat) UiNavigation::Cycle(shift ? -1 : 1);
        return true;
    }
    GameInput::Get().HandleEvent(e);
    return false;  // F11 and the rest are the window's
}

bool WindowInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            return HandleKeyDown(e);
        case SDL_KEYUP:
            GameInput::Get().HandleEvent(e);  // always, so that no key stays held
            return false;
        case SDL_TEXTINPUT:
            return UiTextInput::Type(e.text.text);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // made from touch: seen there
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            ReadSizes();
            const Vector2 at = MouseToScreen(e.button.x, e.button.y);
            UiPointer::Hover(at);
            if (e.type == SDL_MOUSEBUTTONDOWN) return UiPointer::Down(UiPointer::kMouse, at);
            return UiPointer::Up(UiPointer::kMouse, at);
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            const Vector2 at = MouseToScreen(e.motion.x, e.motion.y);
            // A fast mouse sends many moves a frame; the hover walk over the screen is done
            // once, for the last of them.
            hoverAt_ = at;
            UiPointer::Move(UiPointer::kMouse, at);
            return false;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            ReadSizes();
            return HandleFinger(e);
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERSENSORUPDATE:
            return GameInput::Get().HandleEvent(e);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A held gas pedal or button would stay down: its release never comes.
                    UiPointer::CancelAll();
                    fingers_.clear();
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    hoverAt_.reset();
                    UiPointer::HoverNone();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ReadSizes();
                    break;
                default:
                    break;
            }
            GameInput::Get().HandleEvent(e);
            return false;
        default:
            return false;
    }
}

void WindowInput::OnInput() {
    ReadSizes();
    GameInput& input = GameInput::Get();
    const bool driving = input.IsDriving();
    if (driving) {
        // The arrows steer now; a selection left from a menu would only confuse.
        UiNavigation::Select(nullptr);
    } else {
        struct Step {
            InputAction action;
            NavigateDirection direction;
        };
        constexpr Step kSteps[] = {
            {InputAction::NavigateUp, NavigateDirection::Up},
            {InputAction::NavigateDown, NavigateDirection::Down},
            {InputAction::NavigateLeft, NavigateDirection::Left},
            {InputAction::NavigateRight, NavigateDirection::Right},
        };
        // While a field has the keyboard the keys' arrows and Space are its own (HandleKeyDown
        // keeps them); what arrives here is a pad's. A pad moves off the field and A finishes
        // the entry, as Tab and Enter do, going on from the field.
        auto leaveField = [](bool submit) {
            if (InputField* typing = UiTextInput::Focused()) {
                UiNavigation::Select(typing);
                if (submit)
                    UiTextInput::Submit();
                else
                    UiTextInput::EndEdit();
                return true;
            }
            return false;
        };
        for (const Step& s : kSteps) {
            if (!input.Pressed(s.action)) continue;
            leaveField(false);
            UiNavigation::Move(s.direction);
        }
        // Enter or A with nothing selected shows where the selection starts instead.
        if (input.Pressed(InputAction::Submit) && !leaveField(true) && !UiNavigation::Submit())
            UiNavigation::Move(NavigateDirection::Down);
    }
    InputField* field = UiTextInput::Focused();
    const bool wantText = field != nullptr;
    if (window_ && wantText != textInputOn_) {
        if (wantText) {
            // An input method's candidate window opens next to the field, not over it.
            SDL_Rect near = ToWindowRect(ScreenRectOf(field->GetEntity()));
            SDL_SetTextInputRect(&near);
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    textInputOn_ = wantText;
    // Hover follows the mouse's last move, or a menu changing under a still mouse; while
    // driving the screen under a still mouse hardly changes and the walk is not worth it.
    if (hoverAt_) {
        UiPointer::Hover(*hoverAt_);
        hoverAt_.reset();
    } else if (!driving) {
        UiPointer::RefreshHover();
    }
}

std::unique_ptr<WindowInput> InstallWindowInput(Window& window) {
    return std::make_unique<WindowInput>(&window);
}

}  // namespace sd

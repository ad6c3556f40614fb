#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/Input.h"
#include "platform/input/GameInput.h"
#include "platform/input/InputEvents.h"
#include "platform/input/MobileControls.h"
#include "platform/input/WindowInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiPointerInput.h"
#include "platform/ui/UiTextInput.h"
#include "platform/vehicle/VehicleSettings.h"

#include "support/Display.h"
#include "support/EngineFixture.h"

namespace sd {
namespace {

using sd::testing::Key;
using sd::testing::PadButton;

SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

// The window's input without a window: synthetic events in window points (y down) on a
// 1280x720 window, a canvas at the reference size.
class WindowInputTest : public sd::testing::EngineTest {
protected:
    WindowInputTest() : scene(MakeScene()), input(nullptr) {
        input.SetSizes({1280, 720}, {1280, 720});
        canvas = &scene.CreateEntity("Canvas");
        canvas->AddComponent<Canvas>();
    }
    ~WindowInputTest() override { UiScreen::SetSize({1280, 720}); }

    // A button placed by its lower-left corner in reference pixels.
    Button& NewButton(const std::string& name, UiRect r, int* clicks) {
        Entity& e = scene.CreateEntity(name, canvas);
        RectLayout& l = e.AddComponent<RectLayout>();
        l.anchorMin = l.anchorMax = l.pivot = {0, 0};
        l.size = {r.width, r.height};
        l.position = {r.x, r.y};
        e.AddComponent<Image>();
        Button& b = e.AddComponent<Button>();
        b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    void Send(const SDL_Event& e) { input.HandleEvent(e); }

    Scene& scene;
    WindowInput input;
    Entity* canvas;
};

TEST_F(WindowInputTest, MouseAndTouchClickButtonsAtTheirPlaceOnAnyWindowSize) {
    int clicks = 0;
    // 100..300 across, 100..180 up from the bottom of the reference screen.
    Button& play = NewButton("Play", {100, 100, 200, 80}, &clicks);
    Send(MouseMotion(500, 300));
    Send(MouseMotion(150, 720 - 120));  // the last move of a frame counts
    engine.StepFrame();
    EXPECT_TRUE(play.IsHovered());
    struct Case {
        const char* what;
        PixelSize points, pixels;
        int x, y;  // window points, from the top
        bool hits;
    };
    const Case cases[] = {
        {"over it", {1280, 720}, {1280, 720}, 150, 720 - 120, true},
        {"above it (y is flipped)", {1280, 720}, {1280, 720}, 150, 120, false},
        {"high DPI: drawn pixels twice the points", {640, 360}, {1280, 720}, 75, 300, true},
        {"a larger window scales the canvas", {2560, 1440}, {2560, 1440}, 300, 1440 - 240, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input.SetSizes(c.points, c.pixels);
        const int before = clicks;
        Send(MouseButton(true, c.x, c.y));
        Send(MouseButton(false, c.x, c.y));
        EXPECT_EQ(clicks - before, c.hits ? 1 : 0);
    }

    input.SetSizes({1280, 720}, {1280, 720});
    clicks = 0;
    // A finger (fractions of the window); the mouse events SDL makes from it are not a
    // second tap.
    Send(Finger(SDL_FINGERDOWN, 42, 150 / 1280.0f, (720 - 120) / 720.0f));
    Send(MouseButton(true, 150, 600, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERUP, 42, 150 / 1280.0f, (720 - 120) / 720.0f));
    Send(MouseButton(false, 150, 600, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(UiPointer::IsHeld(0));
}

TEST_F(WindowInputTest, MobileControlsDriveWithMouseAndFingersAndLetGoOnFocusLoss) {
    const MobileControlType saved = VehicleSettings::Instance().mobileControlType;
    VehicleSettings::Instance().mobileControlType = MobileControlType::SteeringWheel;
    Entity& controls = MobileControls::CreateDefault(*canvas);
    engine.StepFrame();
    GameInput& game = GameInput::Get();
    auto toWindow = [](Vector2 screen) {  // screen pixels (y up) to window points
        return std::pair<int, int>{static_cast<int>(screen.x), static_cast<int>(720 - screen.y)};
    };

    // The wheel, turned a quarter clockwise with the mouse from its top to its right side.
    Entity& wheel = *controls.FindChild("Steering wheel");
    const Vector2 c = ScreenRectOf(wheel).Center();
    const auto [tx, ty] = toWindow({c.x, c.y + 100});
    const auto [mx, my] = toWindow({c.x + 71, c.y + 71});
    const auto [sx, sy] = toWindow({c.x + 100, c.y});
    Send(MouseButton(true, tx, ty));
    Send(MouseMotion(mx, my));
    Send(MouseMotion(sx, sy));
    // A finger on the gas pedal at the same time.
    const Vector2 gas = ScreenRectOf(*controls.FindChild("Pedals/Gas")).Center();
    Send(Finger(SDL_FINGERDOWN, 7, gas.x / 1280, 1 - gas.y / 720));
    engine.StepFrames(5);
    EXPECT_NEAR(game.Vehicle().steer, 0.5f, 0.02f);  // a quarter turn of a 180-degree wheel
    EXPECT_EQ(game.Vehicle().throttle, 1);

    // The window loses focus: neither the finger's nor the mouse's release will come.
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Step(1);
    EXPECT_EQ(game.Vehicle().throttle, 0);
    EXPECT_EQ(game.Vehicle().steer, 0);
    VehicleSettings::Instance().mobileControlType = saved;
}

TEST_F(WindowInputTest, TwoFingersSteerAndAccelerateAtOnce) {
    const MobileControlType saved = VehicleSettings::Instance().mobileControlType;
    GameInput& game = GameInput::Get();
    auto finger = [&](Uint32 type, SDL_FingerID id, Vector2 screen) {
        Send(Finger(type, id, screen.x / 1280, 1 - screen.y / 720));
    };
    for (const MobileControlType type :
         {MobileControlType::TouchButtons, MobileControlType::SteeringWheel}) {
        SCOPED_TRACE(static_cast<int>(type));
        VehicleSettings::Instance().mobileControlType = type;
        Entity& controls = MobileControls::CreateDefault(*canvas);
        engine.StepFrame();
        const Vector2 gas = ScreenRectOf(*controls.FindChild("Pedals/Gas")).Center();
        const bool buttons = type == MobileControlType::TouchButtons;
        // Finger 1 on the right steer button, or turning the wheel a quarter from its top to
        // its right; finger 2 on the gas pedal, both down together and both moving a little.
        const Vector2 c =
            ScreenRectOf(*controls.FindChild(buttons ? "Steer buttons/Right" : "Steering wheel"))
                .Center();
        const Vector2 from = buttons ? c : Vector2{c.x, c.y + 100};
        const Vector2 to = buttons ? Vector2{c.x + 6, c.y - 4} : Vector2{c.x + 100, c.y};
        finger(SDL_FINGERDOWN, 11, from);
        finger(SDL_FINGERDOWN, 12, gas);
        if (!buttons) finger(SDL_FINGERMOTION, 11, {c.x + 71, c.y + 71});
        finger(SDL_FINGERMOTION, 11, to);
        finger(SDL_FINGERMOTION, 12, {gas.x - 5, gas.y + 5});
        Step(1);
        EXPECT_EQ(game.Vehicle().throttle, 1);
        EXPECT_NEAR(game.Vehicle().steer, buttons ? 1.0f : 0.5f, 0.02f);

        // The steering finger lifts: the gas stays held; then the other.
        finger(SDL_FINGERUP, 11, to);
        Step(1);
        EXPECT_EQ(game.Vehicle().steer, 0);
        EXPECT_EQ(game.Vehicle().throttle, 1);
        finger(SDL_FINGERUP, 12, {gas.x - 5, gas.y + 5});
        engine.StepFrame();
        EXPECT_EQ(game.Vehicle().throttle, 0);
        engine.DestroyNow(controls);
    }
    VehicleSettings::Instance().mobileControlType = saved;
}

TEST_F(WindowInputTest, KeysAndPadMoveTheSelectionAndPressTheButton) {
    int top = 0, bottom = 0;
    NewButton("Top", {540, 400, 200, 60}, &top);
    NewButton("Bottom", {540, 260, 200, 60}, &bottom);
    struct Case {
        const char* what;
        SDL_Event move, press;
        int* pressed;
    };
    const Case cases[] = {
        {"arrow and Enter", Key(SDL_SCANCODE_DOWN, true), Key(SDL_SCANCODE_RETURN, true), &bottom},
        {"D-pad and A", PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true),
         PadButton(SDL_CONTROLLER_BUTTON_A, true), &top},
        {"Tab and Space", Key(SDL_SCANCODE_TAB, true), Key(SDL_SCANCODE_SPACE, true), &bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiNavigation::Select(nullptr);
        UiNavigation::Select(UiNavigation::Selectables()[0]);  // Top
        const int before = *c.pressed;
        Send(c.move);
        engine.StepFrame();
        Send(c.press);
        engine.StepFrame();
        EXPECT_EQ(*c.pressed - before, 1);
        // Let go of everything for the next case.
        SDL_Event up = c.move, up2 = c.press;
        up.type = up.type == SDL_KEYDOWN ? SDL_KEYUP : SDL_CONTROLLERBUTTONUP;
        up2.type = up2.type == SDL_KEYDOWN ? SDL_KEYUP : SDL_CONTROLLERBUTTONUP;
        Send(up);
        Send(up2);
        engine.StepFrame();
    }
    EXPECT_EQ(top + bottom, 3);

    // With nothing selected, the first Enter only shows the selection; the next presses it.
    UiNavigation::Select(nullptr);
    Send(Key(SDL_SCANCODE_RETURN, true));
    engine.StepFrame();
    ASSERT_NE(UiNavigation::Selected(), nullptr);
    EXPECT_EQ(top + bottom, 3);
    Send(Key(SDL_SCANCODE_RETURN, false));
    Send(Key(SDL_SCANCODE_RETURN, true));
    engine.StepFrame();
    EXPECT_EQ(top + bottom, 4);
}

TEST_F(WindowInputTest, ARestingMouseNeitherMovesNorHidesTheKeysFocus) {
    int top = 0, bottom = 0;
    Button& topButton = NewButton("Top", {540, 400, 200, 60}, &top);
    Button& bottomButton = NewButton("Bottom", {540, 260, 200, 60}, &bottom);
    const int overBottom = 720 - 290;  // window points, y down
    Send(MouseMotion(600, overBottom));
    engine.StepFrame();
    ASSERT_TRUE(bottomButton.IsHovered());
    EXPECT_EQ(bottomButton.CurrentTint(), bottomButton.colors.highlighted);

    // The keys choose the top button while the mouse rests on the bottom one.
    UiNavigation::Select(&bottomButton);
    Send(Key(SDL_SCANCODE_UP, true));
    engine.StepFrames(10);  // the hover is looked at again every frame
    EXPECT_EQ(UiNavigation::Selected(), &topButton);
    EXPECT_EQ(UiNavigation::LastDevice(), UiDevice::Keys);
    EXPECT_EQ(topButton.CurrentTint(), topButton.colors.highlighted);
    EXPECT_TRUE(bottomButton.IsHovered());
    EXPECT_EQ(bottomButton.CurrentTint(), bottomButton.colors.normal) << "only the focus shows";
    Send(Key(SDL_SCANCODE_UP, false));
    Send(Key(SDL_SCANCODE_RETURN, true));
    engine.StepFrame();
    Send(Key(SDL_SCANCODE_RETURN, false));
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 0);

    // The mouse moves: its hover shows again, the focus stays where the keys left it.
    Send(MouseMotion(610, overBottom));
    engine.StepFrame();
    EXPECT_EQ(UiNavigation::LastDevice(), UiDevice::Pointer);
    EXPECT_EQ(bottomButton.CurrentTint(), bottomButton.colors.highlighted);
    EXPECT_EQ(topButton.CurrentTint(), topButton.colors.normal);
    EXPECT_EQ(UiNavigation::Selected(), &topButton);
}

TEST_F(WindowInputTest, TypingGoesToTheFocusedFieldAndNotToTheGameKeys) {
    Entity& e = scene.CreateEntity("Name", canvas);
    RectLayout& l = e.AddComponent<RectLayout>();
    l.size = {400, 60};  // centred
    e.AddComponent<Image>();
    InputField& field = e.AddComponent<InputField>();
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended = t; });

    Send(MouseButton(true, 640, 360));
    Send(MouseButton(false, 640, 360));
    ASSERT_EQ(UiTextInput::Focused(), &field);
    // P would pause and C turn the camera: typed into the field they are letters only.
    Send(Key(SDL_SCANCODE_P, true));
    Send(Typed("p"));
    Send(Key(SDL_SCANCODE_C, true));
    Send(Typed("c"));
    Send(Typed("\xC3\xA9"));
    Send(Key(SDL_SCANCODE_BACKSPACE, true));
    engine.StepFrame();
    EXPECT_FALSE(Input::GetPauseKeyDown());
    EXPECT_FALSE(Input::GetCameraModeKeyDown());
    EXPECT_EQ(field.GetText(), "pc");
    Send(Key(SDL_SCANCODE_RETURN, true));
    EXPECT_EQ(ended, "pc");
    EXPECT_EQ(UiTextInput::Focused(), nullptr);

    // Esc in a field ends the edit and is still the back key.
    Send(MouseButton(true, 640, 360));
    Send(MouseButton(false, 640, 360));
    ended.clear();
    Send(Key(SDL_SCANCODE_ESCAPE, true));
    engine.StepFrame();
    EXPECT_EQ(ended, "pc");
    EXPECT_TRUE(Input::GetBackKeyDown());
}

// A hidden window of its own: events go through the window's dispatch as SDL hands them out.
TEST(WindowInputWindowTest, PasteIsFilteredAndTheWindowsEventsReachTheField) {
    Engine engine;
    Log::SetStderrEnabled(false);
    const WindowSettings ws = WindowSettings::Offscreen(320, 180);
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(ws);
    } catch (const WindowError& e) {
        Log::SetStderrEnabled(true);
        SD_SKIP_WITHOUT_DISPLAY(e.what());
    }
    std::unique_ptr<WindowInput> input = InstallWindowInput(*window);
    Scene& scene = engine.CreateScene("Ui");
    Entity& canvas = scene.CreateEntity("Canvas");
    canvas.AddComponent<Canvas>();
    Entity& e = scene.CreateEntity("Name", &canvas);  // fills the screen
    e.AddComponent<Image>();
    InputField& field = e.AddComponent<InputField>();
    field.maxCharacters = 8;
    engine.StepFrame();

    window->Dispatch(MouseButton(true, 100, 90));
    window->Dispatch(MouseButton(false, 100, 90));
    engine.StepFrame();
    ASSERT_EQ(UiTextInput::Focused(), &field);
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_SetClipboardText("Ada\nLovelace");
    SDL_Event paste = Key(SDL_SCANCODE_V, true);
    paste.key.keysym.mod = KMOD_LCTRL;
    window->Dispatch(paste);
    EXPECT_EQ(field.GetText(), "AdaLovel");  // one line, cut to the limit
    window->Dispatch(Key(SDL_SCANCODE_RETURN, true));
    engine.StepFrame();
    EXPECT_FALSE(SDL_IsTextInputActive());  // no input method while no field takes the keys
    input.reset();
    window.reset();
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace sd

/*
 * Feeds SDL events to GameInput and checks what comes out: the held actions, the presses that last
 * one frame, and the throttle, steer and handbrake of Vehicle(). Events change the held state as
 * they arrive, while presses and vehicle values are read after a frame has been stepped, so those
 * checks send, step, then read. GameInputTest has just a scene and the input; DrivenCarTest adds a
 * ground and a car to show when the input reaches a vehicle. ControlBindings is also tested by
 * itself, without an engine.
 */
#include <iterator>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Input.h"
#include "platform/input/GameInput.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputEvents.h"
#include "platform/input/PlayerVehicleInput.h"

#include "support/PhysicsFixture.h"

namespace sd {
namespace {

using sd::testing::Key;
using sd::testing::PadAxis;
using sd::testing::PadButton;
using sd::testing::PadDevice;

class GameInputTest : public sd::testing::EngineTest {
protected:
    // Members are initialised in the order they are declared, so the scene is made before the
    // input is fetched. Both are references: input is the object that GameInput::Get() returns,
    // not a copy with bindings and settings of its own.
    GameInputTest() : scene(MakeScene()), input(GameInput::Get()) {}
    // Also checks that GameInput took the event: HandleEvent must return true for whatever a test
    // sends this way.
    void Send(const SDL_Event& e) { EXPECT_TRUE(input.HandleEvent(e)); }
    void Frames(int n) { engine.StepFrames(n); }

    Scene& scene;
    GameInput& input;
};

TEST_F(GameInputTest, KeyTableGivesTheVehicleInput) {
    struct Case {
        const char* what;
        std::vector<SDL_Scancode> keys;
        float throttle, steer;
        bool handbrake;
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0, false},
        {"up accelerates", {SDL_SCANCODE_UP}, 1, 0, false},
        {"W accelerates", {SDL_SCANCODE_W}, 1, 0, false},
        {"down brakes, then reverses", {SDL_SCANCODE_DOWN}, -1, 0, false},
        {"S brakes, then reverses", {SDL_SCANCODE_S}, -1, 0, false},
        {"both pedals cancel", {SDL_SCANCODE_W, SDL_SCANCODE_S}, 0, 0, false},
        {"left steers left", {SDL_SCANCODE_LEFT}, 0, -1, false},
        {"A steers left", {SDL_SCANCODE_A}, 0, -1, false},
        {"D steers right while W accelerates", {SDL_SCANCODE_D, SDL_SCANCODE_W}, 1, 1, false},
        {"arrow and letter for one side are one",
         {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D},
         0,
         1,
         false},
        {"left and right cancel", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0, 0, false},
        {"space is the handbrake", {SDL_SCANCODE_SPACE}, 0, 0, true},
        {"other keys do nothing", {SDL_SCANCODE_Q, SDL_SCANCODE_F}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (SDL_Scancode k : c.keys) Send(Key(k, true));
        Frames(60);  // a second: long past the steering ramp
        EXPECT_FLOAT_EQ(input.Vehicle().throttle, c.throttle);
        EXPECT_FLOAT_EQ(input.Vehicle().steer, c.steer);
        EXPECT_EQ(input.Vehicle().handbrake, c.handbrake);
        // The rows share one input, so each ends by releasing its keys and checking that throttle
        // and steer are back at zero before the next begins.
        for (SDL_Scancode k : c.keys) Send(Key(k, false));
        Frames(60);
        EXPECT_EQ(input.Vehicle().throttle, 0);
        EXPECT_EQ(input.Vehicle().steer, 0);
    }
}

TEST_F(GameInputTest, KeySteeringRampsUpAndBackToTheCentre) {
    const float dt = engine.FixedFrameTime();
    Send(Key(SDL_SCANCODE_RIGHT, true));
    Frames(1);
    // Starting from 0, one frame adds one ramp step: the rate per second times the length of the
    // frame.
    EXPECT_NEAR(input.Vehicle().steer, input.settings.steerRampUp * dt, 1e-5f);
    Frames(5);
    const float partWay = input.Vehicle().steer;
    // Six frames after the press the steer must lie between the centre and full lock, or the
    // change of side below would not start part way.
    EXPECT_GT(partWay, 0.2f);
    EXPECT_LT(partWay, 1.0f);
    // Switching sides passes through the centre at the faster return rate.
    Send(Key(SDL_SCANCODE_RIGHT, false));
    // Both events come before the next frame, so that frame sees only the left key held and takes
    // one step of steerReturn from partWay towards the centre.
    Send(Key(SDL_SCANCODE_LEFT, true));
    Frames(1);
    EXPECT_NEAR(input.Vehicle().steer, partWay - input.settings.steerReturn * dt, 1e-5f);
    Frames(60);
    EXPECT_FLOAT_EQ(input.Vehicle().steer, -1);
    Send(Key(SDL_SCANCODE_LEFT, false));
    Frames(1);
    EXPECT_NEAR(input.Vehicle().steer, -1 + input.settings.steerReturn * dt, 1e-5f);
    Frames(30);
    EXPECT_EQ(input.Vehicle().steer, 0);
}

TEST_F(GameInputTest, PressesLastOneFrameAndKeyRepeatIsNoNewPress) {
    struct Frame {
        bool pause, camera, back;
    };
    std::vector<Frame> seen;
    auto frame = [&] {
        Frames(1);
        seen.push_back(
            {Input::GetPauseKeyDown(), Input::GetCameraModeKeyDown(), Input::GetBackKeyDown()});
        EXPECT_EQ(input.PausePressed(), seen.back().pause);
        EXPECT_EQ(input.CameraModePressed(), seen.back().camera);
    };
    Send(Key(SDL_SCANCODE_P, true));
    frame();
    // P is still down here, so this repeat event must not count as a second press: row two of the
    // expected table is all false.
    Send(Key(SDL_SCANCODE_P, true, /*repeat=*/true));
    frame();
    Send(Key(SDL_SCANCODE_P, false));
    Send(Key(SDL_SCANCODE_C, true));
    Send(Key(SDL_SCANCODE_C, false));  // down and up between two frames still counts
    frame();
    Send(Key(SDL_SCANCODE_ESCAPE, true));
    frame();
    // Escape has not been released, yet this second frame must report nothing, because a press
    // belongs to the one frame after the key went down.
    frame();
    const bool expected[][3] = {{true, false, false},
                                {false, false, false},
                                {false, true, false},
                                {false, false, true},
                                {false, false, false}};
    // Stops the test on a wrong count, as the loop goes by the size of seen while expected has
    // just five rows.
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].pause, expected[i][0]);
        EXPECT_EQ(seen[i].camera, expected[i][1]);
        EXPECT_EQ(seen[i].back, expected[i][2]);
    }
}

// The README's Controls table, row by row: each key and pad button the game binds does what the
// table says, and nothing is bound that the table does not list (keep the two in step).
TEST_F(GameInputTest, EveryKeyAndPadButtonDoesWhatTheReadmeControlsTableSays) {
    struct KeyCase {
        SDL_Scancode key;
        InputAction action;
    };
    // A key with two jobs has two rows, such as Up for Throttle and for NavigateUp. The count
    // further down is therefore of key and action pairs, not of distinct keys: 9 for driving, 4
    // for pause, camera and back, and 7 for menus make 20.
    const KeyCase keys[] = {
        // drive: Up / W gas, Down / S brake then reverse, Left / A and Right / D steer, Space
        // handbrake
        {SDL_SCANCODE_UP, InputAction::Throttle},
        {SDL_SCANCODE_W, InputAction::Throttle},
        {SDL_SCANCODE_DOWN, InputAction::BrakeReverse},
        {SDL_SCANCODE_S, InputAction::BrakeReverse},
        {SDL_SCANCODE_LEFT, InputAction::SteerLeft},
        {SDL_SCANCODE_A, InputAction::SteerLeft},
        {SDL_SCANCODE_RIGHT, InputAction::SteerRight},
        {SDL_SCANCODE_D, InputAction::SteerRight},
        {SDL_SCANCODE_SPACE, InputAction::Handbrake},
        // pause, camera, back: P, C, Esc (and a system back key)
        {SDL_SCANCODE_P, InputAction::Pause},
        {SDL_SCANCODE_C, InputAction::CameraMode},
        {SDL_SCANCODE_ESCAPE, InputAction::Back},
        {SDL_SCANCODE_AC_BACK, InputAction::Back},
        // menus: arrows move the selection, Enter or Space press it
        {SDL_SCANCODE_UP, InputAction::NavigateUp},
        {SDL_SCANCODE_DOWN, InputAction::NavigateDown},
        {SDL_SCANCODE_LEFT, InputAction::NavigateLeft},
        {SDL_SCANCODE_RIGHT, InputAction::NavigateRight},
        {SDL_SCANCODE_RETURN, InputAction::Submit},
        {SDL_SCANCODE_KP_ENTER, InputAction::Submit},
        {SDL_SCANCODE_SPACE, InputAction::Submit},
    };
    for (const KeyCase& c : keys) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        // No frame is stepped in this loop: Held has to change with the event itself, both on the
        // press and on the release.
        Send(Key(c.key, true));
        EXPECT_TRUE(input.Held(c.action)) << static_cast<int>(c.action);
        Send(Key(c.key, false));
        EXPECT_FALSE(input.Held(c.action)) << static_cast<int>(c.action);
    }
    // The player's default bindings and the fixed ones together, as a fresh start has them.
    const ControlBindings defaults = ControlBindings::Defaults();
    size_t boundKeys = FixedKeyBindings().size(), boundButtons = FixedPadButtonBindings().size();
    for (int a = 0; a < kBindableActionCount; ++a) {
        const ActionBinding& binding = defaults.Of(static_cast<InputAction>(a));
        // An empty slot holds SDL_SCANCODE_UNKNOWN and adds 0; a used one adds 1, since the bool
        // converts to a number.
        for (SDL_Scancode key : binding.keys) boundKeys += key != SDL_SCANCODE_UNKNOWN;
        // Only buttons are counted, so a trigger or stick bound by default does not upset the
        // comparison with the button table.
        boundButtons += binding.pad.IsButton();
    }
    EXPECT_EQ(boundKeys, std::size(keys)) << "a key binding the table does not list";

    struct PadCase {
        SDL_GameControllerButton button;
        InputAction action;
    };
    const PadCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_X, InputAction::Handbrake},  // drive: X handbrake
        // pause, camera, back: Start, Y, B
        {SDL_CONTROLLER_BUTTON_START, InputAction::Pause},
        {SDL_CONTROLLER_BUTTON_Y, InputAction::CameraMode},
        {SDL_CONTROLLER_BUTTON_B, InputAction::Back},
        // menus: the D-pad moves the selection, A presses it
        {SDL_CONTROLLER_BUTTON_DPAD_UP, InputAction::NavigateUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputAction::NavigateDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputAction::NavigateLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputAction::NavigateRight},
        {SDL_CONTROLLER_BUTTON_A, InputAction::Submit},
    };
    Send(PadDevice(true));
    for (const PadCase& c : buttons) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        Send(PadButton(c.button, true));
        EXPECT_TRUE(input.Held(c.action)) << static_cast<int>(c.action);
        Send(PadButton(c.button, false));
        EXPECT_FALSE(input.Held(c.action)) << static_cast<int>(c.action);
    }
    EXPECT_EQ(boundButtons, std::size(buttons)) << "a pad button binding the table does not list";
}

TEST_F(GameInputTest, GamepadTableGivesTheVehicleInputAndHotPlugs) {
    Send(PadDevice(true));
    EXPECT_EQ(input.ConnectedPads(), 1);
    const float zone = input.settings.stickDeadZone;
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        float throttle, steer;
        bool handbrake;
    };
    // Past the dead zone the stick's travel is stretched to run from 0 at the zone's edge to 1 at
    // full push: with a zone of 0.2, half right would give 0.3 / 0.8 = 0.375. The first row holds
    // only while the zone is not smaller than its push of 0.1.
    const Case cases[] = {
        {"stick inside the dead zone", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f)}, 0, 0, false},
        {"stick half right",
         {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.5f)},
         0,
         (0.5f - zone) / (1 - zone),
         false},
        {"stick full left", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -1)}, 0, -1, false},
        {"right trigger accelerates", {PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1)}, 1, 0, false},
        {"left trigger brakes, then reverses",
         {PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1)},
         -1,
         0,
         false},
        {"X is the handbrake", {PadButton(SDL_CONTROLLER_BUTTON_X, true)}, 0, 0, true},
        {"A drives nothing (it presses focused buttons)",
         {PadButton(SDL_CONTROLLER_BUTTON_A, true)},
         0,
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const SDL_Event& e : c.events) Send(e);
        Frames(1);  // analog input is not ramped
        EXPECT_NEAR(input.Vehicle().throttle, c.throttle, 1e-4f);
        EXPECT_NEAR(input.Vehicle().steer, c.steer, 1e-4f);
        EXPECT_EQ(input.Vehicle().handbrake, c.handbrake);
        // Puts back the controls that the rows move, as pad state carries over from one row to the
        // next. No frame is needed here, because the next row steps one before it reads.
        Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
        Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
        Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0));
        Send(PadButton(SDL_CONTROLLER_BUTTON_X, false));
        Send(PadButton(SDL_CONTROLLER_BUTTON_A, false));
    }

    // Neither button is released before the pad is unplugged, so the last check shows that
    // unplugging alone ends the hold on Pause.
    Send(PadButton(SDL_CONTROLLER_BUTTON_START, true));
    Send(PadButton(SDL_CONTROLLER_BUTTON_B, true));
    Frames(1);
    EXPECT_TRUE(input.PausePressed());
    EXPECT_TRUE(Input::GetBackKeyDown());

    // Pulled out while held: what it held lets go.
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1));
    Frames(1);
    EXPECT_EQ(input.Vehicle().throttle, 1);
    Send(PadDevice(false));
    Frames(1);
    EXPECT_EQ(input.ConnectedPads(), 0);
    EXPECT_EQ(input.Vehicle().throttle, 0);
    EXPECT_FALSE(input.Held(InputAction::Pause));
}

// A key or pad control means one action: binding it elsewhere takes it from the action that
// had it, which is reported; binding it to another slot of the same action is no conflict.
TEST(ControlBindingsTest, BindingTakesTheKeyOrControlFromTheActionThatHadIt) {
    using A = InputAction;
    // The slot decides which control a row uses: a key row leaves pad empty, and a pad row leaves
    // key unknown. lost is the action expected to give up its control, or nullopt when no other
    // action had it.
    struct Case {
        const char* what;
        A action;
        int slot;  // 0, 1: keys; -1: the pad
        SDL_Scancode key;
        PadControl pad;
        std::optional<A> lost;
    };
    const Case cases[] = {
        {"a free key", A::SteerLeft, 0, SDL_SCANCODE_J, {}, std::nullopt},
        {"steer right's D", A::SteerLeft, 1, SDL_SCANCODE_D, {}, A::SteerRight},
        {"the action's own other key", A::Throttle, 1, SDL_SCANCODE_UP, {}, std::nullopt},
        {"the pause button", A::CameraMode, -1, SDL_SCANCODE_UNKNOWN,
         PadControl::Button(SDL_CONTROLLER_BUTTON_START), A::Pause},
        {"a trigger for the handbrake", A::Handbrake, -1, SDL_SCANCODE_UNKNOWN,
         PadControl::Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, true), A::BrakeReverse},
        {"unbinding", A::Pause, 0, SDL_SCANCODE_UNKNOWN, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlBindings b = ControlBindings::Defaults();
        const auto lost =
            c.slot < 0 ? b.BindPad(c.action, c.pad) : b.BindKey(c.action, c.slot, c.key);
        EXPECT_EQ(lost, c.lost);
        if (c.slot < 0) {
            EXPECT_EQ(b.ActionOfPad(c.pad), c.action);
            if (c.lost) {
                EXPECT_TRUE(b.Of(*c.lost).pad.IsNone());
            }
        } else {
            EXPECT_EQ(b.Of(c.action).keys[static_cast<size_t>(c.slot)], c.key);
            // After unbinding, the slot just has to read as unknown. An empty slot has no key
            // whose owner could be looked up, so the checks below are for real keys.
            if (c.key != SDL_SCANCODE_UNKNOWN) {
                EXPECT_EQ(b.ActionOfKey(c.key), c.action);
                int held = 0;  // the key sits in one slot only
                // Binding Up to Throttle's slot 1 when its other slot already has it must move the
                // key, not copy it, so the count over the slots stays 1.
                for (SDL_Scancode k : b.Of(c.action).keys) held += k == c.key;
                EXPECT_EQ(held, 1);
            }
        }
    }
}

// While the controls screen waits, the next key, pad button or well-pushed axis is kept for
// it and does nothing else; rebound controls drive at once.
TEST_F(GameInputTest, CaptureKeepsTheNextInputAndReboundControlsDrive) {
    Send(PadDevice(true));
    struct Case {
        const char* what;
        SDL_Event event;
        bool fromPad;
        SDL_Scancode key;
        PadControl pad;
    };
    const Case cases[] = {
        {"a key", Key(SDL_SCANCODE_P, true), false, SDL_SCANCODE_P, {}},
        {"a pad button", PadButton(SDL_CONTROLLER_BUTTON_START, true), true, SDL_SCANCODE_UNKNOWN,
         PadControl::Button(SDL_CONTROLLER_BUTTON_START)},
        {"a stick pushed up", PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.9f), true, SDL_SCANCODE_UNKNOWN,
         PadControl::Axis(SDL_CONTROLLER_AXIS_LEFTY, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: capture starts before the event, the event is caught, and one frame
        // then shows that it caused no press. Capturing ends with the first catch, and the result
        // waits until TakeCaptured fetches it.
        input.StartCapture();
        Send(c.event);
        Frames(1);
        EXPECT_FALSE(input.PausePressed());
        EXPECT_FALSE(input.Pressed(InputAction::NavigateUp));
        EXPECT_FALSE(input.Capturing());
        const auto got = input.TakeCaptured();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->fromPad, c.fromPad);
        EXPECT_EQ(got->key, c.key);
        EXPECT_EQ(got->pad, c.pad);
        // All three controls go back to rest, whichever the row used, so that none is still held
        // when the next capture starts.
        Send(Key(SDL_SCANCODE_P, false));
        Send(PadButton(SDL_CONTROLLER_BUTTON_START, false));
        Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0));
        Frames(1);
    }
    // A stick bound to the gas gives its travel; the old trigger no longer does; a key bound
    // to the pause presses it.
    input.bindings.BindPad(InputAction::Throttle,
                           PadControl::Axis(SDL_CONTROLLER_AXIS_LEFTY, false));
    input.bindings.BindKey(InputAction::Pause, 1, SDL_SCANCODE_K);
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1));
    Frames(1);
    EXPECT_EQ(input.Vehicle().throttle, 0);
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    // -1 is full up, the negative half that the false in PadControl::Axis selects, so the throttle
    // reads the full travel as +1.
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1));
    Send(Key(SDL_SCANCODE_K, true));
    Frames(1);
    EXPECT_EQ(input.Vehicle().throttle, 1);
    EXPECT_TRUE(input.PausePressed());
}

TEST_F(GameInputTest, StickMovesTheFocusOncePerPush) {
    int ups = 0;
    // One push lasts from a clear deflection until the stick comes back: -0.3 is too little, -0.7
    // is the first press, -0.9 and -0.6 belong to the same push, 0 ends it, and -0.8 is the
    // second.
    for (float y : {-0.3f, -0.7f, -0.9f, -0.6f, 0.0f, -0.8f}) {
        Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, y));
        Frames(1);
        ups += input.Pressed(InputAction::NavigateUp);
    }
    EXPECT_EQ(ups, 2);
}

class DrivenCarTest : public sd::testing::PhysicsTest {};

TEST_F(DrivenCarTest, PlayerInputReachesTheActiveCarOnlyWhileADriverIsPlaced) {
    CreateGround();
    VehicleController& car = SpawnCar();
    GameInput& input = GameInput::Get();
    car.input.throttle = 0.25f;  // the autopilot's or a test's own value
    // W stays held through the whole test, so the later change of the car's throttle from 0.25 to
    // 1 comes from placing the driver alone.
    input.HandleEvent(Key(SDL_SCANCODE_W, true));
    engine.StepFrame();
    EXPECT_EQ(car.input.throttle, 0.25f);  // no driver: nobody overwrites it
    EXPECT_FALSE(input.IsDriving());

    Entity& driver = engine.CreateEntity("Driver");
    driver.AddComponent<PlayerVehicleInput>();
    engine.StepFrame();
    EXPECT_EQ(car.input.throttle, 1);
    EXPECT_TRUE(input.IsDriving());
    engine.SetTimeScale(0);  // paused: the arrows go back to moving the focus
    // Asked without stepping a frame, so IsDriving has to follow the time scale directly.
    EXPECT_FALSE(input.IsDriving());
}

}  // namespace
}  // namespace sd

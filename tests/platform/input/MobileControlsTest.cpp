/*
 * Builds the on-screen controls under a canvas and checks both directions of their link with
 * GameInput. Pointer events sent to a control change the throttle and steering, while input from
 * keys or a pad shows in the colour, scale or angle of the matching control. Tests that depend on
 * the control type set it in the shared VehicleSettings before they create the controls, then step
 * frames so that the effects can be read.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputEvents.h"
#include "platform/input/MobileControls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/VehicleSettings.h"

#include "support/EngineFixture.h"

namespace sd {
namespace {

class MobileControlsTest : public sd::testing::EngineTest {
protected:
    // VehicleSettings outlives a single test, so the control type found here is kept and the
    // destructor puts it back. Without that, a type set by one test would carry over into the
    // next.
    MobileControlsTest() : scene(MakeScene()) {
        canvas = &scene.CreateEntity("Canvas");
        canvas->AddComponent<Canvas>();
        saved = VehicleSettings::Instance().mobileControlType;
    }
    ~MobileControlsTest() override { VehicleSettings::Instance().mobileControlType = saved; }

    // Finds a child by its names joined with slashes, as in "Pedals/Gas". It also finds inactive
    // children, which the checks for hidden sets need.
    Entity& Find(Entity& root, const char* path) {
        Entity* e = root.FindChild(path);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }
    // Hands the event straight to the chosen control. The pointer number tells fingers apart, and
    // the buttons are sent the position {0, 0}, since only the wheel's tests depend on the place.
    static void Send(Entity& e, PointerEvent::Kind kind, Vector2 at, Vector2 delta = {},
                     int pointer = 0) {
        DeliverPointerEvent(e, {kind, at, delta, pointer});
    }

    Scene& scene;
    Entity* canvas;
    MobileControlType saved;
};

TEST_F(MobileControlsTest, ShowsTheSetOfTheControlTypeAtSixtyPercent) {
    struct Case {
        MobileControlType type;
        bool buttons, wheel;
    };
    for (const Case c : {Case{MobileControlType::TouchButtons, true, false},
                         Case{MobileControlType::SteeringWheel, false, true},
                         Case{MobileControlType::Gyro, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        VehicleSettings::Instance().mobileControlType = c.type;
        engine.StepFrame();
        Entity& root = MobileControls::CreateDefault(*canvas);
        engine.StepFrame();
        EXPECT_EQ(Find(root, "Steer buttons").ActiveSelf(), c.buttons);
        EXPECT_EQ(Find(root, "Steering wheel").ActiveSelf(), c.wheel);
        EXPECT_TRUE(Find(root, "Pedals").ActiveSelf());
        EXPECT_FLOAT_EQ(root.GetComponent<CanvasGroup>()->alpha, 0.6f);
        // Removed before the next row, so that the canvas holds one set of controls at a time.
        engine.DestroyNow(root);
    }
}

TEST_F(MobileControlsTest, ButtonsAreHeldByEveryFingerOnThem) {
    VehicleSettings::Instance().mobileControlType = MobileControlType::TouchButtons;
    Entity& root = MobileControls::CreateDefault(*canvas);
    Entity& gas = Find(root, "Pedals/Gas");
    Entity& right = Find(root, "Steer buttons/Right");
    GameInput& input = GameInput::Get();

    Send(gas, PointerEvent::Kind::Down, {}, {}, 1);
    Send(gas, PointerEvent::Kind::Down, {}, {}, 2);  // a second finger on the same pedal
    Send(right, PointerEvent::Kind::Down, {}, {}, 3);
    // Steering from a button ramps, so this needs the longer Step rather than a single frame.
    Step(1);
    EXPECT_EQ(input.Vehicle().throttle, 1);
    EXPECT_FLOAT_EQ(input.Vehicle().steer, 1);  // ramped up like a key
    Send(gas, PointerEvent::Kind::Up, {}, {}, 1);
    engine.StepFrame();
    EXPECT_EQ(input.Vehicle().throttle, 1);  // finger 2 still holds it
    // The two controls let go in different ways: the gas gets the Up of its last finger, while
    // Right gets no Up at all, finger 3 still being down when the button is hidden.
    Send(gas, PointerEvent::Kind::Up, {}, {}, 2);
    right.SetActive(false);  // hiding a held button lets go of it
    Step(1);
    EXPECT_EQ(input.Vehicle().throttle, 0);
    EXPECT_EQ(input.Vehicle().steer, 0);
}

TEST_F(MobileControlsTest, WheelTurnsByDraggingAroundItsCentreAndSpringsBack) {
    VehicleSettings::Instance().mobileControlType = MobileControlType::SteeringWheel;
    Entity& root = MobileControls::CreateDefault(*canvas);
    Entity& wheel = Find(root, "Steering wheel");
    auto& control = *wheel.GetComponent<SteeringWheelControl>();
    const Vector2 c = ScreenRectOf(wheel).Center();
    GameInput& input = GameInput::Get();

    // From the top of the wheel a quarter turn clockwise to its right side, in two moves.
    const Vector2 top{c.x, c.y + 100}, mid{c.x + 70.71f, c.y + 70.71f}, side{c.x + 100, c.y};
    // The points lie on a circle of radius 100 around the centre, 45 degrees apart (100 * cos 45 =
    // 70.71), so the two moves add up to the 90 degrees expected below.
    Send(wheel, PointerEvent::Kind::Down, top);
    Send(wheel, PointerEvent::Kind::BeginDrag, mid, mid - top);
    Send(wheel, PointerEvent::Kind::Drag, side, side - mid);
    engine.StepFrame();
    EXPECT_NEAR(control.Angle(), 90, 0.01f);
    EXPECT_NEAR(input.Vehicle().steer, 90 / control.maxAngle, 1e-3f);
    EXPECT_NEAR(wheel.GetTransform().LocalEulerAngles().z, 270, 0.01f);  // clockwise on screen

    // Held, it stays; let go, it returns to the centre.
    engine.StepFrames(10);
    EXPECT_NEAR(control.Angle(), 90, 0.01f);
    Send(wheel, PointerEvent::Kind::Up, side);
    Step(1);
    EXPECT_EQ(control.Angle(), 0);
    EXPECT_EQ(input.Vehicle().steer, 0);
}

TEST_F(MobileControlsTest, EveryControlShowsPressedWhileHeldByAFingerOrTheKeys) {
    VehicleSettings::Instance().mobileControlType = MobileControlType::TouchButtons;
    Entity& root = MobileControls::CreateDefault(*canvas);
    GameInput& input = GameInput::Get();
    struct Case {
        const char* path;
        SDL_Scancode key;  // the key that does the same
    };
    const Case cases[] = {{"Steer buttons/Left", SDL_SCANCODE_LEFT},
                          {"Steer buttons/Right", SDL_SCANCODE_D},
                          {"Pedals/Gas", SDL_SCANCODE_UP},
                          {"Pedals/Brake", SDL_SCANCODE_S}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Entity& pad = Find(root, c.path);
        auto& button = *pad.GetComponent<TouchControlButton>();
        const Color released = pad.GetComponent<Image>()->color;
        // Three signs must agree: the button's own flag, a colour with less red than at rest, and
        // a scale below 1. The colour in released is read before this control is pressed, so it
        // serves as the measure.
        auto pressedLook = [&] {
            const Color now = pad.GetComponent<Image>()->color;
            return button.ShowsPressed() && now.r < released.r &&
                   pad.GetTransform().LocalScale().x < 1;
        };
        engine.StepFrame();
        EXPECT_FALSE(pressedLook());
        Send(pad, PointerEvent::Kind::Down, {}, {}, 4);
        engine.StepFrame();
        EXPECT_TRUE(pressedLook()) << "held by a finger";
        Send(pad, PointerEvent::Kind::Up, {}, {}, 4);
        engine.StepFrame();
        EXPECT_FALSE(pressedLook());
        // The look has to come back exactly, so that repeated presses cannot leave the control
        // darker or smaller.
        EXPECT_EQ(pad.GetComponent<Image>()->color, released);
        EXPECT_EQ(pad.GetTransform().LocalScale().x, 1);
        // No finger is down here: the control has to learn of the hold through GameInput, from the
        // key that does the same.
        input.HandleEvent(sd::testing::Key(c.key, true));
        engine.StepFrame();
        EXPECT_TRUE(pressedLook()) << "held by its key";
        input.HandleEvent(sd::testing::Key(c.key, false));
        engine.StepFrame();
        EXPECT_FALSE(pressedLook());
    }
}

TEST_F(MobileControlsTest, WheelShowsTheSteeringFromEverySource) {
    VehicleSettings::Instance().mobileControlType = MobileControlType::SteeringWheel;
    Entity& root = MobileControls::CreateDefault(*canvas);
    Entity& wheel = Find(root, "Steering wheel");
    auto& control = *wheel.GetComponent<SteeringWheelControl>();
    GameInput& input = GameInput::Get();
    auto shown = [&] { return wheel.GetTransform().LocalEulerAngles().z; };  // counter-clockwise

    input.HandleEvent(sd::testing::Key(SDL_SCANCODE_RIGHT, true));
    Step(1);
    EXPECT_NEAR(control.ShownAngle(), control.maxAngle, 0.01f) << "keys at full lock";
    // Clockwise turns are negative and the angle reads from 0 to 360, so full lock to the right
    // shows as 360 - maxAngle.
    EXPECT_NEAR(shown(), 360 - control.maxAngle, 0.01f);
    input.HandleEvent(sd::testing::Key(SDL_SCANCODE_RIGHT, false));
    Step(1);
    EXPECT_NEAR(shown(), 0, 0.01f);

    input.HandleEvent(sd::testing::PadDevice(true));
    input.HandleEvent(sd::testing::PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -1));
    // One frame is enough, as the stick is not ramped like the key above.
    engine.StepFrame();
    EXPECT_NEAR(control.ShownAngle(), -control.maxAngle, 0.01f) << "the stick, full left";
    input.HandleEvent(sd::testing::PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));

    // Held, the rim darkens and the wheel shows its own turn.
    const Color rim = wheel.GetComponent<Image>()->color;
    const Vector2 c = ScreenRectOf(wheel).Center();
    // The finger lands at the top and does not move, so the colour changes because of the hold and
    // not because of a turn.
    Send(wheel, PointerEvent::Kind::Down, {c.x, c.y + 100});
    engine.StepFrame();
    EXPECT_LT(wheel.GetComponent<Image>()->color.r, rim.r);
    Send(wheel, PointerEvent::Kind::Up, {c.x, c.y + 100});
    engine.StepFrame();
    EXPECT_EQ(wheel.GetComponent<Image>()->color, rim);
}

TEST_F(MobileControlsTest, TheStyleHandedInSetsColoursAndSizes) {
    MobileControlsStyle style;
    style.gasFill = {0.1f, 0.2f, 0.3f, 1};
    style.steerFill = {0.4f, 0.5f, 0.6f, 1};
    style.margin = 10;
    style.padSize = 100;
    style.padGap = 8;
    style.gasHeight = 130;
    style.wheelSize = 200;
    // No frame is stepped in this test, so the style must have been applied by the time
    // CreateDefault returns.
    Entity& root = MobileControls::CreateDefault(*canvas, style);
    const auto& controls = *root.GetComponent<MobileControls>();
    EXPECT_EQ(Find(root, "Pedals/Gas").GetComponent<Image>()->color, style.gasFill);
    EXPECT_EQ(Find(root, "Steering wheel").GetComponent<Image>()->color, style.steerFill);
    EXPECT_EQ(Find(root, "Steer buttons/Left").GetComponent<Image>()->color, style.steerFill);
    EXPECT_FLOAT_EQ(controls.PedalsTop(), 140) << "the margin and the taller gas pedal";
    struct Case {
        const char* path;
        Vector2 size;
    };
    // Two pads and the gap are 100 + 8 + 100 = 208 wide. The box of the pedals takes the gas
    // pedal's height of 130, while the brake keeps the plain pad size of 100.
    for (const Case c : {Case{"Steer buttons", {208, 100}}, Case{"Steering wheel", {200, 200}},
                         Case{"Pedals", {208, 130}}, Case{"Pedals/Brake", {100, 100}}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Find(root, c.path).GetComponent<RectLayout>()->size, c.size);
    }
}

}  // namespace
}  // namespace sd

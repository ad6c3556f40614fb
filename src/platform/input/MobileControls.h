#pragma once
#include <set>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/GameInput.h"

namespace sd {

class Entity;

// An on-screen driving button (left, right, gas, brake): held while a finger or the mouse is
// down on it. Several fingers may hold it; it lets go of all when disabled. While held (by a
// pointer, or by the keys or pad doing the same) it is drawn pressed: darker and smaller.
class TouchControlButton : public Component {
    SD_COMPONENT(TouchControlButton)
public:
    TouchControl control = TouchControl::Gas;
    float pressedScale = 0.92f;  // drawn this much smaller while held
    float pressedShade = 0.78f;  // the image's colour times this while held

    bool IsHeld() const { return !pointers_.empty(); }  // by a pointer on it
    bool ShowsPressed() const { return shownPressed_; }
    void OnPointerEvent(const PointerEvent& event) override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void Publish();
    void ShowPressed(bool pressed);
    std::set<int> pointers_;
    bool shownPressed_ = false;
    Color released_;                          // the image's colour while not held
    Vector3 releasedScale_ = Vector3::One();  // its scale while not held
};

// An on-screen steering wheel turned by dragging around its centre; it springs back to the
// centre once let go. Its entity's z rotation shows the turn: its own while held, else the
// steering the car gets from any source (keys, pad, the autopilot). Held, its rim darkens.
class SteeringWheelControl : public Component {
    SD_COMPONENT(SteeringWheelControl)
public:
    float maxAngle = 180;     // degrees either way for full lock
    float returnSpeed = 540;  // degrees per second back to the centre when released

    float pressedShade = 0.78f;  // the rim's colour times this while held

    float Angle() const { return angle_; }  // degrees, clockwise positive
    float Steer() const { return angle_ / maxAngle; }
    bool IsHeld() const { return held_; }
    float ShownAngle() const { return shownAngle_; }  // degrees, clockwise positive
    void OnPointerEvent(const PointerEvent& event) override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void Apply();
    void Show(float angle);
    float angle_ = 0;
    float shownAngle_ = 0;
    bool held_ = false;
    bool shownHeld_ = false;
    Color released_;   // the rim's colour while not held
    int pointer_ = 0;  // the one holding it; any id, the mouse's is negative
};

// How CreateDefault draws the controls: the game hands in its own colours and sizes; the
// defaults are plain greys. Sizes are reference pixels.
struct MobileControlsStyle {
    Color steerFill{0.25f, 0.25f, 0.25f, 0.9f};  // the steer buttons and the wheel's rim
    Color steerInk = Color::White();             // the arrows on the steer buttons
    Color markFill = Color::White();             // the wheel's top mark
    Color gasFill{0.8f, 0.8f, 0.8f, 1};
    Color gasInk = Color::Black();
    Color brakeFill{0.45f, 0.45f, 0.45f, 1};
    Color brakeInk = Color::White();
    float margin = 24;      // from the screen's bottom corners
    float padSize = 150;    // a steer button and the brake, square
    float padGap = 16;      // between the two pads of a pair
    float gasHeight = 190;  // the gas pedal stands taller than the brake
    float wheelSize = 260;
    float corner = 16;  // of the pads
    int labelSize = 28;
};

// The mobile driving controls a level scene places: shows the set that the vehicle settings'
// MobileControlType asks for (left/right buttons, the wheel, or nothing to steer with for
// tilt), always with the gas and brake buttons, at `opacity`.
class MobileControls : public Component {
    SD_COMPONENT(MobileControls)
public:
    // ---- settings ----
    Ref<Entity> touchButtons;   // the left and right buttons
    Ref<Entity> steeringWheel;  // the wheel
    Ref<Entity> pedals;         // gas and brake, shown for every type
    float opacity = 0.6f;       // 0..1, through a canvas group on this entity

    // The names of what CreateDefault builds: "Steer buttons/Left", "Steering wheel/Top
    // mark", "Pedals/Gas"; each pad's caption is its one child with a Text.
    static constexpr const char* kRootName = "Mobile controls";
    static constexpr const char* kSteerButtonsName = "Steer buttons";
    static constexpr const char* kLeftName = "Left";
    static constexpr const char* kRightName = "Right";
    static constexpr const char* kSteeringWheelName = "Steering wheel";
    static constexpr const char* kTopMarkName = "Top mark";
    static constexpr const char* kPedalsName = "Pedals";
    static constexpr const char* kGasName = "Gas";
    static constexpr const char* kBrakeName = "Brake";

    // Builds the standard set under a canvas (steering bottom-left, pedals bottom-right) and
    // returns the entity holding the MobileControls.
    static Entity& CreateDefault(Entity& canvas, const MobileControlsStyle& style = {});
    // Reference pixels from the bottom edge to the top of the pedals, which stay on screen for
    // every control type: what else sits bottom-right goes above this.
    float PedalsTop() const;

    void OnEnable() override;
    void OnUpdate() override;

private:
    void Show();
};

}  // namespace sd

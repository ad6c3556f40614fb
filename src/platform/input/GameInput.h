#pragma once
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/input/InputBindings.h"
#include "platform/vehicle/VehicleInput.h"

namespace sd {

class PlayerVehicleInput;

// The on-screen driving controls (touch buttons, steering wheel) a mobile player holds.
enum class TouchControl { Left, Right, Gas, Brake };
constexpr int kTouchControlCount = 4;

// Where the tilt control type reads its steering from.
enum class TiltSource {
    ControllerSensor,  // a game controller's accelerometer
    SteerKeys,         // no sensor: the keyboard's steer keys stand in
};

// The feel of the player's steering; plain values a settings screen may change.
struct GameInputSettings {
    float steerRampUp = 2.5f;  // per second: keys and steer buttons reach full lock in 0.4 s
    float steerReturn = 4;     // per second back to the centre once released: 0.25 s from full
    // m/s^2 sideways that a held key or steer button asks of the car: its lock shrinks with
    // speed, so a key held through a bend follows it instead of swerving into the wall.
    float keySideAcceleration = 8;
    float stickDeadZone = 0.15f;  // share of the stick's travel that does nothing
    float triggerDeadZone = 0.05f;
    float tiltFullLock = 30;         // degrees of tilt for full lock
    float tiltDeadZone = 0.1f;       // share of full lock around neutral that does nothing
    float tiltNeutral = 0;           // degrees: the roll held as straight ahead
    float navigateThreshold = 0.5f;  // stick travel that moves the focus
};

// The player's input, per engine: keyboard, game controllers (plugged in or out while
// running) and the on-screen controls each write their own vehicle input; Vehicle() is
// their sum, with digital steering ramped up and back to the centre. Presses made between
// frames are seen for the whole of the next frame. The window hands it SDL events; tests
// feed it synthetic ones.
class GameInput : public EngineSystem {
public:
    GameInputSettings settings;
    // The player's keys and pad controls for the driving actions; changes count at once.
    ControlBindings bindings = ControlBindings::Defaults();

    // What the controls screen waits for: the next key or pad control the player presses.
    struct CapturedInput {
        bool fromPad = false;
        SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
        PadControl pad;
    };

    explicit GameInput(Engine& engine);
    ~GameInput() override;

    // The current engine's input (made on first use).
    static GameInput& Get();

    // Takes keyboard and game-controller events; returns whether the event was one of them.
    bool HandleEvent(const SDL_Event& event);

    // ---- what the game reads ----
    const VehicleInput& Vehicle() const { return vehicle_; }
    const VehicleInput& Keyboard() const { return keyboard_; }
    const VehicleInput& Gamepad() const { return gamepad_; }
    const VehicleInput& Touch() const { return touch_; }
    bool Held(InputAction action) const;
    bool Pressed(InputAction action) const;  // went down since the previous frame
    bool PausePressed() const { return Pressed(InputAction::Pause); }
    bool CameraModePressed() const { return Pressed(InputAction::CameraMode); }
    bool BackPressed() const { return Pressed(InputAction::Back); }
    int ConnectedPads() const { return static_cast<int>(pads_.size()); }
    TiltSource TiltSourceInUse() const;
    // One line for the settings screen saying where tilt steering comes from.
    std::string TiltSourceDescription() const;
    // The roll of the first controller with a motion sensor, degrees (0 when none): what
    // "set tilt neutral here" keeps as settings.tiltNeutral.
    float TiltDegrees() const;

    // True while a player car takes this input (a live PlayerVehicleInput, a controllable
    // active vehicle, game time running): the arrows steer then and do not move the focus.
    bool IsDriving() const;

    // ---- rebinding ----
    // From now on the next key press, pad button or axis pushed well away from rest is kept
    // for TakeCaptured() and means nothing else (no action, no focus movement).
    void StartCapture();
    void StopCapture();
    bool Capturing() const { return capturing_; }
    std::optional<CapturedInput> TakeCaptured();
    // Whether the key means something to the game (bound or one of the navigation keys).
    bool IsBoundKey(SDL_Scancode key) const;

    // ---- the on-screen controls ----
    // Whether the control is held now: by a finger or the mouse on it, or by the keys or pad
    // doing the same (the on-screen pedals go down under a keyboard player too).
    bool ControlHeld(TouchControl control) const;
    // The steering the player's car is asked for, whoever asks (keys, pad, touch, the
    // autopilot); the player's input without a car. -1..1.
    float SteeringShown() const;
    void SetTouchHeld(TouchControl control, bool held, const void* by);
    void SetWheelSteer(float steer, const void* by);  // -1..1; a released wheel sets 0
    void AddDriver(PlayerVehicleInput* driver);
    void RemoveDriver(PlayerVehicleInput* driver);

    void OnInput() override;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;  // null for events of a pad we did not open
        float axes[SDL_CONTROLLER_AXIS_MAX] = {};  // -1..1
        std::bitset<SDL_CONTROLLER_BUTTON_MAX> buttons;
        bool hasTilt = false;
        float tiltDegrees = 0;  // roll, right positive
        int navHeld = -1;       // the navigation action the stick holds, or -1
        std::bitset<2 * SDL_CONTROLLER_AXIS_MAX> axisHeld;  // each way of each axis, pushed
    };

    void Press(InputAction action);
    void OpenPad(int deviceIndex);
    void ClosePad(SDL_JoystickID id);
    Pad& PadOf(SDL_JoystickID id);
    void StickNavigation(Pad& pad);
    float RampSteer(float current, float target, float dt) const;
    float DigitalSteerLimit() const;
    // A pad control's travel, 0..1, past its dead zone.
    float PadValue(const Pad& pad, PadControl control) const;
    bool KeyHeld(InputAction action) const;
    bool PadHeld(const Pad& pad, InputAction action) const;

    Engine& engine_;
    std::array<bool, SDL_NUM_SCANCODES> keys_{};
    std::map<SDL_JoystickID, Pad> pads_;
    std::bitset<kInputActionCount> pending_;  // pressed since the last frame
    std::bitset<kInputActionCount> pressed_;  // pressed, as seen this frame
    std::array<std::vector<const void*>, kTouchControlCount> touchHolders_;
    std::map<const void*, float> wheels_;
    std::vector<PlayerVehicleInput*> drivers_;
    VehicleInput keyboard_, gamepad_, touch_, vehicle_;
    float keySteer_ = 0;    // smoothed, as a share of DigitalSteerLimit()
    float touchSteer_ = 0;  // smoothed touch buttons, the same way
    bool capturing_ = false;
    std::optional<CapturedInput> captured_;
};

}  // namespace sd

/*
 * Turns SDL keyboard and controller events, plus calls from on-screen controls, into one driving
 * input per frame. HandleEvent records what is held and queues fresh presses in pending_; OnInput,
 * once per frame, publishes that queue as pressed_, rebuilds the keyboard, pad and touch inputs
 * from the held state, and merges them into vehicle_. The merged input reaches the player's car
 * only while a driver is registered. While a capture for rebinding is armed, the next fresh key,
 * button or firm axis push is stored instead of pressing its action.
 */
#include "platform/input/GameInput.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Input.h"
#include "platform/core/Log.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sd {
namespace {

// SDL axes run from -32768 to 32767, so full negative travel divides to slightly below -1; the max
// pins it to -1.
float AxisValue(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

// Travel inside the dead zone reads 0; the rest is stretched back to the full range.
float DeadZone(float v, float zone) {
    // With a zone of 0.15, a travel of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and travel just
    // past the zone starts near 0 instead of jumping to 0.15. The early return also keeps a zone
    // of 1 from dividing by zero for travel up to 1.
    const float a = std::fabs(v);
    if (a <= zone) return 0;
    return std::copysign(std::min(1.0f, (a - zone) / (1 - zone)), v);
}

// Compares strength but returns the signed value: Larger(0.3, -0.8) is -0.8. On a tie the first
// argument wins, so equal opposite steers do not cancel out.
float Larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

GameInput::GameInput(Engine& engine) : engine_(engine) {}

// Handles are closed only while SDL's controller subsystem is still up; once it has quit they are
// no longer valid to pass to SDL.
GameInput::~GameInput() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (auto& [id, pad] : pads_)
            if (pad.controller) SDL_GameControllerClose(pad.controller);
}

GameInput& GameInput::Get() { return Engine::Current().Service<GameInput>(); }

// Queues the action for the next OnInput. Several presses between two frames set the same bit and
// so count as one. Back, Pause and CameraMode are also passed on to Input at once, without waiting
// for the frame.
void GameInput::Press(InputAction action) {
    pending_.set(static_cast<size_t>(action));
    if (action == InputAction::Back) Input::PressBackKey();
    if (action == InputAction::Pause) Input::PressPauseKey();
    if (action == InputAction::CameraMode) Input::PressCameraModeKey();
}

// Reads the held state, not presses. An action may have both bindable and fixed keys, as Back
// does, so both lists are checked.
bool GameInput::KeyHeld(InputAction action) const {
    // Empty slots hold SDL_SCANCODE_UNKNOWN, and HandleEvent does record key events with that
    // code. Without the test below, one unrecognised key would hold down every action with an
    // empty slot.
    if (IsBindable(action))
        for (SDL_Scancode k : bindings.Of(action).keys)
            if (k != SDL_SCANCODE_UNKNOWN && keys_[k]) return true;
    for (const KeyBinding& b : FixedKeyBindings())
        if (b.action == action && keys_[b.key]) return true;
    return false;
}

bool GameInput::PadHeld(const Pad& pad, InputAction action) const {
    // The half is measured after the dead zone: with the default 0.15, a stick must pass 0.575 of
    // its raw travel. A press fires at navigateThreshold of raw travel instead, so an action can
    // be pressed slightly before it reads as held.
    if (IsBindable(action) && PadValue(pad, bindings.Of(action).pad) > 0.5f) return true;
    for (const PadButtonBinding& b : FixedPadButtonBindings())
        if (b.action == action && pad.buttons.test(b.button)) return true;
    return false;
}

bool GameInput::Held(InputAction action) const {
    if (KeyHeld(action)) return true;
    for (const auto& [id, pad] : pads_)
        if (PadHeld(pad, action)) return true;
    return false;
}

// Gives a button as 0 or 1 and an axis as travel in the bound direction only. With the stick at
// -0.575, the left control reads 0.5 at the default dead zone and the right control reads 0.
float GameInput::PadValue(const Pad& pad, PadControl control) const {
    if (control.IsButton()) return pad.buttons.test(control.ButtonOf()) ? 1.0f : 0.0f;
    if (!control.IsAxis()) return 0;
    const SDL_GameControllerAxis axis = control.AxisOf();
    const float v = pad.axes[axis];
    const float travel = control.Positive() ? std::max(v, 0.0f) : std::max(-v, 0.0f);
    const bool trigger =
        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    return DeadZone(travel, trigger ? settings.triggerDeadZone : settings.stickDeadZone);
}

bool GameInput::IsBoundKey(SDL_Scancode key) const {
    if (bindings.ActionOfKey(key)) return true;
    for (const KeyBinding& b : FixedKeyBindings())
        if (b.key == key) return true;
    return false;
}

// Drops an earlier result too, so that TakeCaptured cannot return a control from the previous
// capture.
void GameInput::StartCapture() {
    capturing_ = true;
    captured_.reset();
}

void GameInput::StopCapture() { capturing_ = false; }

// Hands the result out once. Clearing it also lets axis presses and stick navigation through
// again: HandleEvent holds both back while a result is waiting, so the push that was captured does
// not also move the focus.
std::optional<GameInput::CapturedInput> GameInput::TakeCaptured() {
    std::optional<CapturedInput> got = captured_;
    captured_.reset();
    return got;
}

bool GameInput::Pressed(InputAction action) const {
    return pressed_.test(static_cast<size_t>(action));
}

// Creates a blank pad for an unknown id, so a pad known only by its events works, and also counts
// in ConnectedPads.
GameInput::Pad& GameInput::PadOf(SDL_JoystickID id) { return pads_[id]; }

void GameInput::OpenPad(int deviceIndex) {
    // Events can name a pad that cannot be opened (tests, a pad gone again): it still counts,
    // its axes and buttons come in by its events.
    SDL_GameController* controller = nullptr;
    // Without the controller subsystem there is no instance id to ask for, so the device index
    // serves as the key.
    SDL_JoystickID id = deviceIndex;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            Log::Warning(std::string("game controller ") + std::to_string(deviceIndex) +
                         " could not be opened: " + SDL_GetError());
            // No entry is made here; the first axis, button or sensor event naming the pad creates
            // one through PadOf.
            return;
        }
        // The added event carries a device index, while the later events, including removal, carry
        // the instance id. The map has to be keyed by the latter or those events would not find
        // this pad.
        id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    }
    Pad& pad = PadOf(id);
    // If the entry already holds another handle, that one is closed before it is overwritten, or
    // nothing would be left to close it by.
    if (pad.controller && pad.controller != controller) SDL_GameControllerClose(pad.controller);
    pad.controller = controller;
    if (controller && SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL)) {
        // Having the sensor is not enough: the pad counts as a tilt source only if SDL managed to
        // enable it, which it reports as 0.
        pad.hasTilt =
            SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    }
    Log::Info(std::string("game controller connected: ") +
              (controller ? SDL_GameControllerName(controller) : "unnamed") +
              (pad.hasTilt ? " (with motion sensor)" : ""));
}

// Erasing the entry also drops its held buttons and axes, so a pad unplugged at full throttle
// stops accelerating on the next OnInput.
void GameInput::ClosePad(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    Log::Info("game controller disconnected");
}

// Turns the left stick into single focus steps. The stronger axis decides, with ties going
// sideways: x 0.6 and y 0.7 navigates down only.
void GameInput::StickNavigation(Pad& pad) {
    const float x = pad.axes[SDL_CONTROLLER_AXIS_LEFTX], y = pad.axes[SDL_CONTROLLER_AXIS_LEFTY];
    const float t = settings.navigateThreshold;
    int nav = -1;
    if (std::fabs(x) >= std::fabs(y)) {
        if (x >= t) nav = static_cast<int>(InputAction::NavigateRight);
        if (x <= -t) nav = static_cast<int>(InputAction::NavigateLeft);
    } else {
        if (y >= t) nav = static_cast<int>(InputAction::NavigateDown);  // SDL's y grows downwards
        if (y <= -t) nav = static_cast<int>(InputAction::NavigateUp);
    }
    // Presses only when the direction changes, so a stick held over moves the focus once. Falling
    // below the threshold stores -1, which arms the same direction again.
    if (nav != pad.navHeld && nav >= 0) Press(static_cast<InputAction>(nav));
    pad.navHeld = nav;
}

bool GameInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Scancode key = e.key.keysym.scancode;
            if (key < 0 || key >= SDL_NUM_SCANCODES) return false;
            const bool down = e.type == SDL_KEYDOWN;
            // Both the repeat flag and the stored state are checked, so only a real transition
            // from up to down presses or is captured.
            if (down && !e.key.repeat && !keys_[key]) {
                if (capturing_) {
                    capturing_ = false;
                    captured_ = CapturedInput{false, key, {}};
                } else {
                    // A key may mean two things at once: by default the up arrow presses both
                    // Throttle and NavigateUp, and the reader picks by whether a car is driven.
                    if (auto bound = bindings.ActionOfKey(key)) Press(*bound);
                    for (const KeyBinding& b : FixedKeyBindings())
                        if (b.key == key) Press(b.action);
                }
            }
            // Updated for captured keys as well, and only after the test above, which needs the
            // previous state.
            keys_[key] = down;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return false;
            Pad& pad = PadOf(e.caxis.which);
            const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            const float v = AxisValue(e.caxis.value);
            pad.axes[axis] = v;
            // Each direction of an axis is its own control with its own bit in axisHeld. At v =
            // -0.7 the negative one has travel 0.7 and the positive one -0.7, so only the first
            // can press.
            for (bool positive : {false, true}) {
                const PadControl control = PadControl::Axis(axis, positive);
                const size_t bit = static_cast<size_t>(control.code - PadControl::kAxisBase);
                const float travel = positive ? v : -v;
                // Well away from rest to be taken as a new binding, past halfway to press.
                const bool held = travel >= settings.navigateThreshold;
                if (capturing_ && travel >= 0.6f) {
                    capturing_ = false;
                    captured_ = CapturedInput{true, SDL_SCANCODE_UNKNOWN, control};
                } else if (held && !pad.axisHeld.test(bit) && !captured_) {
                    if (auto bound = bindings.ActionOfPad(control)) Press(*bound);
                }
                // Storing the state last makes presses edge-triggered: with a threshold of 0.5,
                // travel of 0.4, 0.6, 0.8 presses once, at 0.6, and must drop below 0.5 before it
                // can press again.
                pad.axisHeld.set(bit, held);
            }
            if (!capturing_ && !captured_) StickNavigation(pad);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) return false;
            Pad& pad = PadOf(e.cbutton.which);
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            if (down && !pad.buttons.test(button)) {
                if (capturing_) {
                    capturing_ = false;
                    captured_ =
                        CapturedInput{true, SDL_SCANCODE_UNKNOWN, PadControl::Button(button)};
                } else {
                    if (auto bound = bindings.ActionOfPad(PadControl::Button(button)))
                        Press(*bound);
                    for (const PadButtonBinding& b : FixedPadButtonBindings())
                        if (b.button == button) Press(b.action);
                }
            }
            pad.buttons.set(button, down);
            return true;
        }
        case SDL_CONTROLLERSENSORUPDATE: {
            if (e.csensor.sensor != SDL_SENSOR_ACCEL) return false;
            Pad& pad = PadOf(e.csensor.which);
            pad.hasTilt = true;
            // m/s^2 in the pad's frame (x right, y up): rolling it right tips gravity's
            // reaction towards -x.
            const float ax = e.csensor.data[0], ay = e.csensor.data[1];
            // With ax -4.9 and ay 8.5 this gives about 30 degrees to the right. Keeping ay at 0.1
            // or more holds the angle within 90 degrees either way, even with the pad upside down.
            pad.tiltDegrees = std::atan2(-ax, std::max(ay, 0.1f)) * kRad2Deg;
            return true;
        }
        case SDL_WINDOWEVENT:
            // Keys held while the window loses focus never send their release.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys_.fill(false);
            // Reported as not taken, although the keys were cleared, since it is not an input
            // event.
            return false;
        default:
            return false;
    }
}

TiltSource GameInput::TiltSourceInUse() const {
    for (const auto& [id, pad] : pads_)
        if (pad.hasTilt) return TiltSource::ControllerSensor;
    return TiltSource::SteerKeys;
}

// Uses the first pad with a sensor in id order, the same test as TiltSourceInUse, so source and
// angle agree.
float GameInput::TiltDegrees() const {
    for (const auto& [id, pad] : pads_)
        if (pad.hasTilt) return pad.tiltDegrees;
    return 0;
}

std::string GameInput::TiltSourceDescription() const {
    return TiltSourceInUse() == TiltSource::ControllerSensor
               ? "Tilt steers with your controller's motion sensor."
               : "No motion sensor found: tilt steers with the arrow keys or A and D.";
}

bool GameInput::ControlHeld(TouchControl control) const {
    if (!touchHolders_[static_cast<size_t>(control)].empty()) return true;
    constexpr float kAnalogHeld = 0.1f;  // stick or trigger travel that shows as held
    switch (control) {
        case TouchControl::Left:
            return Held(InputAction::SteerLeft) || gamepad_.steer < -kAnalogHeld;
        case TouchControl::Right:
            return Held(InputAction::SteerRight) || gamepad_.steer > kAnalogHeld;
        case TouchControl::Gas:
            return Held(InputAction::Throttle) || gamepad_.throttle > kAnalogHeld;
        case TouchControl::Brake:
            return Held(InputAction::BrakeReverse) || gamepad_.throttle < -kAnalogHeld;
    }
    return false;
}

float GameInput::SteeringShown() const {
    // The car's own input is read first because something other than this class may have written
    // it.
    const VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    if (car && car->IsActiveAndEnabled() && car->canControl)
        return Clamp(car->input.steer, -1.0f, 1.0f);
    return vehicle_.steer;
}

void GameInput::SetTouchHeld(TouchControl control, bool held, const void* by) {
    auto& holders = touchHolders_[static_cast<size_t>(control)];
    // Removing the holder first keeps it in the list at most once, however often it reports. With
    // two fingers on one button, the control stays held until both have let go.
    std::erase(holders, by);
    if (held) holders.push_back(by);
}

void GameInput::SetWheelSteer(float steer, const void* by) {
    // The second test is true only for NaN, which is treated as a release rather than stored and
    // spread into the steering.
    if (steer == 0 || steer != steer) {
        wheels_.erase(by);
    } else {
        wheels_[by] = Clamp(steer, -1.0f, 1.0f);
    }
}

// The pointers are never dereferenced here; what counts is whether the list is empty. A driver
// that is not removed would keep OnInput writing to the car.
void GameInput::AddDriver(PlayerVehicleInput* driver) {
    if (std::find(drivers_.begin(), drivers_.end(), driver) == drivers_.end())
        drivers_.push_back(driver);
}

void GameInput::RemoveDriver(PlayerVehicleInput* driver) { std::erase(drivers_, driver); }

bool GameInput::IsDriving() const {
    if (drivers_.empty() || engine_.TimeScale() <= 0) return false;
    const VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    return car && car->canControl && car->IsActiveAndEnabled();
}

// Steps from 0 towards 1 at 2.5 per second by default, so 0.25 in a 0.1 s frame. From 0.5 with the
// opposite key held, the faster return rate of 4 applies until the centre is crossed.
float GameInput::RampSteer(float current, float target, float dt) const {
    // Towards the centre (released, or the other way) at the return rate, outwards at the ramp.
    const bool outwards = target != 0 && (current == 0 || (target > 0) == (current > 0)) &&
                          std::fabs(target) > std::fabs(current);
    return MoveTowards(current, target,
                       (outwards ? settings.steerRampUp : settings.steerReturn) * dt);
}

// The share of full lock that keys and touch buttons may ask for at present; 1 without an active
// car.
float GameInput::DigitalSteerLimit() const {
    const VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    if (!car || !car->IsActiveAndEnabled()) return 1;
    return car->SteerForSideAcceleration(settings.keySideAcceleration);
}

void GameInput::OnInput() {
    // Presses arriving after this swap wait for the next frame, so every reader within one frame
    // sees the same set.
    pressed_ = pending_;
    pending_.reset();
    // Unscaled time keeps the steering ramps moving while the game's time scale is 0.
    const float dt = engine_.UnscaledDeltaTime();
    auto held = [&](InputAction a) { return KeyHeld(a) ? 1.0f : 0.0f; };

    // Keyboard: up or W accelerates, down or S brakes then reverses.
    keyboard_ = {};
    // Braking travels as negative throttle, and holding both keys gives 0.
    keyboard_.throttle = held(InputAction::Throttle) - held(InputAction::BrakeReverse);
    keySteer_ =
        RampSteer(keySteer_, held(InputAction::SteerRight) - held(InputAction::SteerLeft), dt);
    const float digitalLimit = DigitalSteerLimit();
    // The limit is applied after smoothing, so keySteer_ stays a plain share and a change in speed
    // takes effect at once instead of being ramped.
    keyboard_.steer = keySteer_ * digitalLimit;
    keyboard_.handbrake = KeyHeld(InputAction::Handbrake);

    // Game controllers, through the bindings: by default the left stick steers, the right
    // trigger accelerates and the left one brakes; a stick or trigger gives its travel.
    gamepad_ = {};
    const bool tilt = VehicleSettings::Instance().mobileControlType == MobileControlType::Gyro;
    for (auto& entry : pads_) {
        const Pad& pad = entry.second;  // a named reference: lambdas cannot take a binding
        auto value = [&](InputAction a) { return PadValue(pad, bindings.Of(a).pad); };
        const float steer = value(InputAction::SteerRight) - value(InputAction::SteerLeft);
        gamepad_.steer = Larger(gamepad_.steer, steer);
        if (tilt && pad.hasTilt) {
            // From the roll the player chose as straight ahead, past the dead zone.
            const float lock = std::max(settings.tiltFullLock, 1.0f);
            // With 30 degrees as full lock and neutral at 0, a roll of 15 gives 0.5, and the dead
            // zone of 0.1 turns that into about 0.44. The floor on lock prevents a division by
            // zero.
            const float share = Clamp((pad.tiltDegrees - settings.tiltNeutral) / lock, -1.0f, 1.0f);
            gamepad_.steer = Larger(gamepad_.steer, DeadZone(share, settings.tiltDeadZone));
        }
        const float gas = value(InputAction::Throttle), brake = value(InputAction::BrakeReverse);
        // Pads add up on the pedals, while for steering the strongest one wins.
        gamepad_.throttle = Clamp(gamepad_.throttle + gas - brake, -1.0f, 1.0f);
        if (value(InputAction::Handbrake) > 0.5f) gamepad_.handbrake = true;
    }

    // On-screen controls: buttons ramp like keys, a wheel is direct.
    auto touchHeld = [&](TouchControl c) {
        return touchHolders_[static_cast<size_t>(c)].empty() ? 0.0f : 1.0f;
    };
    touch_ = {};
    touch_.throttle = touchHeld(TouchControl::Gas) - touchHeld(TouchControl::Brake);
    touchSteer_ =
        RampSteer(touchSteer_, touchHeld(TouchControl::Right) - touchHeld(TouchControl::Left), dt);
    touch_.steer = touchSteer_ * digitalLimit;
    // A wheel is not scaled by digitalLimit: it can ask for full lock at any speed.
    for (const auto& [by, steer] : wheels_) touch_.steer = Larger(touch_.steer, steer);

    vehicle_ = {};
    vehicle_.throttle =
        Clamp(keyboard_.throttle + gamepad_.throttle + touch_.throttle, -1.0f, 1.0f);
    // Steering takes the strongest source rather than a sum, so two devices steering the same way
    // do not add up. Throttle above is summed, so full gas on one and full brake on another
    // cancel.
    vehicle_.steer = Larger(Larger(keyboard_.steer, gamepad_.steer), touch_.steer);
    vehicle_.brake = std::max({keyboard_.brake, gamepad_.brake, touch_.brake});
    vehicle_.handbrake = keyboard_.handbrake || gamepad_.handbrake || touch_.handbrake;

    // With no driver registered the car's input is left untouched, for whatever else controls it.
    if (!drivers_.empty())
        if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle()) car->input = vehicle_;
}

}  // namespace sd

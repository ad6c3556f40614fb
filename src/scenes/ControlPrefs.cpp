/*
 * Reads and writes the player's controls in the preference store and feeds them to the engine's
 * input. Loading checks each value against its valid range and falls back to a default; the
 * steering setters store first and then call ApplyFeel, which reads the store again and rebuilds
 * the whole feel. Bindings and the camera view are only stored by their setters, and bindings
 * reach the input through ApplyStored.
 */
#include "scenes/ControlPrefs.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/input/GameInput.h"

#include "progress/PrefStore.h"
#include "scenes/CameraViews.h"

namespace sd::ControlPrefs {
namespace {

std::string KeyName(InputAction action, int slot) {
    return "bindKey" + ActionKeyName(action) + std::to_string(slot);
}
std::string PadName(InputAction action) { return "bindPad" + ActionKeyName(action); }

constexpr float kRampShares[kFeelSteps] = {0.6f, 1, 1.6f};  // of the default ramp rate
constexpr float kStickZones[kFeelSteps] = {0.08f, 0.15f, 0.25f};
constexpr float kTiltZones[kFeelSteps] = {0.04f, 0.1f, 0.2f};

int Step(const char* key) {
    const int step = PrefStore::GetInt(key, 1);
    return step >= 0 && step < kFeelSteps ? step : 1;
}

void ApplyFeel() {
    GameInputSettings& s = GameInput::Get().settings;
    const GameInputSettings defaults;
    // Scaled from fresh defaults rather than the present value, so calling this again does not
    // compound; step 2 gives 1.6 times the default however often it is applied.
    s.steerRampUp = defaults.steerRampUp * kRampShares[Sensitivity()];
    // One step picks both dead zones: step 2 means 0.25 for the stick and 0.2 for tilt.
    s.stickDeadZone = kStickZones[DeadZone()];
    s.tiltDeadZone = kTiltZones[DeadZone()];
    // A stored NaN also fails the comparison below and becomes 0.
    const float neutral = PrefStore::GetFloat(TILT_NEUTRAL_KEY, 0);
    // Beyond a quarter turn no one holds a controller to drive: an edited value.
    s.tiltNeutral = std::fabs(neutral) <= 90 ? neutral : 0;
}

}  // namespace

ControlBindings LoadBindings() {
    ControlBindings b = ControlBindings::Defaults();
    // Read onto the defaults one value at a time, then bound again one by one so that an
    // edited store holding one key twice still means one action per key.
    ControlBindings stored = b;
    for (int a = 0; a < kBindableActionCount; ++a) {
        const auto action = static_cast<InputAction>(a);
        ActionBinding& slot = stored.Of(action);
        for (int k = 0; k < kKeySlots; ++k) {
            const std::string name = KeyName(action, k);
            // Absent and 0 differ: an absent key leaves the default, a stored 0 means the slot was
            // cleared and stays empty.
            if (!PrefStore::HasKey(name)) continue;
            const int code = PrefStore::GetInt(name, 0);
            if (code < 0 || code >= SDL_NUM_SCANCODES) {
                Log::Warning("preference " + name + " holds no key (" + std::to_string(code) +
                             "); the default stays");
                continue;
            }
            slot.keys[static_cast<size_t>(k)] = static_cast<SDL_Scancode>(code);
        }
        const std::string name = PadName(action);
        if (PrefStore::HasKey(name)) {
            const PadControl pad{PrefStore::GetInt(name, PadControl::kNone)};
            if (pad.IsValid()) {
                slot.pad = pad;
            } else {
                Log::Warning("preference " + name + " holds no pad control (" +
                             std::to_string(pad.code) + "); the default stays");
            }
        }
    }
    for (int a = 0; a < kBindableActionCount; ++a) {
        const auto action = static_cast<InputAction>(a);
        for (int k = 0; k < kKeySlots; ++k) b.BindKey(action, k, stored.Of(action).keys[k]);
        b.BindPad(action, stored.Of(action).pad);
    }
    return b;
}

void SaveBindings(const ControlBindings& bindings) {
    // Groups the writes so that the store does not end up with half of a new set of bindings.
    PrefStore::Transaction together;
    for (int a = 0; a < kBindableActionCount; ++a) {
        const auto action = static_cast<InputAction>(a);
        const ActionBinding& slot = bindings.Of(action);
        for (int k = 0; k < kKeySlots; ++k)
            PrefStore::SetInt(KeyName(action, k), static_cast<int>(slot.keys[k]));
        PrefStore::SetInt(PadName(action), slot.pad.code);
    }
}

void ApplyStored() {
    GameInput::Get().bindings = LoadBindings();
    ApplyFeel();
}

int Sensitivity() { return Step(SENSITIVITY_KEY); }

void SetSensitivity(int step) {
    // Writing clamps to the nearest step, 5 becoming 2, whereas Step reads a bad stored value as
    // 1.
    PrefStore::SetInt(SENSITIVITY_KEY, Clamp(step, 0, kFeelSteps - 1));
    ApplyFeel();
}

int DeadZone() { return Step(DEAD_ZONE_KEY); }

void SetDeadZone(int step) {
    PrefStore::SetInt(DEAD_ZONE_KEY, Clamp(step, 0, kFeelSteps - 1));
    ApplyFeel();
}

void SetTiltNeutralHere() {
    // Stored as measured; ApplyFeel then treats a roll beyond 90 degrees either way as 0.
    PrefStore::SetFloat(TILT_NEUTRAL_KEY, GameInput::Get().TiltDegrees());
    ApplyFeel();
}

int CameraView() {
    const int view = PrefStore::GetInt(CAMERA_VIEW_KEY, kNormalView);
    return view >= 0 && view < kCameraViewCount ? view : kNormalView;
}

void SetCameraView(int view) {
    // Only stores the choice; a camera takes on a view through ApplyCameraView.
    PrefStore::SetInt(CAMERA_VIEW_KEY, Clamp(view, 0, kCameraViewCount - 1));
}

}  // namespace sd::ControlPrefs

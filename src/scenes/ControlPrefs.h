#pragma once
#include "platform/input/InputBindings.h"

namespace sd {

// The player's controls as the preference store keeps them: each driving action's two keys
// under "bindKey{Action}0" and "bindKey{Action}1" (SDL scancodes, 0 for none) and its pad
// control under "bindPad{Action}" (-1 for none), and the chase view under "cameraView"
// (0 near, 1 normal, 2 far); the steering feel under "steerSensitivity" and "steerDeadZone"
// (0 low or small, 1 normal, 2 high or large) and "tiltNeutral" (degrees of roll). An absent
// or unusable value reads as the default.
namespace ControlPrefs {

inline constexpr const char* CAMERA_VIEW_KEY = "cameraView";
inline constexpr const char* SENSITIVITY_KEY = "steerSensitivity";
inline constexpr const char* DEAD_ZONE_KEY = "steerDeadZone";
inline constexpr const char* TILT_NEUTRAL_KEY = "tiltNeutral";
inline constexpr int kFeelSteps = 3;
inline constexpr const char* kSensitivityCaptions[kFeelSteps] = {"LOW", "NORMAL", "HIGH"};
inline constexpr const char* kDeadZoneCaptions[kFeelSteps] = {"SMALL", "NORMAL", "LARGE"};

ControlBindings LoadBindings();
void SaveBindings(const ControlBindings& bindings);
// Puts the stored bindings and steering feel into the current engine's input: each scene
// does as it is built, so a restart or a new level plays with what was chosen.
void ApplyStored();

// Sensitivity: how fast keys and steer buttons ramp to full lock. Dead zone: of the sticks
// and of tilt. Each is stored and put into the engine's input at once.
int Sensitivity();
void SetSensitivity(int step);
int DeadZone();
void SetDeadZone(int step);
// Keeps the controller's present roll as straight ahead.
void SetTiltNeutralHere();

int CameraView();
void SetCameraView(int view);

}  // namespace ControlPrefs
}  // namespace sd

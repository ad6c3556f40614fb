#pragma once
#include "platform/input/InputBindings.h"

namespace sd {

// The player's controls as the preference store keeps them: each driving action's two keys
// under "bindKey{Action}0" and "bindKey{Action}1" (SDL scancodes, 0 for none) and its pad
// control under "bindPad{Action}" (-1 for none), and the chase view under "cameraView"
// (0 near, 1 normal, 2 far). An absent or unusable value reads as the default.
namespace ControlPrefs {

inline constexpr const char* CAMERA_VIEW_KEY = "cameraView";

ControlBindings LoadBindings();
void SaveBindings(const ControlBindings& bindings);
// Puts the stored bindings into the current engine's input: each scene does as it is built,
// so a restart or a new level plays with what was chosen.
void ApplyStored();

int CameraView();
void SetCameraView(int view);

}  // namespace ControlPrefs
}  // namespace sd

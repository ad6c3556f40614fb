#pragma once
#include <functional>

#include "platform/core/Entity.h"

namespace sd {

// The steering feel screen (inactive until opened from the settings): how fast keys and steer
// buttons turn the wheel, the dead zone of sticks and tilt, and "set tilt neutral here".
Entity& BuildSteeringFeelScreen(Entity& parent, std::function<void()> onBack);

}  // namespace sd

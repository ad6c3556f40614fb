#pragma once
#include <functional>

#include "platform/core/Entity.h"

namespace sd {

// The graphics screen (inactive until opened from the settings): the quality presets LOW,
// MEDIUM and HIGH, each with the frame time measured on this machine, the one in use
// highlighted; CHOOSE FOR ME measures again and picks; back top-left (`onBack` closes it).
Entity& BuildGraphicsScreen(Entity& parent, std::function<void()> onBack);

}  // namespace sd

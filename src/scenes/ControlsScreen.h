#pragma once
#include <functional>

#include "platform/core/Entity.h"

namespace sd {

// The controls screen (inactive until opened): every driving action with its two keys and
// its pad control, each a button that waits for the new one when pressed; RESTORE DEFAULTS
// top-right, back top-left (`onBack` closes it). The menu opens it from the settings, the
// level from the pause screen.
Entity& BuildControlsScreen(Entity& parent, std::function<void()> onBack);

}  // namespace sd

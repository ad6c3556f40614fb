#pragma once
#include <functional>

#include "platform/core/Engine.h"

namespace sd::drive {

// Goes from the menu scene to the level scene as a player would: mode, level, car, start.
// Throws std::runtime_error naming the step that could not be taken.
void EnterLevelThroughMenu(Engine& engine, const std::function<bool()>& stepFrame, int mode,
                           int level, int car);

}  // namespace sd::drive

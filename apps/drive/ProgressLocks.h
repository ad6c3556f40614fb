#pragma once
#include <string>

#include "progress/Levels.h"

namespace sd::drive {

// Why progress keeps the player from mode `mode`, level `level` or car `car` (negative: the
// car is not chosen), by the rules of the menu's screens; empty when all are open.
std::string LockedReason(const Levels& levels, int mode, int level, int car);

// Opens the mode, the level and the car in the preference store, as far as progress allows
// it to be stored: the previous modes completed and the level's lock flag unlocked. A car is
// unlocked by the completed-level count, so that count is raised to the car's.
void UnlockForPlay(const Levels& levels, int mode, int level, int car);

}  // namespace sd::drive

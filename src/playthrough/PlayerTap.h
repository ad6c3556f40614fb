#pragma once
#include <string>

#include "platform/core/Math.h"

namespace sd {
class Engine;
class Entity;

// Where a player's tap on a control lands, and whether it reaches the control there.
struct TapReach {
    bool reached = false;
    Vector2 at;                     // screen pixels from the lower-left corner
    const Entity* taker = nullptr;  // what takes the tap there: the control when reached
    std::string message;            // why not, when it is not reached
};

// Whether a tap at the middle of where `control` is drawn reaches it: the control itself, or
// a child of it that passes its taps up, must be what the pointer meets; a popup, its dimmed
// backdrop or anything else over it takes the tap instead, and the message says which.
TapReach ReachAsPlayer(const Entity& control);

// What became of a tap by name.
struct TapResult {
    bool tapped = false;
    std::string message;  // why not, when it was not
};

// Taps the active entity of this name as a player would: a mouse press and release at the
// middle of where it is drawn, once nothing covers it and it can be used now.
TapResult TapAsPlayer(Engine& engine, const std::string& name);

}  // namespace sd

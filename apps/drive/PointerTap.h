#pragma once
#include <string>

namespace sd {
class Engine;
}

namespace sd::drive {

// What became of a tap by name.
struct TapResult {
    bool tapped = false;
    std::string message;  // why not, when it was not
};

// Taps the active entity of this name as a player would: a mouse press and release at the
// middle of where it is drawn. What lies over it (a popup, its dimmed backdrop) takes the tap
// instead, and the result says which element did.
TapResult TapAsPlayer(Engine& engine, const std::string& name);

}  // namespace sd::drive

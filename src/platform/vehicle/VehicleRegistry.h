#pragma once
#include "platform/core/Object.h"

namespace sd {

class Engine;
class VehicleController;

// The player vehicle in play, one per engine: the last player car that was enabled (a spawned
// car becomes it).
class VehicleRegistry {
public:
    // The current engine's; null when there is none, it was destroyed, or no engine runs.
    static VehicleController* ActivePlayerVehicle();
    static VehicleController* ActivePlayerVehicle(Engine& engine);
    // Becomes the active vehicle of the engine that holds it.
    static void SetActivePlayerVehicle(VehicleController* vehicle);
};

}  // namespace sd

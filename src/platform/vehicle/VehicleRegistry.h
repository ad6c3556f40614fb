#pragma once
#include "platform/core/Object.h"

namespace sd {

class VehicleController;

// The player vehicle in play: the last player car that was enabled (a spawned car becomes it).
class VehicleRegistry {
public:
    // Null when there is none or it was destroyed.
    static VehicleController* ActivePlayerVehicle() { return active_.Get(); }
    static void SetActivePlayerVehicle(VehicleController* vehicle) {
        active_ = Ref<VehicleController>(vehicle);
    }

private:
    static inline Ref<VehicleController> active_;
};

}  // namespace sd

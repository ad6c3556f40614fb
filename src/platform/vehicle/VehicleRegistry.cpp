/*
 * Keeps the active player vehicle in a slot stored as an engine service; a lookup gives null when
 * the engine has no slot yet.
 */
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {
namespace {

struct ActiveVehicle {
    Ref<VehicleController> vehicle;
};

}  // namespace

VehicleController* VehicleRegistry::ActivePlayerVehicle() {
    return Engine::HasCurrent() ? ActivePlayerVehicle(Engine::Current()) : nullptr;
}

VehicleController* VehicleRegistry::ActivePlayerVehicle(Engine& engine) {
    const ActiveVehicle* slot = engine.FindService<ActiveVehicle>();
    return slot ? slot->vehicle.Get() : nullptr;
}

// A vehicle is filed under its own engine, while null clears the current engine's slot, if one
// runs.
void VehicleRegistry::SetActivePlayerVehicle(VehicleController* vehicle) {
    if (vehicle) {
        vehicle->EngineOrCurrent().Service<ActiveVehicle>().vehicle =
            Ref<VehicleController>(vehicle);
    } else if (Engine::HasCurrent()) {
        Engine::Current().Service<ActiveVehicle>().vehicle = {};
    }
}

}  // namespace sd

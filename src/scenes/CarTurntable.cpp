#include "scenes/CarTurntable.h"

#include "platform/physics/Rigidbody.h"
#include "platform/ui/PointerEvent.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {

void CarTurntable::OnStart() {
    if (spinner) spinner->_rotationVelocity = idleSpin;
}

void CarTurntable::OnUpdate() {
    if (!selection || !spinner) return;
    Entity* car = selection->LastCar.Get();
    if (!car) return;
    Transform& spot = spinner->GetTransform();
    if (car->GetTransform().Parent() != &spot) {
        // A display model: no gravity, no driving, and it turns with the spot.
        if (auto* controller = car->GetComponent<VehicleController>())
            controller->SetEnabled(false);
        if (auto* body = car->GetComponent<Rigidbody>()) body->SetEnabled(false);
        // It may have dropped for a physics step before this; it stands where it was spawned.
        car->GetTransform().SetParent(&spot, false);
        car->GetTransform().SetLocalPosition({0, 0, 0});
        car->GetTransform().SetLocalRotation(Quaternion::Identity());
    }
}

void CarTurntable::OnPointerEvent(const PointerEvent& event) {
    if (spinner) spinner->OnPointerEvent(event);
}

}  // namespace sd

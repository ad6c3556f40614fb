/*
 * Assembles a player car on the root entity of a fresh template: rigid body, body and colliders,
 * vehicle controller with its wheels, then the sounds. Each wheel's visual child is made before
 * its settings, which hold a reference to it.
 */
#include "content/CarTemplates.h"

#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

#include "content/CarAudio.h"
#include "content/VehicleParts.h"

namespace sd {

TemplateRef MakeCarTemplate(const CarDesign& d) {
    auto t = Template::Create(d.templateName);
    Entity& root = t->Root();
    auto& rb = root.AddComponent<Rigidbody>();
    rb.mass = d.mass;
    rb.angularDrag = d.angularDrag;
    rb.centerOfMass = d.centerOfMass;
    AddBody(*t, d, d.paint, d.accent);

    auto& car = root.AddComponent<VehicleController>();
    car.tuning = d.tuning;  // the wheels are set below
    // The suspension meets the body where a wheel at rest, with the car's share of weight on
    // it, touches the road.
    const float restCompression = 9.81f / (4 * car.tuning.suspensionStiffness);
    // With a stiffness of 24.525 the springs give 0.1 m, so a 0.31 m radius and 0.3 m rest length
    // mount at 0.51 m.
    const float mountY = d.wheels.radius + car.tuning.suspensionRestLength - restCompression;
    for (const WheelSpot& spot : WheelSpots(d)) {
        Entity& wheel = AddWheelVisual(*t, d, spot);
        WheelSettings w;
        w.position = {spot.position.x, mountY, spot.position.z};
        w.radius = d.wheels.radius;
        w.steer = spot.front;
        // For Front the comparison holds at front wheels, for Rear at rear ones.
        w.drive = d.drive == DriveWheels::All || (d.drive == DriveWheels::Front) == spot.front;
        w.handbrake = !spot.front;
        w.visual = Ref<Entity>(wheel);
        car.wheels.push_back(w);
    }
    AddCarAudio(*t);
    return t;
}

std::vector<TemplateRef> MakeCarTemplates() {
    std::vector<TemplateRef> cars;
    for (const CarDesign& d : PlayerCarDesigns()) cars.push_back(MakeCarTemplate(d));
    return cars;
}

}  // namespace sd

#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace sd {

// One traffic template: a look, its paint and how it drives.
struct TrafficKind {
    std::string templateName;  // "Traffic/VanSlow"
    int design = 0;            // index into TrafficDesigns()
    Color paint, accent;
    bool fast = false;  // drives in the fast lane (the traffic's second spawn point)
    float speed = 6;    // metres per second
};
const std::vector<TrafficKind>& TrafficKinds();

// The traffic cars, one template per kind with its TrafficCar: slow and fast vans, cars and a
// slow truck. Wheels are children named "...Wheel..." so that the TrafficCar finds them; the
// body is a kinematic rigid body, moved by its transform, that the player's car bumps into.
std::vector<TemplateRef> MakeTrafficTemplates();

}  // namespace sd

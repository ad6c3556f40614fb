#include "content/TrafficTemplates.h"

#include "platform/physics/Rigidbody.h"

#include "content/CarDesign.h"
#include "content/VehicleParts.h"
#include "gameplay/TrafficCar.h"

namespace sd {
namespace {

constexpr Color Rgb(int r, int g, int b) {
    return Color(static_cast<float>(r) / 255, static_cast<float>(g) / 255,
                 static_cast<float>(b) / 255);
}

TemplateRef MakeTrafficTemplate(const TrafficKind& kind) {
    const CarDesign& d = TrafficDesigns().at(static_cast<size_t>(kind.design));
    auto t = Template::Create(kind.templateName);
    auto& rb = t->Root().AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.mass = d.mass;
    AddBody(*t, d, kind.paint, kind.accent);
    for (const WheelSpot& spot : WheelSpots(d)) AddWheelVisual(*t, d, spot);
    auto& car = t->Root().AddComponent<TrafficCar>();
    car.speed = kind.speed;
    car.Type = kind.fast ? DriveType::Fast : DriveType::Slow;
    // Degrees a wheel turns per frame are 2 x speed; about x, so it rolls forward.
    car.direction = {1, 0, 0};
    return t;
}

}  // namespace

const std::vector<TrafficKind>& TrafficKinds() {
    // Designs: 0 van, 1 car, 2 truck. The cars of one lane share one speed: a traffic car
    // never looks ahead, so a faster one would drive through the one in front of it.
    constexpr float kSlowLane = 6, kFastLane = 12;  // metres per second
    static const std::vector<TrafficKind> kinds = {
        {"Traffic/VanSlow", 0, Rgb(242, 242, 242), Rgb(59, 158, 255), false, kSlowLane},
        {"Traffic/VanFast", 0, Rgb(60, 203, 108), Rgb(242, 242, 242), true, kFastLane},
        {"Traffic/CarSlow", 1, Rgb(255, 194, 61), Rgb(58, 61, 66), false, kSlowLane},
        {"Traffic/CarFast", 1, Rgb(59, 158, 255), Rgb(58, 61, 66), true, kFastLane},
        {"Traffic/TruckSlow", 2, Rgb(229, 72, 77), Rgb(242, 242, 242), false, kSlowLane},
    };
    return kinds;
}

std::vector<TemplateRef> MakeTrafficTemplates() {
    std::vector<TemplateRef> templates;
    for (const TrafficKind& kind : TrafficKinds()) templates.push_back(MakeTrafficTemplate(kind));
    return templates;
}

}  // namespace sd

#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/vehicle/VehicleTuning.h"

namespace sd {

enum class DriveWheels { Front, Rear, All };

// How a car looks, in metres in the car's frame: y up from the road with the car at rest,
// z forward, the car centred on x = 0.
struct CarShape {
    // Side outline of the body, points as (z, y): from the bottom of the rear face up and over
    // to the bottom of the front face. The bottom edge, with its wheel arches, is added.
    std::vector<Vector2> outline;
    float width = 1.7f;       // metres, body side to side
    float bodyBottom = 0.3f;  // metres above the road: the underside between the wheels
    // The glasshouse: a tapered box standing on the body.
    float cabinBottomY = 1.0f, cabinTopY = 1.5f;          // metres
    float cabinBottomRear = -1, cabinBottomFront = 0.8f;  // z at its foot, metres
    float cabinTopRear = -0.8f, cabinTopFront = 0;        // z at the roof, metres
    float cabinBottomWidth = 1.6f, cabinTopWidth = 1.3f;  // metres
    bool twoSideWindows = true;  // a pillar between front and rear side glass
    float sideGlassFrom = 0;  // share of the cabin side, from the rear, left without glass (vans)
    float headlightY = 0.6f, taillightY = 0.8f;  // lamp centres, metres
    float stripeY = 0;  // metres: centre of an accent stripe along the sides; 0 for none
    bool accentRoof = false;
    bool spoiler = false;
    bool bed = false;  // an open load bed behind the cabin
    bool roofRack = false;
    bool bullBar = false;
    float cargoBoxLength = 0;  // metres: a box body behind the cabin (trucks); 0 for none
    float cargoBoxHeight = 0;  // metres above the road at its top
};

// Where the wheels are and how large, metres.
struct CarWheels {
    float frontZ = 1.25f, rearZ = -1.2f;
    float track = 1.46f;  // centre to centre, side to side
    float radius = 0.31f;
    float width = 0.22f;
};

// One vehicle of the game: its look, its wheels, its paint and how it drives.
struct CarDesign {
    std::string templateName;  // "Cars/Car0"
    std::string displayName;   // shown by the car selection
    std::string meshStem;      // mesh files "<stem>_body" and "<stem>_wheel"
    Color paint, accent;
    CarShape shape;
    CarWheels wheels;
    // What its rigidbody is told.
    float mass = 1200;                     // kilograms
    Vector3 centerOfMass{0, 0.45f, 0.1f};  // metres, car frame
    float angularDrag = 0.3f;              // per second
    DriveWheels drive = DriveWheels::Front;
    VehicleTuning tuning{};  // what its vehicle controller runs on

    // Length of the body from the outline, metres.
    float Length() const;
    // z of the body's rear and front faces.
    float RearZ() const;
    float FrontZ() const;
};

// The five player cars, in the car selection's order.
const std::vector<CarDesign>& PlayerCarDesigns();
// The traffic vehicles: one look each; their slow and fast kinds share the look.
const std::vector<CarDesign>& TrafficDesigns();

}  // namespace sd

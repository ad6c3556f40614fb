/*
 * Holds the measurements, colours and driving figures of the vehicles as code and hands them out
 * as two fixed lists. Each builder starts from the defaults of CarDesign and overrides what
 * differs, so a changed default reaches every design that does not set that field. The lists are
 * built on first use and then shared by reference. RearZ, FrontZ and Length measure a design's
 * outline, and ApplyTo copies its tuning into a vehicle controller.
 */
#include <algorithm>

#include "platform/vehicle/VehicleController.h"

#include "content/CarDesign.h"

namespace sd {
namespace {

// Scales 0..255 channels to 0..1 without clamping: (255, 194, 61) becomes about (1, 0.76, 0.24).
constexpr Color Rgb(int r, int g, int b) {
    return Color(static_cast<float>(r) / 255, static_cast<float>(g) / 255,
                 static_cast<float>(b) / 255);
}

CarDesign Hatchback() {
    CarDesign d;
    d.templateName = "Cars/Car0";
    d.displayName = "Hatchback";
    d.meshStem = "car_hatchback";
    d.paint = Rgb(255, 194, 61);
    d.accent = Rgb(246, 246, 246);
    CarShape& s = d.shape;
    // The first and last points lie at bodyBottom, here 0.3, as in the other designs; change them
    // together, or the end faces no longer meet the underside. The z values give a length of 3.7
    // m.
    s.outline = {{-1.85f, 0.3f}, {-1.85f, 0.92f}, {-1.8f, 0.97f}, {0.55f, 0.97f},
                 {1.65f, 0.8f},  {1.85f, 0.72f},  {1.85f, 0.3f}};
    s.width = 1.66f;
    s.bodyBottom = 0.3f;
    // The cabin's foot sits at the height of the outline's flat top, 0.97, and its front edge at z
    // = 0.55, where the bonnet begins to fall. Moving one without the other leaves a gap or an
    // overlap.
    s.cabinBottomY = 0.97f, s.cabinTopY = 1.5f;
    s.cabinBottomRear = -1.72f, s.cabinBottomFront = 0.55f;
    s.cabinTopRear = -1.55f, s.cabinTopFront = -0.25f;
    s.cabinBottomWidth = 1.56f, s.cabinTopWidth = 1.3f;
    s.headlightY = 0.62f, s.taillightY = 0.82f;
    s.accentRoof = true;
    // Filled by position: frontZ, rearZ, track, radius, width, so reordering CarWheels would
    // silently mix them up. Half the track plus half the wheel width is 0.71 + 0.1 = 0.81 m, 2 cm
    // inside the body side at 0.83; the other designs keep the same 2 cm.
    d.wheels = {1.22f, -1.2f, 1.42f, 0.3f, 0.2f};
    CarHandling& h = d.handling;
    h.mass = 1000;
    h.centerOfMass = {0, 0.42f, 0.1f};
    h.drive = DriveWheels::Front;
    // Pushing with the full 3700 N uses up 42000 W at about 11.4 m/s, or 41 km/h; beyond that
    // speed the power allows less force.
    h.maxMotorForce = 3700, h.enginePower = 42000, h.maxSpeed = 145, h.brakeForce = 9500;
    h.maxSteerAngle = 38, h.highSpeedSteerAngle = 8;
    h.dragArea = 0.66f;
    // The travel is the rest length less 0.1 m, a margin all the player cars keep, whether set or
    // left at the default. Change the two lengths together.
    h.suspensionRestLength = 0.3f, h.suspensionStiffness = 30, h.maxSuspensionTravel = 0.2f;
    h.tireGrip = 1.7f, h.rollInfluence = 0.08f, h.downforce = 0.5f;
    return d;
}

CarDesign Saloon() {
    CarDesign d;
    d.templateName = "Cars/Car1";
    d.displayName = "Saloon";
    d.meshStem = "car_saloon";
    d.paint = Rgb(59, 158, 255);
    d.accent = Rgb(242, 242, 242);
    CarShape& s = d.shape;
    s.outline = {{-2.25f, 0.32f}, {-2.25f, 0.86f}, {-2.1f, 0.98f}, {1.0f, 0.98f},
                 {2.08f, 0.82f},  {2.25f, 0.74f},  {2.25f, 0.32f}};
    s.width = 1.78f;
    s.bodyBottom = 0.32f;
    s.cabinBottomY = 0.98f, s.cabinTopY = 1.45f;
    s.cabinBottomRear = -1.35f, s.cabinBottomFront = 1.0f;
    s.cabinTopRear = -0.85f, s.cabinTopFront = 0.15f;
    s.cabinBottomWidth = 1.64f, s.cabinTopWidth = 1.3f;
    s.headlightY = 0.64f, s.taillightY = 0.72f;
    s.stripeY = 0.8f;
    d.wheels = {1.38f, -1.34f, 1.52f, 0.32f, 0.22f};
    CarHandling& h = d.handling;
    h.mass = 1350;
    h.centerOfMass = {0, 0.45f, 0.1f};
    h.drive = DriveWheels::Rear;
    h.maxMotorForce = 6200, h.enginePower = 82000, h.maxSpeed = 170, h.brakeForce = 12500;
    h.maxSteerAngle = 35, h.highSpeedSteerAngle = 6.5f;
    h.dragArea = 0.66f;
    // The travel is left at its default of 0.22, which fits this rest length of 0.32; another
    // length here would call for setting it too.
    h.suspensionRestLength = 0.32f, h.suspensionStiffness = 28;
    h.tireGrip = 1.65f, h.rollInfluence = 0.07f, h.downforce = 0.7f;
    return d;
}

CarDesign Pickup() {
    CarDesign d;
    d.templateName = "Cars/Car2";
    d.displayName = "Pickup";
    d.meshStem = "car_pickup";
    d.paint = Rgb(255, 122, 47);
    d.accent = Rgb(250, 237, 204);
    CarShape& s = d.shape;
    s.outline = {{-2.55f, 0.45f}, {-2.55f, 1.12f}, {1.0f, 1.12f},
                 {2.28f, 1.02f},  {2.55f, 0.95f},  {2.55f, 0.45f}};
    s.width = 1.94f;
    s.bodyBottom = 0.45f;
    s.cabinBottomY = 1.12f, s.cabinTopY = 1.86f;
    // The cabin ends at z = -0.8 while the body runs back to -2.55, which leaves 1.75 m of flat
    // deck for the load bed.
    s.cabinBottomRear = -0.8f, s.cabinBottomFront = 1.0f;
    s.cabinTopRear = -0.75f, s.cabinTopFront = 0.3f;
    s.cabinBottomWidth = 1.8f, s.cabinTopWidth = 1.62f;
    s.twoSideWindows = false;
    s.headlightY = 0.85f, s.taillightY = 0.95f;
    s.stripeY = 0.97f;
    s.bed = true;
    d.wheels = {1.62f, -1.48f, 1.64f, 0.38f, 0.26f};
    CarHandling& h = d.handling;
    h.mass = 1900;
    h.centerOfMass = {0, 0.6f, 0.2f};
    h.drive = DriveWheels::Rear;
    h.maxMotorForce = 6800, h.enginePower = 92000, h.maxSpeed = 150, h.brakeForce = 16000;
    h.maxSteerAngle = 38, h.highSpeedSteerAngle = 6;
    h.dragArea = 0.95f;
    h.suspensionRestLength = 0.36f, h.suspensionStiffness = 26;
    h.suspensionCompression = 3.8f, h.suspensionRelaxation = 4.8f, h.maxSuspensionTravel = 0.26f;
    h.tireGrip = 1.55f, h.rollInfluence = 0.06f, h.downforce = 0.5f;
    return d;
}

CarDesign Sports() {
    CarDesign d;
    d.templateName = "Cars/Car3";
    d.displayName = "Sports";
    d.meshStem = "car_sports";
    d.paint = Rgb(229, 72, 77);
    d.accent = Rgb(248, 248, 248);
    CarShape& s = d.shape;
    s.outline = {{-2.17f, 0.22f}, {-2.17f, 0.76f}, {-1.95f, 0.84f}, {0.35f, 0.84f},
                 {1.95f, 0.7f},   {2.17f, 0.6f},   {2.17f, 0.22f}};
    s.width = 1.88f;
    s.bodyBottom = 0.22f;
    s.cabinBottomY = 0.84f, s.cabinTopY = 1.18f;
    s.cabinBottomRear = -1.55f, s.cabinBottomFront = 0.35f;
    s.cabinTopRear = -0.8f, s.cabinTopFront = -0.15f;
    s.cabinBottomWidth = 1.66f, s.cabinTopWidth = 1.2f;
    s.twoSideWindows = false;
    s.headlightY = 0.5f, s.taillightY = 0.62f;
    s.stripeY = 0.765f;
    s.spoiler = true;
    d.wheels = {1.35f, -1.3f, 1.58f, 0.32f, 0.26f};
    CarHandling& h = d.handling;
    h.mass = 1250;
    // The centre of mass is the lowest of the player cars and sits at z = 0, where the others have
    // it slightly ahead.
    h.centerOfMass = {0, 0.38f, 0};
    h.drive = DriveWheels::Rear;
    // With 150000 W behind 7400 N, full force lasts up to about 20 m/s, or 73 km/h, against 41
    // km/h for the hatchback.
    h.maxMotorForce = 7400, h.enginePower = 150000, h.maxSpeed = 215, h.brakeForce = 15000;
    h.maxSteerAngle = 33, h.highSpeedSteerAngle = 5;
    h.dragArea = 0.6f;
    h.suspensionRestLength = 0.26f, h.suspensionStiffness = 36;
    h.suspensionCompression = 4.2f, h.suspensionRelaxation = 5.2f, h.maxSuspensionTravel = 0.16f;
    // In the unit given by CarHandling, 1.4 at 215 km/h (59.7 m/s) comes to about 5000 N, some 40
    // percent of the car's weight.
    h.tireGrip = 2.1f, h.rollInfluence = 0.05f, h.downforce = 1.4f;
    return d;
}

CarDesign OffRoader() {
    CarDesign d;
    d.templateName = "Cars/Car4";
    d.displayName = "Off-roader";
    d.meshStem = "car_offroader";
    d.paint = Rgb(60, 203, 108);
    d.accent = Rgb(245, 245, 235);
    CarShape& s = d.shape;
    s.outline = {{-2.3f, 0.55f}, {-2.3f, 1.25f}, {1.0f, 1.25f},
                 {2.15f, 1.16f}, {2.3f, 1.08f},  {2.3f, 0.55f}};
    s.width = 1.9f;
    s.bodyBottom = 0.55f;
    s.cabinBottomY = 1.25f, s.cabinTopY = 1.98f;
    s.cabinBottomRear = -2.2f, s.cabinBottomFront = 1.0f;
    s.cabinTopRear = -2.15f, s.cabinTopFront = 0.35f;
    s.cabinBottomWidth = 1.8f, s.cabinTopWidth = 1.66f;
    s.headlightY = 0.95f, s.taillightY = 1.05f;
    s.accentRoof = true;
    s.roofRack = true;
    s.bullBar = true;
    d.wheels = {1.45f, -1.4f, 1.56f, 0.42f, 0.3f};
    CarHandling& h = d.handling;
    h.mass = 2300;
    h.centerOfMass = {0, 0.62f, 0.1f};
    h.drive = DriveWheels::All;
    h.maxMotorForce = 9500, h.enginePower = 115000, h.maxSpeed = 150, h.brakeForce = 19000;
    h.maxSteerAngle = 42, h.highSpeedSteerAngle = 6;
    h.dragArea = 1.05f;
    // The softest springs of the player cars, with the longest travel, 0.32 m, set below.
    h.suspensionRestLength = 0.42f, h.suspensionStiffness = 22;
    h.suspensionCompression = 3.4f, h.suspensionRelaxation = 4.4f, h.maxSuspensionTravel = 0.32f;
    h.tireGrip = 1.75f, h.rollInfluence = 0.05f, h.downforce = 0.5f;
    return d;
}

CarDesign Van() {
    CarDesign d;
    d.templateName = "Traffic/Van";
    d.displayName = "Van";
    d.meshStem = "traffic_van";
    d.paint = Rgb(242, 242, 242);
    d.accent = Rgb(59, 158, 255);
    CarShape& s = d.shape;
    s.outline = {{-2.45f, 0.42f}, {-2.45f, 1.15f}, {1.35f, 1.15f},
                 {2.3f, 1.0f},    {2.45f, 0.9f},   {2.45f, 0.42f}};
    s.width = 1.95f;
    s.bodyBottom = 0.42f;
    s.cabinBottomY = 1.15f, s.cabinTopY = 2.2f;
    s.cabinBottomRear = -2.4f, s.cabinBottomFront = 1.35f;
    s.cabinTopRear = -2.38f, s.cabinTopFront = 0.75f;
    s.cabinBottomWidth = 1.9f, s.cabinTopWidth = 1.8f;
    s.twoSideWindows = false;
    // Glass covers only the front 28 percent of the cabin side: along the foot, 3.75 m long from z
    // = -2.4, it would start 2.7 m on, at z = 0.3.
    s.sideGlassFrom = 0.72f;
    s.headlightY = 0.8f, s.taillightY = 0.9f;
    s.stripeY = 0.98f;
    d.wheels = {1.55f, -1.6f, 1.67f, 0.36f, 0.24f};
    // The traffic designs set only the mass and keep the default handling. Through ApplyTo the
    // mass still changes two forces: 2400 kg doubles engine braking to 1400 and the handbrake to
    // 12000.
    d.handling.mass = 2400;
    return d;
}

CarDesign TrafficSaloon() {
    CarDesign d;
    d.templateName = "Traffic/Car";
    d.displayName = "Car";
    // Has its own stem, since sharing the player saloon's would make both designs name the same
    // mesh files.
    d.meshStem = "traffic_car";
    d.paint = Rgb(59, 158, 255);
    d.accent = Rgb(58, 61, 66);
    CarShape& s = d.shape;
    s.outline = {{-2.1f, 0.32f}, {-2.1f, 0.84f}, {-1.95f, 0.95f}, {0.9f, 0.95f},
                 {1.95f, 0.8f},  {2.1f, 0.72f},  {2.1f, 0.32f}};
    s.width = 1.74f;
    s.bodyBottom = 0.32f;
    s.cabinBottomY = 0.95f, s.cabinTopY = 1.46f;
    s.cabinBottomRear = -1.3f, s.cabinBottomFront = 0.9f;
    s.cabinTopRear = -0.9f, s.cabinTopFront = 0.1f;
    s.cabinBottomWidth = 1.6f, s.cabinTopWidth = 1.3f;
    s.headlightY = 0.62f, s.taillightY = 0.72f;
    d.wheels = {1.3f, -1.28f, 1.48f, 0.31f, 0.22f};
    d.handling.mass = 1300;
    return d;
}

CarDesign Truck() {
    CarDesign d;
    d.templateName = "Traffic/Truck";
    d.displayName = "Truck";
    d.meshStem = "traffic_truck";
    d.paint = Rgb(229, 72, 77);
    d.accent = Rgb(242, 242, 242);
    CarShape& s = d.shape;
    // Two points share z = 2.0: the outline steps straight up from the load deck at 1.25 to the
    // cab's base at 1.45.
    s.outline = {{-3.6f, 0.55f}, {-3.6f, 1.25f}, {2.0f, 1.25f}, {2.0f, 1.45f},
                 {3.5f, 1.45f},  {3.6f, 1.35f},  {3.6f, 0.55f}};
    s.width = 2.3f;
    s.bodyBottom = 0.55f;
    s.cabinBottomY = 1.45f, s.cabinTopY = 2.6f;
    s.cabinBottomRear = 2.0f, s.cabinBottomFront = 3.55f;
    s.cabinTopRear = 2.0f, s.cabinTopFront = 3.3f;
    s.cabinBottomWidth = 2.25f, s.cabinTopWidth = 2.15f;
    s.twoSideWindows = false;
    s.sideGlassFrom = 0.4f;
    s.headlightY = 0.95f, s.taillightY = 0.9f;
    // The deck runs from z = -3.6 to the cab at 2.0, 5.6 m, so the box leaves 0.15 m to spare.
    s.cargoBoxLength = 5.45f;
    // Counted from the road, not from the deck: the box rises 1.75 m above the deck at 1.25.
    s.cargoBoxHeight = 3.0f;
    d.wheels = {2.6f, -2.4f, 1.94f, 0.5f, 0.32f};
    d.handling.mass = 7500;
    return d;
}

}  // namespace

// An outline point keeps z in its x member. The search starts at 0, so an empty outline gives 0
// and the result is never positive; the car's origin is expected to lie between its two faces.
float CarDesign::RearZ() const {
    float z = 0;
    for (Vector2 p : shape.outline) z = std::min(z, p.x);
    return z;
}

// Mirrors RearZ: never negative, and 0 for an empty outline.
float CarDesign::FrontZ() const {
    float z = 0;
    for (Vector2 p : shape.outline) z = std::max(z, p.x);
    return z;
}

// For the truck 3.6 - (-3.6) = 7.2 m; 0 for an empty outline.
float CarDesign::Length() const { return FrontZ() - RearZ(); }

// Overwrites the listed controller fields, so a tweak made to them beforehand is lost. A new
// CarHandling field takes effect only once it is copied here; mass itself is not copied and serves
// just to scale the last two forces.
void CarDesign::ApplyTo(VehicleController& car) const {
    const CarHandling& h = handling;
    car.maxMotorForce = h.maxMotorForce;
    car.enginePower = h.enginePower;
    car.maxSpeed = h.maxSpeed;
    car.brakeForce = h.brakeForce;
    car.maxSteerAngle = h.maxSteerAngle;
    car.highSpeedSteerAngle = h.highSpeedSteerAngle;
    car.dragArea = h.dragArea;
    car.suspensionRestLength = h.suspensionRestLength;
    car.suspensionStiffness = h.suspensionStiffness;
    car.suspensionCompression = h.suspensionCompression;
    car.suspensionRelaxation = h.suspensionRelaxation;
    car.maxSuspensionTravel = h.maxSuspensionTravel;
    car.tireGrip = h.tireGrip;
    car.rollInfluence = h.rollInfluence;
    car.downforce = h.downforce;
    // The engine brake and the handbrake grow with the car, so each one holds itself the same.
    car.engineBraking = 700 * h.mass / 1200;
    // The default mass of 1200 kg gives 6000; the 1000 kg hatchback gets 5000, so force per
    // kilogram stays 5. The float mass has to come before the division: 6000 / 1200 is exact in
    // integers, but 700 / 1200 above would be 0.
    car.handbrakeForce = 6000 * h.mass / 1200;
}

const std::vector<CarDesign>& PlayerCarDesigns() {
    // Keep the order in step with the template names: index 0 is "Cars/Car0" and index 4 is
    // "Cars/Car4". The list is built on the first call and lives until the program ends, so
    // references to its entries stay valid.
    static const std::vector<CarDesign> designs = {Hatchback(), Saloon(), Pickup(), Sports(),
                                                   OffRoader()};
    return designs;
}

const std::vector<CarDesign>& TrafficDesigns() {
    // Built once like the player list; callers get a const reference, so a varied vehicle needs
    // its own copy of the design.
    static const std::vector<CarDesign> designs = {Van(), TrafficSaloon(), Truck()};
    return designs;
}

}  // namespace sd

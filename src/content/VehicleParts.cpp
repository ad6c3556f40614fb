/*
 * Supplies the visuals and colliders that a vehicle template is put together from. AddBody makes
 * one child with the mesh and its materials, then separate children for the box colliders, all
 * sized from the design's shape. WheelSpots works out where the wheels sit, and AddWheelVisual
 * turns one such spot into a child entity.
 */
#include "content/VehicleParts.h"

#include <algorithm>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetDatabase.h"

#include "content/CarMeshes.h"

namespace sd {
namespace {

MaterialRef Paint(const std::string& name, Color c) {
    MaterialRef m = Material::Create(name);
    m->color = c;
    return m;
}

// A car's shell rubs little: pushed into a wall at an angle it slides along it, as arcade cars
// do, rather than sticking at a walking pace. The tyres grip through the wheels, not this.
constexpr float kBodyFriction = 0.05f;

void AddBox(Template& t, const std::string& name, Vector3 centre, Vector3 size) {
    // Created on the first call and then shared by the boxes of every vehicle, so changing it
    // affects them all.
    static const PhysicsMaterialRef shell = PhysicsMaterial::Create("CarBody", kBodyFriction);
    Entity& e = t.CreateChild(name);
    auto& box = e.AddComponent<BoxCollider>();
    box.center = centre;
    box.size = size;
    box.sharedMaterial = shell;
}

}  // namespace

const char* const kWheelNames[4] = {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel",
                                    "RearRightWheel"};

// The order must match CarBodySlot, since a material is paired with a sub-mesh by its position.
// Paint and accent come from the caller rather than the design, which lets traffic kinds reuse one
// look in different colours.
std::vector<MaterialRef> BodyMaterials(const CarDesign& d, Color paint, Color accent) {
    return {Paint(d.displayName + "Paint", paint),
            Paint("CarTrim", Color(0.17f, 0.18f, 0.2f)),
            Paint("CarGlass", Color(0.55f, 0.76f, 0.9f)),
            Paint("CarHeadlight", Color(1.0f, 0.96f, 0.8f)),
            Paint("CarTaillight", Color(0.85f, 0.16f, 0.18f)),
            Paint(d.displayName + "Accent", accent)};
}

std::vector<MaterialRef> WheelMaterials() {
    return {Paint("Tyre", Color(0.13f, 0.14f, 0.15f)), Paint("Rim", Color(0.8f, 0.82f, 0.85f)),
            Paint("Hub", Color(0.42f, 0.44f, 0.47f))};
}

void AddBody(Template& t, const CarDesign& d, Color paint, Color accent) {
    const CarShape& s = d.shape;
    Entity& body = t.CreateChild("Body");
    body.AddComponent<MeshFilter>().sharedMesh = AssetDatabase::GetMesh(BodyMeshId(d));
    body.AddComponent<MeshRenderer>().sharedMaterials = BodyMaterials(d, paint, accent);

    // Boxes close around the body: what the car hits with, and how its mass is spread.
    float top = 0;
    // Starting from 0, this finds the highest outline point, which becomes the top of the body
    // box.
    for (Vector2 p : s.outline) top = std::max(top, p.y);
    // A cargo design drops the outline's height: with cabinBottomY at 1.0 the body box ends at
    // 0.8, where the cargo box begins.
    if (s.cargoBoxLength > 0) top = s.cabinBottomY - 0.2f;  // the cab's floor; the box follows
    const float front = d.FrontZ(), rear = d.RearZ();
    AddBox(t, "BodyCollider", {0, (s.bodyBottom + top) / 2, (front + rear) / 2},
           {s.width, top - s.bodyBottom, front - rear});
    const float cabinRear = std::min(s.cabinBottomRear, s.cabinTopRear);
    const float cabinFront = std::max(s.cabinBottomFront, s.cabinTopFront);
    // A box cannot taper, so its width is the mean of foot and roof: 1.6 and 1.3 give 1.45. Its
    // length takes the outermost z values instead, so sloped glass stays inside.
    AddBox(t, "CabinCollider",
           {0, (s.cabinBottomY + s.cabinTopY) / 2, (cabinRear + cabinFront) / 2},
           {(s.cabinBottomWidth + s.cabinTopWidth) / 2, s.cabinTopY - s.cabinBottomY,
            cabinFront - cabinRear});
    if (s.cargoBoxLength > 0) {
        const float bottom = top;
        // Starts at the rear face and reaches forward by its length; it is 0.1 m wider than the
        // body, 0.05 m on each side.
        AddBox(t, "CargoCollider",
               {0, (bottom + s.cargoBoxHeight) / 2, rear + s.cargoBoxLength / 2},
               {s.width + 0.1f, s.cargoBoxHeight - bottom, s.cargoBoxLength});
    }
}

std::vector<WheelSpot> WheelSpots(const CarDesign& d) {
    const CarWheels& w = d.wheels;
    const float x = w.track / 2, y = w.radius;
    // The order follows kWheelNames, and left is negative x: a track of 1.46 puts the wheels at
    // -0.73 and 0.73.
    return {{kWheelNames[0], {-x, y, w.frontZ}, true},
            {kWheelNames[1], {x, y, w.frontZ}, true},
            {kWheelNames[2], {-x, y, w.rearZ}, false},
            {kWheelNames[3], {x, y, w.rearZ}, false}};
}

Entity& AddWheelVisual(Template& t, const CarDesign& d, const WheelSpot& spot) {
    Entity& wheel = t.CreateChild(spot.name);
    wheel.GetTransform().SetLocalPosition(spot.position);
    wheel.AddComponent<MeshFilter>().sharedMesh = AssetDatabase::GetMesh(WheelMeshId(d));
    wheel.AddComponent<MeshRenderer>().sharedMaterials = WheelMaterials();
    return wheel;
}

}  // namespace sd

#pragma once
#include <vector>

#include "platform/core/Template.h"
#include "platform/render/Material.h"

#include "content/CarDesign.h"

namespace sd {

// What player cars and traffic share: the body and wheel looks and the chassis colliders.

// The materials of a body's slots (paint, trim, glass, headlamps, tail lamps, accent) and of a
// wheel's (tyre, rim, hub).
std::vector<MaterialRef> BodyMaterials(const CarDesign& design, Color paint, Color accent);
std::vector<MaterialRef> WheelMaterials();

// Adds the child "Body" with the body mesh of the asset database, and box colliders around
// the body, the cabin and any cargo box.
void AddBody(Template& t, const CarDesign& design, Color paint, Color accent);

// The wheels' names, front left first, and where their visuals sit at rest.
extern const char* const kWheelNames[4];
struct WheelSpot {
    const char* name;
    Vector3 position;  // metres, car frame, the wheel's centre at rest
    bool front;
};
std::vector<WheelSpot> WheelSpots(const CarDesign& design);
// Adds a wheel visual child with the design's wheel mesh.
Entity& AddWheelVisual(Template& t, const CarDesign& design, const WheelSpot& spot);

}  // namespace sd

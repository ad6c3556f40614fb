#pragma once
#include <string>

#include "content/CarDesign.h"

namespace sd {

// Sub-meshes of a car body, in the order of its renderer's materials.
enum CarBodySlot : int {
    kBodyPaint = 0,
    kBodyTrim = 1,  // bumpers, grille, mirrors, rack: dark plastic
    kBodyGlass = 2,
    kBodyHeadlight = 3,
    kBodyTaillight = 4,
    kBodyAccent = 5,  // roof, stripes, spoiler, cargo box
    kBodySlotCount = 6
};
// Sub-meshes of a wheel.
enum WheelSlot : int { kWheelTyre = 0, kWheelRim = 1, kWheelHub = 2, kWheelSlotCount = 3 };

// The mesh files of a design as the asset database reads them (meshgen writes them): resource names
// "meshes/<stem>_body" and "meshes/<stem>_wheel", asset ids "mesh/<stem>_body" and
// "mesh/<stem>_wheel".
std::string BodyMeshResource(const CarDesign& design);
std::string WheelMeshResource(const CarDesign& design);
std::string BodyMeshId(const CarDesign& design);
std::string WheelMeshId(const CarDesign& design);

}  // namespace sd

#pragma once
#include <string>

#include "platform/render/Mesh.h"

#include "content/CarDesign.h"
#include "content/CarMeshes.h"

namespace sd {

// The meshes of a design, made from its numbers. Throws std::invalid_argument naming the
// design when its wheel arches do not fit its body.
MeshRef BuildCarBodyMesh(const CarDesign& design);
MeshRef BuildCarWheelMesh(const CarDesign& design);

// The mesh as the text of a mesh file: one line per field, numbers to 0.1 mm (and normals to
// 1e-4), so the same mesh always gives the same bytes.
std::string MeshFileText(const Mesh& mesh);

}  // namespace sd

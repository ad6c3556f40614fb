/*
 * Builds a design's four mesh names from its meshStem alone, so designs with the same stem share
 * their meshes.
 */
#include "content/CarMeshes.h"

namespace sd {

std::string BodyMeshResource(const CarDesign& d) { return "meshes/" + d.meshStem + "_body"; }
std::string WheelMeshResource(const CarDesign& d) { return "meshes/" + d.meshStem + "_wheel"; }
std::string BodyMeshId(const CarDesign& d) { return "mesh/" + d.meshStem + "_body"; }
std::string WheelMeshId(const CarDesign& d) { return "mesh/" + d.meshStem + "_wheel"; }

}  // namespace sd

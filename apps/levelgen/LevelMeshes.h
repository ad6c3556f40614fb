#pragma once
#include <string>
#include <vector>

namespace sd {

// A mesh file the levels use, as the asset database reads it ({"file": "meshes/NAME"}).
struct MeshFile {
    std::string fileName;  // below assets/meshes/
    std::string text;
};

// The rock, roof and barrier-arm meshes, made from fixed seeds.
std::vector<MeshFile> MakeLevelMeshes();

}  // namespace sd

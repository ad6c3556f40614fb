#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "levelgen/LevelMeshes.h"

namespace sd {

// The files one level is shipped as: its scene (what `xcry author` reads) and the meshes of its
// surfaces. Levels 0 to 3 come from the hand-made scenes in assets/levels/authored, the rest
// from the generator.
struct LevelFiles {
    std::string sceneFileName;  // below assets/levels/scenes/
    std::string sceneText;
    std::vector<MeshFile> meshes;  // below assets/meshes/
    int entities = 0;              // in the scene as written
};

LevelFiles MakeLevelFiles(int level);

// The hand-made scene of an authored level (0 to 3).
std::filesystem::path AuthoredScenePath(int level);

}  // namespace sd

#pragma once
#include <string>
#include <vector>

#include "levelgen/LevelMeshes.h"
#include "levelgen/SceneNode.h"

namespace sd {

// How far one repeat of a surface material's texture reaches, in metres.
struct SurfaceTiling {
    const char* material;
    float along;  // metres per repeat across a horizontal face, and along a side face
    float up;     // metres per repeat up a side face
};
const std::vector<SurfaceTiling>& SurfaceTilings();

// A level scene with its long surfaces drawn by meshes of its own.
struct BakedLevel {
    SceneJson scene;
    std::vector<MeshFile> meshes;  // below assets/meshes/
    int baked = 0;                 // boxes and planes drawn by those meshes
};

// A cube scaled to a 200 m road shows one texture over its whole length. This draws every
// scaled cube or plane of a surface material (road, walls, lines, grass) into one mesh per
// shadow setting, with texture coordinates in metres from the level's origin, so textures
// repeat evenly and run on across joints. The boxes keep their colliders; what is left with
// nothing to do goes. Only entities whose parents are not moved are baked (the level line
// stores child transforms in its own way), and never an obstacle's parts.
// The meshes are "mesh/level_NN_road" (shadows on) and "mesh/level_NN_ground" (shadows off),
// files levels/NN_road.json and levels/NN_ground.json.
BakedLevel BakeSurfaces(const SceneJson& scene, int level);

// The mesh id of a level's baked surface ("road" or "ground").
std::string SurfaceMeshId(int level, const char* kind);

}  // namespace sd

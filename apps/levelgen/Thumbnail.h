#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Texture.h"

namespace sd {

class Entity;

// Draws the meshes of a built level from straight above into a square picture: +z up, +x to
// the right, framed on the level's colliders (the road, its walls and obstacles). Each pixel is
// the highest surface there, in its material's colour and texture, lit from one side.
Texture DrawTopDown(const std::vector<Ref<Entity>>& entities, int size, int supersample = 3);

}  // namespace sd

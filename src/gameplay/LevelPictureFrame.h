#pragma once
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace sd {

// The square of ground a level picture shows: framed on the level's solid colliders (the
// road, its walls and obstacles) with a margin, +z up and +x to the right. The level pictures
// are drawn in it, and the failure's map puts the route and the hits on them through it.
struct LevelPictureFrame {
    float minX = 0, minZ = 0;  // metres: the picture's lower left corner
    float span = 1;            // metres: its side

    static constexpr float kMargin = 6;  // metres of ground around the framed colliders

    // Over the entities a level build created (inactive ones and triggers left out).
    static LevelPictureFrame Of(const std::vector<Ref<Entity>>& entities);
    // Where a world position falls in the picture: 0..1 from the left and from the bottom.
    Vector2 ToPicture(Vector3 world) const {
        return {(world.x - minX) / span, (world.z - minZ) / span};
    }
};

}  // namespace sd

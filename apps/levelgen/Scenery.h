#pragma once
#include "levelgen/LevelPlan.h"
#include "levelgen/Rng.h"
#include "levelgen/RoadLayout.h"
#include "levelgen/SceneNode.h"

namespace sd {

// The top of the grass: under the road's underside, so that the two never share a depth. What
// stands on the ground stands at this height, not on the road's.
constexpr float kGrassHeight = -0.25f;

// What grows and stands beside a level's road; all of it static and combined into few meshes.
struct Scenery {
    SceneNode ground{"Ground"};      // grass tiles under and around the road
    SceneNode scenery{"Scenery"};    // trees, rocks, buildings
    SceneNode supports{"Supports"};  // pillars under raised road
    int trees = 0, rocks = 0, buildings = 0, bushes = 0, fields = 0, hills = 0;
};

// A round footprint on the ground that scenery keeps away from.
struct Footprint {
    Vector3 at;
    double radius = 0;
};

// `clear` holds what already stands beside the road (a hand-made level's own scenery).
Scenery PlaceScenery(const LevelPlan& plan, const RoadLayout& layout, Rng& rng,
                     const std::vector<Footprint>& clear = {});

}  // namespace sd

#pragma once
#include "levelgen/LevelPlan.h"
#include "levelgen/Rng.h"
#include "levelgen/RoadLayout.h"
#include "levelgen/SceneNode.h"

namespace sd {

// What grows and stands beside a level's road; all of it static and combined into few meshes.
struct Scenery {
    SceneNode ground{"Ground"};      // grass tiles under and around the road
    SceneNode scenery{"Scenery"};    // trees, rocks, buildings
    SceneNode supports{"Supports"};  // pillars under raised road
    int entities = 0;
    int trees = 0, rocks = 0, buildings = 0, bushes = 0, fields = 0, hills = 0;
};

Scenery PlaceScenery(const LevelPlan& plan, const RoadLayout& layout, Rng& rng);

}  // namespace sd

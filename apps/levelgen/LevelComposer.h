#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "levelgen/LevelPlan.h"
#include "levelgen/SceneNode.h"

namespace sd {

// A generated level: its authored scene and what went into it.
struct ComposedLevel {
    SceneJson scene;
    LevelPlan plan;
    double finishS = 0;  // metres of road from the spawn point to the finish
    int entities = 0;    // in the scene, counted from its tree
    int waypoints = 0;
    int gates = 0;
    int layoutAttempts = 0;
    std::map<std::string, int> gateKinds;
    double topHeight = 0;  // metres of the highest road above the ground
};

// The level's seed: the same level number always gives the same level.
uint64_t LevelSeed(int level);

// The arch over the finish line at `at` (on the road's top), across a road facing `yaw` degrees.
SceneNode FinishArch(Vector3 at, float yaw, float roadWidth);

// Builds the authored scene of a generated level from its plan.
ComposedLevel ComposeLevel(const LevelPlan& plan, uint64_t seed);

}  // namespace sd

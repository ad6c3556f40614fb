#pragma once
#include <map>
#include <string>
#include <vector>

#include "levelgen/LevelPlan.h"
#include "levelgen/Rng.h"
#include "levelgen/RoadLayout.h"
#include "levelgen/SceneNode.h"

namespace sd {

// A point of the line a driver takes: `offset` metres right of the centre line at `s`.
struct DrivePoint {
    double s = 0;
    double offset = 0;
};

// The obstacles of a level, placed in gates across the road: each gate blocks the road but
// for one gap, and the drive line goes through the gaps.
struct Gates {
    SceneNode obstacles{"Obstacles"};
    std::vector<DrivePoint> line;       // in driving order, from the spawn point to the finish
    std::map<std::string, int> counts;  // gates of each kind
};

Gates PlaceGates(const LevelPlan& plan, const RoadLayout& layout, Rng& rng);

// The drive line's offset at `s`, between its points.
double OffsetAt(const std::vector<DrivePoint>& line, double s);

}  // namespace sd

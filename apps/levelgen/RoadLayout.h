#pragma once
#include <cstdint>

#include "levelgen/LevelPlan.h"
#include "levelgen/RoadPath.h"

namespace sd {

// Where a generated level's road runs. The spawn point is at the origin facing +z; the road
// starts a few metres behind it and runs out past the finish.
struct RoadLayout {
    RoadPath path{{0, 0, -kBehindSpawn}, -kBehindSpawn};
    double finishS = 0;     // metres along the road to the finish line
    double trafficEnd = 0;  // the traffic road runs beside the road up to here; 0: none
    int attempts = 0;       // layouts drawn until one kept clear of itself

    static constexpr double kBehindSpawn = 8;  // metres of road behind the spawn point
    static constexpr double kRunOut = 25;      // metres of road past the finish
};

// Lays out the road of a level: straights, bends, ramps up to raised stretches. Draws again
// (up to a limit) while the road would run into itself or into the traffic road; throws when
// no draw keeps clear.
RoadLayout LayOutRoad(const LevelPlan& plan, uint64_t seed);

// The traffic road beside the first straight, when the level has one.
struct TrafficRoad {
    float left = 0, right = 0;  // x of its edges
    float back = 0, front = 0;  // z of its ends
};
TrafficRoad TrafficRoadOf(const LevelPlan& plan, const RoadLayout& layout);

}  // namespace sd

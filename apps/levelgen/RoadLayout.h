#pragma once
#include <cstdint>

#include "levelgen/LevelPlan.h"
#include "levelgen/RoadPath.h"

namespace sd {

// Where a generated level's road runs. The spawn point is at the origin facing +z; the road
// starts a few metres behind it and runs out past the finish.
struct RoadLayout {
    RoadPath path{{0, 0, -kBehindSpawn}, -kBehindSpawn};
    double finishS = 0;  // metres along the road to the finish line
    int attempts = 0;    // layouts drawn until one kept clear of itself
    // A crossing: after the first straight the road turns onto a stretch along x that runs
    // across a traffic road along z, and turns back. None when crossingPiece is negative.
    int crossingPiece = -1;       // the piece of road that lies on the traffic road
    double crossingFrom = 0;      // metres along the road where the stretch along x starts
    double crossingTo = 0;        // and where it ends
    double crossingTurnFrom = 0;  // metres along the road where the right angle onto it starts
    double crossingTurnTo = 0;    // and where the right angle back ends
    bool HasCrossing() const { return crossingPiece >= 0; }
    // Where the road's centre line crosses the traffic road's.
    Vector3 CrossingCentre() const;

    static constexpr double kBehindSpawn = 8;        // metres of road behind the spawn point
    static constexpr double kRunOut = 25;            // metres of road past the finish
    static constexpr double kTrafficRoadWidth = 8;   // metres: two lanes
    static constexpr double kCrossingApproach = 24;  // metres of straight either side of it
};

// Lays out the road of a level: straights, bends, ramps up to raised stretches. Draws again
// (up to a limit) while the road would run into itself or into the traffic road; throws when
// no draw keeps clear.
RoadLayout LayOutRoad(const LevelPlan& plan, uint64_t seed);

// The traffic road across the crossing, when the level has one: straight along z, long enough
// that no traffic car reaches an end in its life at the fastest traffic speed.
struct TrafficRoad {
    float left = 0, right = 0;  // x of its edges
    float back = 0, front = 0;  // z of its ends
    float crossingZ = 0;        // z of the road's centre line where it crosses
    float slowSpawnZ = 0;       // where slow cars (driving +z) and fast ones (driving -z) start
    float fastSpawnZ = 0;
};
TrafficRoad TrafficRoadOf(const LevelPlan& plan, const RoadLayout& layout);

}  // namespace sd

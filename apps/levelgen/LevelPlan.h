#pragma once
#include <string>
#include <vector>

namespace sd {

// What an obstacle gate is made of.
enum class ObstacleKind {
    Cones,         // a row of cones
    Barrier,       // a static concrete barrier
    Crates,        // breakable crates that fly off when hit
    Bollards,      // blinking bollards whose collider goes off when hit
    SwingBarrier,  // BarrierBlock_1: an arm that swings up and down
    SlideBarrier,  // BarrierBlock_2: a wall that sinks into the road and rises again
};

const char* ObstacleKindName(ObstacleKind kind);

// The difficulty of one generated level, drawn from its number alone.
struct LevelPlan {
    int level = 0;
    double length = 220;              // metres of road from the spawn point to the finish
    double roadWidth = 12;            // metres between the walls
    int bends = 1;                    // bends after the first straight
    double minBend = 20;              // degrees the gentlest bend turns
    double maxBend = 35;              // degrees the sharpest bend turns
    double bendRadius = 70;           // metres, at the centre line
    double gateSpacing = 42;          // metres between obstacle gates
    double gap = 5.2;                 // metres left open at a gate
    std::vector<ObstacleKind> kinds;  // what the gates may be made of
    bool crossing = false;    // the road crosses a traffic road (traffic in the modes with it)
    int hills = 0;            // raised stretches reached by ramps
    double hillHeight = 0;    // metres above the ground at the top of a hill
    double treesPer100m = 7;  // trees and rocks tried on each side, per 100 m of road
};

// The plan of a generated level (4 and above); the difficulty rises with the number.
LevelPlan PlanFor(int level);

// Whole game seconds in which a good run finishes level `level` (0 to 49), counted as the
// game counts a run (from the scene's start to the completion, the finish's two seconds
// included): the road at 54 km/h, 3 s of start and finish, a little per sharp bend, 8 s at a
// crossing of a traffic road, and a sixth on top. The hand-made levels 0 to 3 have theirs set
// by hand. Level selection gives a star for a run within it.
int ParSeconds(int level);

// The first and last level the generator writes; 0 to 3 are authored by hand.
constexpr int kFirstGeneratedLevel = 4;
constexpr int kLastGeneratedLevel = 49;

}  // namespace sd

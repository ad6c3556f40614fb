/*
 * Turns a level number into the figures that shape its road, without random draws, so a number
 * gives the same plan every time. Sizes such as the bend radius and the gate gap run linearly from
 * the first generated level to the last, while obstacle kinds, crossings and hills switch on at
 * fixed levels. Par times of generated levels come from the same plan, so changing its length,
 * bends or crossing moves them too.
 */
#include "levelgen/LevelPlan.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sd {
namespace {

// The level from which each kind of obstacle appears.
struct Unlock {
    ObstacleKind kind;
    int fromLevel;
};
constexpr Unlock kUnlocks[] = {
    {ObstacleKind::Cones, 4},         {ObstacleKind::Barrier, 7},
    {ObstacleKind::Crates, 10},       {ObstacleKind::Bollards, 13},
    {ObstacleKind::SwingBarrier, 16}, {ObstacleKind::SlideBarrier, 24},
};
constexpr int kFirstTrafficLevel = 20;
constexpr int kFirstHillLevel = 38;
constexpr int kSecondHillLevel = 45;

// Rounds to the nearest multiple of step: at level 20 the raw length of 355.1 m becomes 360 m.
double Snap(double value, double step) { return std::round(value / step) * step; }

}  // namespace

const char* ObstacleKindName(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Cones:
            return "cones";
        case ObstacleKind::Barrier:
            return "barrier";
        case ObstacleKind::Crates:
            return "crates";
        case ObstacleKind::Bollards:
            return "bollards";
        case ObstacleKind::SwingBarrier:
            return "swing barrier";
        case ObstacleKind::SlideBarrier:
            return "slide barrier";
    }
    return "?";
}

LevelPlan PlanFor(int level) {
    if (level < kFirstGeneratedLevel || level > kLastGeneratedLevel) {
        throw std::invalid_argument("level " + std::to_string(level) + " is not generated (" +
                                    std::to_string(kFirstGeneratedLevel) + " to " +
                                    std::to_string(kLastGeneratedLevel) + ")");
    }
    // 0 at the first generated level, 1 at the last.
    const double t = static_cast<double>(level - kFirstGeneratedLevel) /
                     static_cast<double>(kLastGeneratedLevel - kFirstGeneratedLevel);
    LevelPlan p;
    p.level = level;
    p.length = Snap(220 + 380 * t, 10);
    p.roadWidth = Snap(12 - 4 * t, 0.5);
    p.bends = 1 + static_cast<int>(std::lround(7 * t));
    p.minBend = 20 + 25 * t;
    p.maxBend = 35 + 50 * t;
    p.bendRadius = 70 - 40 * t;
    p.gateSpacing = 42 - 22 * t;
    p.gap = 5.2 - 1.7 * t;
    // Cones unlock at the first generated level, so the list is never empty. Kinds keep the
    // table's order.
    for (const Unlock& u : kUnlocks)
        if (level >= u.fromLevel) p.kinds.push_back(u.kind);
    p.crossing = level >= kFirstTrafficLevel;
    if (level >= kFirstHillLevel) {
        p.hills = level >= kSecondHillLevel ? 2 : 1;
        // Multiplying by 1.5 first keeps the division in floating point: 2.5 m at level 38, rising
        // to 4 m at level 49.
        p.hillHeight =
            2.5 + 1.5 * (level - kFirstHillLevel) / (kLastGeneratedLevel - kFirstHillLevel);
    }
    p.treesPer100m = 7 + 3 * t;
    return p;
}

int ParSeconds(int level) {
    constexpr double kCrossingWait = 8;  // seconds
    // Their roads are short and plain; the autopilot takes 14 to 20 s.
    constexpr int kHandMade[kFirstGeneratedLevel] = {18, 17, 21, 23};
    // Numbers outside 0 to 49 fall through to PlanFor, which throws.
    if (level >= 0 && level < kFirstGeneratedLevel) return kHandMade[level];
    const LevelPlan p = PlanFor(level);
    // Zero until maxBend passes 50 degrees, which happens at level 18.
    const double bendCost = std::max(0.0, (p.maxBend - 50) / 12);  // seconds per bend
    // A crossing of a traffic road may mean waiting for a gap.
    const double seconds =
        p.length / 15 + 3 + p.bends * bendCost + (p.crossing ? kCrossingWait : 0);
    // Level 49 gives 40 + 3 + 23.3 + 8 = 74.3 s, and 7/6 of that, rounded up, is 87.
    return static_cast<int>(std::ceil(seconds * 7 / 6));
}

}  // namespace sd

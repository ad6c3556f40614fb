#include "levelgen/RoadLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "gameplay/TrafficCar.h"
#include "levelgen/Rng.h"

namespace sd {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr double kFirstStraight = 30;  // metres from the spawn point to the first bend
constexpr double kLastStraight = 40;   // metres from the last bend to the finish
constexpr double kRampPiece = 4;       // metres each ramp piece runs
constexpr double kPlateau = 40;        // metres of flat road on top of a hill
constexpr double kMaxHeading = 100;    // degrees either side of +z

// Pitches of a ramp going up; eased in and out so that no car scrapes its nose.
std::vector<double> RampSteps(double height) {
    const double eased = 2 * kRampPiece * (std::sin(2.5 * kDeg) + std::sin(5 * kDeg));
    const double full = kRampPiece * std::sin(7.5 * kDeg);
    const int middle = std::max(0, static_cast<int>(std::ceil((height - eased) / full)));
    std::vector<double> steps{2.5, 5};
    steps.insert(steps.end(), static_cast<size_t>(middle), 7.5);
    steps.push_back(5);
    steps.push_back(2.5);
    return steps;
}

double HillLength(double height) {
    return 2 * kRampPiece * static_cast<double>(RampSteps(height).size()) + kPlateau;
}

void Hill(RoadPath& path, double height) {
    const std::vector<double> steps = RampSteps(height);
    for (double pitch : steps) path.Slope(kRampPiece, pitch);
    path.Straight(kPlateau);
    for (double pitch : steps) path.Slope(kRampPiece, -pitch);
}

RoadLayout Draw(const LevelPlan& plan, Rng& rng) {
    RoadLayout layout;
    RoadPath& path = layout.path;
    const bool traffic = plan.crossing;
    path.Straight(RoadLayout::kBehindSpawn + kFirstStraight);

    std::vector<double> angles, radii;
    for (int i = 0; i < plan.bends; ++i) {
        angles.push_back(rng.Range(plan.minBend, plan.maxBend));
        radii.push_back(plan.bendRadius * rng.Range(0.9, 1.2));
    }
    // The draws give the order of the bends, gentle to sharp and wide to tight; their angles
    // and radii are spread evenly over the plan's ranges, so that two levels of the same plan
    // turn as much and as tightly as each other (drawn freely, one level got most of its bends
    // near the sharpest and was far harder than its neighbours).
    const auto spread = [](std::vector<double>& values, double from, double to) {
        std::vector<size_t> order(values.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return values[a] < values[b]; });
        for (size_t k = 0; k < order.size(); ++k)
            values[order[k]] = from + (to - from) * (static_cast<double>(k) + 0.5) /
                                          static_cast<double>(order.size());
    };
    spread(angles, plan.minBend, plan.maxBend);
    spread(radii, plan.bendRadius * 0.9, plan.bendRadius * 1.2);
    double arcs = 0;
    for (size_t i = 0; i < angles.size(); ++i) arcs += angles[i] * kDeg * radii[i];
    const double hills = plan.hills * HillLength(plan.hillHeight);
    // The crossing's two right angles (at about their radius) and its stretch along x.
    const double half = RoadLayout::kTrafficRoadWidth / 2 + 1;
    const double crossingLength =
        traffic ? 2 * (90 * kDeg * plan.bendRadius * 1.1 + RoadLayout::kCrossingApproach) + 2 * half
                : 0;
    const double rest =
        std::max(plan.length - kFirstStraight - crossingLength - kLastStraight - arcs - hills,
                 18.0 * plan.bends);
    std::vector<double> straights;
    double weights = 0;
    for (int i = 0; i < plan.bends; ++i) {
        straights.push_back(rng.Range(0.6, 1.4));
        weights += straights.back();
    }
    for (double& s : straights) s = std::max(12.0, s / weights * rest);

    // The crossing: a right angle onto a stretch along x, across the traffic road, and back.
    // Its draws come after those of the bends, so that those stay what they were.
    int awaySign = 0;  // the side the road turns to after the crossing, away from the traffic
    if (traffic) {
        const double side = rng.Chance(0.5) ? 1 : -1;
        const double radius = plan.bendRadius * rng.Range(1.0, 1.2);
        layout.crossingTurnFrom = path.EndS();
        path.Turn(side * 90, radius);
        layout.crossingFrom = path.EndS();
        // Pieces of their own: the walls open, and the markings stop, over the lanes only.
        path.Straight(RoadLayout::kCrossingApproach);
        path.StraightPiece(2 * half);
        layout.crossingPiece = static_cast<int>(path.Pieces().size()) - 1;
        path.StraightPiece(RoadLayout::kCrossingApproach);
        layout.crossingTo = path.EndS();
        path.Turn(-side * 90, radius);
        layout.crossingTurnTo = path.EndS();
        awaySign = static_cast<int>(side);
    }

    // Hills go on the straights before the last bends, one straight apart.
    std::vector<bool> hillBefore(static_cast<size_t>(plan.bends), false);
    for (int h = 0; h < plan.hills; ++h) {
        int at = plan.bends - 1 - 2 * h;
        if (at < 1) at = std::min(plan.bends - 1, 1 + h);
        hillBefore[static_cast<size_t>(at)] = true;
    }

    double heading = 0;
    for (int i = 0; i < plan.bends; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (hillBefore[k]) {
            path.Straight(std::max(6.0, straights[k] * 0.5));
            Hill(path, plan.hillHeight);
            path.Straight(std::max(6.0, straights[k] * 0.5));
        } else {
            path.Straight(straights[k]);
        }
        // After a crossing the road first bends away from the traffic road.
        double sign = (awaySign != 0 && i == 0) ? awaySign : (rng.Chance(0.5) ? 1 : -1);
        if (std::fabs(heading + sign * angles[k]) > kMaxHeading) sign = -sign;
        heading += sign * angles[k];
        path.Turn(sign * angles[k], radii[k]);
    }
    path.Straight(kLastStraight);
    layout.finishS = path.EndS();
    path.Straight(RoadLayout::kRunOut);
    return layout;
}

// Distance from a point to a rectangle in the ground plane.
double DistanceToRect(Vector3 p, const TrafficRoad& r) {
    const double dx =
        std::max({static_cast<double>(r.left) - p.x, 0.0, static_cast<double>(p.x) - r.right});
    const double dz =
        std::max({static_cast<double>(r.back) - p.z, 0.0, static_cast<double>(p.z) - r.front});
    return std::sqrt(dx * dx + dz * dz);
}

bool KeepsClear(const LevelPlan& plan, const RoadLayout& layout) {
    const double w = plan.roadWidth;
    const std::vector<RoadPath::Sample> samples = layout.path.Samples(2.0);
    // Two stretches of road that are far apart along it must be far apart on the ground too.
    const double apart = w + 8;
    for (size_t i = 0; i < samples.size(); ++i) {
        for (size_t j = i + 1; j < samples.size(); ++j) {
            if (samples[j].s - samples[i].s < 3 * w + 10) continue;
            const double dx = samples[i].position.x - samples[j].position.x;
            const double dz = samples[i].position.z - samples[j].position.z;
            if (dx * dx + dz * dz < apart * apart) return false;
        }
    }
    if (layout.HasCrossing()) {
        // The road meets the traffic road at the crossing and nowhere else.
        const TrafficRoad road = TrafficRoadOf(plan, layout);
        for (const RoadPath::Sample& s : samples) {
            if (s.s >= layout.crossingFrom && s.s <= layout.crossingTo) continue;
            if (DistanceToRect(s.position, road) < w / 2 + 4) return false;
        }
    }
    return true;
}

}  // namespace

Vector3 RoadLayout::CrossingCentre() const {
    const RoadPiece& p = path.Pieces().at(static_cast<size_t>(crossingPiece));
    return (p.a + p.b) * 0.5f;
}

TrafficRoad TrafficRoadOf(const LevelPlan&, const RoadLayout& layout) {
    TrafficRoad r;
    if (!layout.HasCrossing()) return r;
    const Vector3 c = layout.CrossingCentre();
    const float half = static_cast<float>(RoadLayout::kTrafficRoadWidth / 2);
    r.left = c.x - half;
    r.right = c.x + half;
    r.crossingZ = c.z;
    // Slow cars drive +z, so they start at z <= 0 (a traffic car beyond z = 0 turns round);
    // fast ones come the other way from far enough that the driver sees them coming.
    constexpr float kFastApproach = 110;  // metres before the crossing
    r.slowSpawnZ = -2;
    r.fastSpawnZ = c.z + kFastApproach;
    const float reach = TrafficCar::kLifetime * TrafficCar::kMaxSpeed;  // metres in a life
    r.back = std::min(r.fastSpawnZ - reach, r.slowSpawnZ) - 6;
    r.front = std::max(r.slowSpawnZ + reach, r.fastSpawnZ) + 6;
    return r;
}

RoadLayout LayOutRoad(const LevelPlan& plan, uint64_t seed) {
    constexpr int kAttempts = 200;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Rng rng(seed * 1000003u + static_cast<uint64_t>(attempt));
        RoadLayout layout = Draw(plan, rng);
        layout.attempts = attempt + 1;
        if (KeepsClear(plan, layout)) return layout;
    }
    throw std::runtime_error("level " + std::to_string(plan.level) +
                             ": no road layout kept clear of itself in " +
                             std::to_string(kAttempts) + " draws");
}

}  // namespace sd

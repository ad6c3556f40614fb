#include "levelgen/LevelComposer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "levelgen/Gates.h"
#include "levelgen/Rng.h"
#include "levelgen/RoadLayout.h"
#include "levelgen/Scenery.h"

namespace sd {
namespace {

constexpr float kRoadThickness = 0.2f;  // metres
constexpr float kWallHeight = 1.0f;     // metres above the road
constexpr float kWallThickness = 0.5f;  // metres
constexpr int kWallLayer = 8;           // the walls' layer, as in the authored levels
constexpr double kWaypointStep = 5;     // metres between waypoints
constexpr float kWaypointLift = 0.5f;   // metres above the road

SceneNode RoadBox(const std::string& name, const PlacedBox& box, const char* material,
                  const char* physics) {
    SceneNode n(name);
    n.Static().Place(box).Look("mesh/cube", {material});
    if (physics) n.Component(BoxColliderJson(physics));
    return n;
}

SceneNode Wall(const std::string& name, const PlacedBox& box) {
    SceneNode n = RoadBox(name, box, "mat/wall_grey", "phys/concrete");
    n.Layer(kWallLayer);
    return n;
}

// Whether the road between two distances is level: markings stay off the ramps, where thin
// pieces over a change of slope lie in the road or in each other.
bool Level(const RoadPath& path, double from, double to) {
    for (const RoadPiece& p : path.Pieces())
        if (p.sB > from && p.sA < to && !p.Flat()) return false;
    return true;
}

// The centre dashes and edge lines, on flat and sloped road alike.
SceneNode Markings(const LevelPlan& plan, const RoadLayout& layout) {
    SceneNode group("Markings");
    group.Static().Component(MarkerJson("XCombine"));
    const RoadPath& path = layout.path;
    const Vector3 lift{0, 0.011f, 0};
    int dash = 0;
    const auto onCrossing = [&](double from, double to) {
        if (!layout.HasCrossing()) return false;
        const RoadPiece& p = path.Pieces()[static_cast<size_t>(layout.crossingPiece)];
        return to > p.sA - 1 && from < p.sB + 1;
    };
    for (double s = 2; s + 3 < layout.finishS + RoadLayout::kRunOut; s += 9) {
        if (onCrossing(s, s + 3)) continue;  // the traffic road's own markings run there
        if (!Level(path, s, s + 3)) continue;
        const PlacedBox box = BoxAlong(path.At(s).position + lift, path.At(s + 3).position + lift,
                                       0, 0, 0.15f, 0.01f);
        group.Child(RoadBox("Dash_" + std::to_string(dash++), box, "mat/road_line_white", nullptr));
    }
    const float edge = static_cast<float>(plan.roadWidth / 2 - 0.35);
    int line = 0;
    for (int side = -1; side <= 1; side += 2) {
        // Bends too: the lines are drawn with the road's own mesh, so their many short pieces
        // cost nothing, and a bend is where a driver most needs the edge.
        auto keep = [&](size_t i) {
            return static_cast<int>(i) != layout.crossingPiece && path.Pieces()[i].Flat();
        };
        for (const PlacedBox& box : path.Ribbon(side * edge, 0.12f, 0.01f, 0.011f, keep)) {
            group.Child(
                RoadBox("Edge_" + std::to_string(line++), box, "mat/road_line_white", nullptr));
        }
    }
    return group;
}

// The traffic road across the crossing: two lanes along z, walled on both sides and at both
// ends, open where the road crosses it; stop lines on the road before it and amber posts at the
// corners, so that it reads as a crossing from afar.
SceneNode TrafficGroup(const LevelPlan& plan, const RoadLayout& layout) {
    const TrafficRoad t = TrafficRoadOf(plan, layout);
    const float mid = (t.left + t.right) / 2, w = static_cast<float>(plan.roadWidth);
    const float gapBack = t.crossingZ - w / 2, gapFront = t.crossingZ + w / 2;
    SceneNode group("Traffic");
    group.Static();
    int n = 0;
    // The road itself, in two boxes either side of the road's own piece across it.
    const float width = t.right - t.left;
    const float wallBack = gapBack - kWallThickness, wallFront = gapFront + kWallThickness;
    const std::pair<float, float> spans[] = {{t.back, gapBack}, {gapFront, t.front}};
    const std::pair<float, float> wallSpans[] = {{t.back, wallBack}, {wallFront, t.front}};
    for (int i = 0; i < 2; ++i) {
        const auto [from, to] = spans[i];
        group.Child(RoadBox(
            "TrafficRoad_" + std::to_string(i),
            {{mid, -kRoadThickness / 2, (from + to) / 2}, {}, {width, kRoadThickness, to - from}},
            "mat/road_asphalt", "phys/asphalt"));
        const auto [wf, wt] = wallSpans[i];
        for (int side = -1; side <= 1; side += 2) {
            const float x = side < 0 ? t.left - kWallThickness / 2 : t.right + kWallThickness / 2;
            group.Child(Wall(
                std::string(side < 0 ? "TrafficWallLeft_" : "TrafficWallRight_") +
                    std::to_string(i),
                {{x, kWallHeight / 2, (wf + wt) / 2}, {}, {kWallThickness, kWallHeight, wt - wf}}));
        }
        n += 3;
    }
    // Both ends closed: no car that turns onto it drives off the world.
    for (const float z : {t.back - kWallThickness / 2, t.front + kWallThickness / 2}) {
        group.Child(Wall(z < t.crossingZ ? "TrafficWallStart" : "TrafficWallEnd",
                         {{mid, kWallHeight / 2, z},
                          {},
                          {width + 2 * kWallThickness, kWallHeight, kWallThickness}}));
        ++n;
    }
    // Its centre dashes, and its edge lines broken where the road crosses.
    int dash = 0;
    for (float z = t.back + 2; z + 3 < t.front; z += 9) {
        if (z + 3 > gapBack - 1 && z < gapFront + 1) continue;
        group.Child(RoadBox("TrafficDash_" + std::to_string(dash++),
                            {{mid, 0.006f, z + 1.5f}, {}, {0.15f, 0.01f, 3}}, "mat/road_line_white",
                            nullptr));
    }
    n += dash;
    for (int i = 0; i < 2; ++i) {
        const auto [from, to] = spans[i];
        for (int side = -1; side <= 1; side += 2) {
            const float x = mid + static_cast<float>(side) * (width / 2 - 0.35f);
            group.Child(RoadBox("TrafficEdge_" + std::to_string(n++),
                                {{x, 0.006f, (from + to) / 2}, {}, {0.12f, 0.01f, to - from}},
                                "mat/road_line_white", nullptr));
        }
    }
    // Stop lines across the road on both sides of the traffic road, and zebra blocks between.
    for (int side = -1; side <= 1; side += 2) {
        const float x = mid + static_cast<float>(side) * (width / 2 + 1.2f);
        group.Child(RoadBox("StopLine_" + std::to_string(side < 0 ? 0 : 1),
                            {{x, 0.011f, t.crossingZ}, {}, {0.5f, 0.01f, w - 0.6f}},
                            "mat/road_line_white", nullptr));
        ++n;
    }
    // Amber posts where the walls open, seen from far down both roads.
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sz = -1; sz <= 1; sz += 2) {
            const float x = mid + static_cast<float>(sx) * (width / 2 + kWallThickness / 2);
            const float z = t.crossingZ + static_cast<float>(sz) * (w / 2 + kWallThickness);
            group.Child(SceneNode("CrossingPost_" + std::to_string(n++))
                            .Static()
                            .Position({x, 1.1f, z})
                            .Scale({0.45f, 1.1f, 0.45f})
                            .Look("mesh/cylinder", {"mat/bollard_yellow"}));
        }
    }
    // Slow cars drive +z in the lane on the right, fast ones -z in the other.
    group.Child(SceneNode("TrafficSpawnSlow").Position({t.right - 2, 0, t.slowSpawnZ}));
    group.Child(SceneNode("TrafficSpawnFast").Position({t.left + 2, 0, t.fastSpawnZ}));
    return group;
}

void AddFinish(SceneNode& root, const LevelPlan& plan, const RoadLayout& layout) {
    const RoadPath::Frame f = layout.path.At(layout.finishS);
    const float w = static_cast<float>(plan.roadWidth);
    const Vector3 turn{0, f.yaw, 0};
    SceneNode finish("Finish");
    finish.Tag("Finish")
        .Position(f.position + Vector3{0, 1.5f, 0})
        .Rotation(turn)
        .Component(TriggerBoxJson({w, 3, 2}))
        .Component(MarkerJson("LevelComplete"));
    root.Child(std::move(finish));

    root.Child(FinishArch(f.position, f.yaw, w));
}

SceneNode Waypoints(const RoadLayout& layout, const std::vector<DrivePoint>& line, int& count) {
    // The drive line's own points first; evenly spaced ones fill in where they are not too
    // near one of those (the autopilot passes a point within a few metres of it).
    constexpr double kNearest = 2.5;  // metres
    std::vector<double> at;
    for (const DrivePoint& p : line)
        if (p.s > 0 && p.s < layout.finishS - kNearest) at.push_back(p.s);
    const std::vector<double> fixed = at;
    for (double s = kWaypointStep; s < layout.finishS - kNearest; s += kWaypointStep) {
        bool near = false;
        for (double f : fixed) near = near || std::fabs(f - s) < kNearest;
        if (!near) at.push_back(s);
    }
    at.push_back(layout.finishS);
    std::sort(at.begin(), at.end());
    SceneNode group("Waypoints");
    for (double s : at) {
        const RoadPath::Frame f = layout.path.At(s);
        group.Child(SceneNode("Waypoint_" + std::to_string(count++))
                        .Position(f.position + f.right * static_cast<float>(OffsetAt(line, s)) +
                                  Vector3{0, kWaypointLift, 0}));
    }
    return group;
}

}  // namespace

SceneNode FinishArch(Vector3 at, float yaw, float roadWidth) {
    const float w = roadWidth;
    const Vector3 turn{0, yaw, 0};
    const Vector3 right{std::cos(yaw * kDeg2Rad), 0, -std::sin(yaw * kDeg2Rad)};
    // The arch reads from afar: amber posts, a deep banner with checks as large as the line's.
    SceneNode arch("FinishArch");
    arch.Static().Component(MarkerJson("XCombine"));
    arch.Child(SceneNode("FinishLine")
                   .Static()
                   .Position(at + Vector3{0, 0.011f, 0})
                   .Rotation(turn)
                   .Scale({w, 0.02f, 1.2f})
                   .Look("mesh/cube", {"mat/finish_banner"}, false));
    // The posts stand beside the walls, on the grass, up to under the banner.
    const float top = at.y + 5.5f, foot = std::min(kGrassHeight, at.y);
    for (int side = -1; side <= 1; side += 2) {
        Vector3 post = at + right * static_cast<float>(side * (w / 2 + 0.9));
        post.y = (top + foot) / 2;
        arch.Child(SceneNode(side < 0 ? "ArchLeft" : "ArchRight")
                       .Static()
                       .Position(post)
                       .Scale({0.7f, (top - foot) / 2, 0.7f})
                       .Look("mesh/cylinder", {"mat/bollard_yellow"}));
    }
    arch.Child(SceneNode("Banner")
                   .Static()
                   .Position(at + Vector3{0, 5.3f, 0})
                   .Rotation(turn)
                   .Scale({w + 2.6f, 1.2f, 0.3f})
                   .Look("mesh/cube", {"mat/finish_banner"}));
    return arch;
}

uint64_t LevelSeed(int level) { return 0x5D1E5E7ull + static_cast<uint64_t>(level) * 7919u; }

ComposedLevel ComposeLevel(const LevelPlan& plan, uint64_t seed) {
    ComposedLevel out;
    out.plan = plan;
    const RoadLayout layout = LayOutRoad(plan, seed);
    Rng rng(seed ^ 0xA5A5A5A5ull);
    out.finishS = layout.finishS;
    out.layoutAttempts = layout.attempts;

    char name[32];
    std::snprintf(name, sizeof name, "Level_%02d", plan.level);
    SceneNode root(name);
    root.Static();

    Scenery scenery = PlaceScenery(plan, layout, rng);
    root.Child(std::move(scenery.ground));

    const RoadPath& path = layout.path;
    const float w = static_cast<float>(plan.roadWidth);
    SceneNode road("Road");
    road.Static();
    int piece = 0;
    for (const PlacedBox& box : path.Ribbon(0, w, kRoadThickness, 0)) {
        const bool ramp = path.Pieces()[static_cast<size_t>(piece)].climb != 0;
        road.Child(RoadBox((ramp ? "Ramp_" : "Road_") + std::to_string(piece), box,
                           "mat/road_asphalt", "phys/asphalt"));
        ++piece;
    }
    root.Child(std::move(road));

    SceneNode walls("Walls");
    walls.Static();
    const float wallAt = w / 2 + kWallThickness / 2;
    // Open on both sides where the road crosses the traffic road.
    const auto open = [&](size_t i) { return static_cast<int>(i) != layout.crossingPiece; };
    int wall = 0;
    for (const PlacedBox& box :
         path.Ribbon(-wallAt, kWallThickness, kWallHeight, kWallHeight, open))
        walls.Child(Wall("WallLeft_" + std::to_string(wall++), box));
    for (const PlacedBox& box : path.Ribbon(wallAt, kWallThickness, kWallHeight, kWallHeight, open))
        walls.Child(Wall("WallRight_" + std::to_string(wall++), box));
    const float back = static_cast<float>(-RoadLayout::kBehindSpawn) - kWallThickness / 2;
    walls.Child(Wall(
        "WallBack",
        {{0, kWallHeight / 2, back}, {}, {w + 2 * kWallThickness, kWallHeight, kWallThickness}}));
    const RoadPath::Frame end = path.At(path.EndS());
    const Vector3 forward{std::sin(end.yaw * kDeg2Rad), 0, std::cos(end.yaw * kDeg2Rad)};
    walls.Child(Wall(
        "WallEnd", {end.position + forward * (kWallThickness / 2) + Vector3{0, kWallHeight / 2, 0},
                    {0, end.yaw, 0},
                    {w + 2 * kWallThickness, kWallHeight, kWallThickness}}));
    root.Child(std::move(walls));

    root.Child(Markings(plan, layout));
    if (layout.HasCrossing()) root.Child(TrafficGroup(plan, layout));

    Gates gates = PlaceGates(plan, layout, rng);
    out.gateKinds = gates.counts;
    for (const auto& [kind, n] : gates.counts) out.gates += n;
    root.Child(std::move(gates.obstacles));

    if (scenery.supports.ChildCount() > 0) root.Child(std::move(scenery.supports));
    root.Child(std::move(scenery.scenery));

    AddFinish(root, plan, layout);
    root.Child(SceneNode("SpawnPoint").Position({0, 0.6f, 0}));
    int waypoints = 0;
    root.Child(Waypoints(layout, gates.line, waypoints));

    for (const RoadPiece& p : path.Pieces())
        out.topHeight = std::max(out.topHeight, static_cast<double>(std::max(p.a.y, p.b.y)));
    out.waypoints = waypoints;
    out.scene = root.Json();
    out.entities = CountEntities(out.scene);
    return out;
}

}  // namespace sd

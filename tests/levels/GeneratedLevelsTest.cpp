// The level generator: difficulty that rises, roads without gaps, and levels that carry what
// the game and the autopilot look for.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "gameplay/TrafficCar.h"
#include "levelgen/LevelComposer.h"
#include "levelgen/LevelFiles.h"
#include "levelgen/LevelGenTool.h"
#include "levelgen/LevelPlan.h"
#include "levelgen/RoadLayout.h"
#include "levelgen/RoadPath.h"
#include "levelgen/SceneNode.h"
#include "levelgen/Scenery.h"

namespace sd::testing {
namespace {

// Looks at direct children only and returns the first with that name, or null when there is none
// or the entity has no "children" at all. The pointer leads into `e`, so the scene must outlive
// it.
const SceneJson* Child(const SceneJson& e, const std::string& name) {
    auto children = e.find("children");
    if (children == e.end()) return nullptr;
    for (const SceneJson& c : *children)
        if (c["name"] == name) return &c;
    return nullptr;
}

// Expects an array of at least three numbers, in the order x, y, z.
Vector3 Vec(const SceneJson& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Checks the entity's own components and not those of its children; an entity without a
// "components" list has none.
bool Has(const SceneJson& e, const std::string& type) {
    auto components = e.find("components");
    if (components == e.end()) return false;
    for (const SceneJson& c : *components)
        if (c["type"] == type) return true;
    return false;
}

TEST(GeneratedLevelsTest, DifficultyNeverFallsFromOneLevelToTheNext) {
    for (int level = kFirstGeneratedLevel; level < kLastGeneratedLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelPlan a = PlanFor(level), b = PlanFor(level + 1);
        EXPECT_GE(b.length, a.length);
        EXPECT_LE(b.roadWidth, a.roadWidth);
        EXPECT_GE(b.bends, a.bends);
        EXPECT_LE(b.bendRadius, a.bendRadius);
        EXPECT_LE(b.gateSpacing, a.gateSpacing);
        EXPECT_LE(b.gap, a.gap);
        EXPECT_GE(b.kinds.size(), a.kinds.size());
        EXPECT_GE(b.crossing, a.crossing);
        EXPECT_GE(b.hills, a.hills);
    }
    EXPECT_EQ(PlanFor(kFirstGeneratedLevel).hills, 0);
    EXPECT_GT(PlanFor(kLastGeneratedLevel).hills, 0);
    EXPECT_EQ(PlanFor(kLastGeneratedLevel).kinds.size(), 6u);
    EXPECT_THROW(PlanFor(3), std::invalid_argument);
    EXPECT_THROW(PlanFor(50), std::invalid_argument);
}

// The ramp itself, at its ends and where traffic and the hills come in: the values a level
// designer tuned, so that a slip in a formula shows here and not only in the golden levels.
TEST(GeneratedLevelsTest, ThePlanRampsFromTheFirstGeneratedLevelToTheLast) {
    struct Case {
        int level;
        double length, roadWidth;  // metres
        int bends;
        double maxBend, bendRadius, gateSpacing, gap;  // degrees, metres
        size_t kinds;
        bool crossing;  // of a traffic road
        int hills;
        double hillHeight;  // metres
    };
    const Case cases[] = {
        {4, 220, 12, 1, 35, 70, 42, 5.2, 1, false, 0, 0},  // the first: cones only
        {20, 360, 10.5, 3, 52.778, 55.778, 34.178, 4.596, 5, true, 0,
         0},  // a traffic crossing from here
        {24, 390, 10, 4, 57.222, 52.222, 32.222, 4.444, 6, true, 0, 0},       // every obstacle kind
        {38, 510, 9, 6, 72.778, 39.778, 25.378, 3.916, 6, true, 1, 2.5},      // the first hill
        {45, 570, 8.5, 7, 80.556, 33.556, 21.956, 3.651, 6, true, 2, 3.455},  // the second hill
        {49, 600, 8, 8, 85, 30, 20, 3.5, 6, true, 2, 4},                      // the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const LevelPlan p = PlanFor(c.level);
        EXPECT_DOUBLE_EQ(p.length, c.length);
        EXPECT_DOUBLE_EQ(p.roadWidth, c.roadWidth);
        EXPECT_EQ(p.bends, c.bends);
        EXPECT_NEAR(p.maxBend, c.maxBend, 1e-3);
        EXPECT_NEAR(p.bendRadius, c.bendRadius, 1e-3);
        EXPECT_NEAR(p.gateSpacing, c.gateSpacing, 1e-3);
        EXPECT_NEAR(p.gap, c.gap, 1e-3);
        EXPECT_EQ(p.kinds.size(), c.kinds);
        EXPECT_EQ(p.crossing, c.crossing);
        EXPECT_EQ(p.hills, c.hills);
        EXPECT_NEAR(p.hillHeight, c.hillHeight, 1e-3);
    }
}

// A point lies on the road when some road box holds it, just under the box's top face.
bool OnRoad(const std::vector<PlacedBox>& boxes, Vector3 p) {
    for (const PlacedBox& b : boxes) {
        // Turns the point into the box's own axes, measured from its centre. A rotated or sloping
        // box can then be tested against half its size on each axis.
        const Vector3 local = Quaternion::Euler(b.rotation).Inverse() * (p - b.position);
        if (std::fabs(local.x) <= b.scale.x / 2 && std::fabs(local.z) <= b.scale.z / 2 &&
            std::fabs(local.y) <= b.scale.y / 2 + 0.02f)
            return true;
    }
    return false;
}

TEST(GeneratedLevelsTest, RoadPiecesJoinWithoutGapsAcrossTheirWholeWidth) {
    for (int level : {4, 21, 33, 49}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelPlan plan = PlanFor(level);
        const RoadLayout layout = LayOutRoad(plan, LevelSeed(level));
        const RoadPath& path = layout.path;
        const auto& pieces = path.Pieces();
        for (size_t i = 1; i < pieces.size(); ++i) {
            EXPECT_LT(Vector3::Distance(pieces[i - 1].b, pieces[i].a), 1e-3f);
            EXPECT_NEAR(pieces[i - 1].sB, pieces[i].sA, 1e-6);
        }
        const float half = static_cast<float>(plan.roadWidth / 2);
        const std::vector<PlacedBox> boxes = path.Ribbon(0, 2 * half, 0.2f, 0);
        int misses = 0;
        // From just inside the start face: a point on a box's very face is on it or not by a
        // rounding.
        for (double s = path.Pieces().front().sA + 0.01; s < path.EndS(); s += 0.25) {
            const RoadPath::Frame f = path.At(s);
            for (float u : {-half + 0.02f, 0.0f, half - 0.02f})
                misses += OnRoad(boxes, f.position + f.right * u - Vector3{0, 0.01f, 0}) ? 0 : 1;
        }
        EXPECT_EQ(misses, 0);
    }
}

TEST(GeneratedLevelsTest, EveryLevelHasItsSpawnFinishWaypointsAndTrafficPoints) {
    for (int level = kFirstGeneratedLevel; level <= kLastGeneratedLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const ComposedLevel c = ComposeLevel(PlanFor(level), LevelSeed(level));
        const SceneJson& root = c.scene;
        ASSERT_NE(Child(root, "SpawnPoint"), nullptr);
        const SceneJson* finish = Child(root, "Finish");
        ASSERT_NE(finish, nullptr);
        EXPECT_TRUE(Has(*finish, "LevelComplete"));
        EXPECT_TRUE(Has(*finish, "BoxCollider"));

        // Waypoints in driving order: numbered without gaps, a few metres apart, ending at the
        // finish.
        const SceneJson* waypoints = Child(root, "Waypoints");
        ASSERT_NE(waypoints, nullptr);
        const SceneJson& list = (*waypoints)["children"];
        ASSERT_GT(list.size(), 10u);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]["name"], "Waypoint_" + std::to_string(i));
            if (i == 0) continue;
            const float d =
                Vector3::Distance(Vec(list[i]["position"]), Vec(list[i - 1]["position"]));
            EXPECT_GT(d, 2.0f);
            EXPECT_LT(d, 9.0f);
        }
        EXPECT_LT(Vector3::Distance(Vec(list.back()["position"]), Vec((*finish)["position"])),
                  1.5f);

        const SceneJson* traffic = Child(root, "Traffic");
        EXPECT_EQ(traffic != nullptr, c.plan.crossing);
        if (traffic) {
            // Slow cars drive +z from behind the spawn, fast ones -z from ahead.
            ASSERT_NE(Child(*traffic, "TrafficSpawnSlow"), nullptr);
            ASSERT_NE(Child(*traffic, "TrafficSpawnFast"), nullptr);
            const Vector3 slow = Vec((*Child(*traffic, "TrafficSpawnSlow"))["position"]);
            const Vector3 fast = Vec((*Child(*traffic, "TrafficSpawnFast"))["position"]);
            EXPECT_LE(slow.z, 0);
            EXPECT_GT(fast.z, 0);
            // The route runs across the lanes: a waypoint between them, ahead of the start.
            int across = 0;
            for (const SceneJson& w : list) {
                const Vector3 p = Vec(w["position"]);
                across += p.x > std::min(slow.x, fast.x) - 2 && p.x < std::max(slow.x, fast.x) + 2;
            }
            EXPECT_GE(across, 1) << "a crossing";
            // Closed at both ends, and long enough for a car's life at the fastest traffic.
            ASSERT_NE(Child(*traffic, "TrafficWallStart"), nullptr);
            ASSERT_NE(Child(*traffic, "TrafficWallEnd"), nullptr);
            const float reach = TrafficCar::kLifetime * TrafficCar::kMaxSpeed;
            EXPECT_LT(Vec((*Child(*traffic, "TrafficWallStart"))["position"]).z, fast.z - reach);
            EXPECT_GT(Vec((*Child(*traffic, "TrafficWallEnd"))["position"]).z, slow.z + reach);
            EXPECT_NE(Child(*traffic, "StopLine_0"), nullptr);
            // The road's walls open over the lanes only: they run on along both approaches
            // (the approaches were left open with the lanes, 24 m of road with no wall).
            Vector3 centre;
            int posts = 0;
            for (const SceneJson& e : (*traffic)["children"]) {
                if (!std::string(e["name"]).starts_with("CrossingPost_")) continue;
                centre = centre + Vec(e["position"]);
                ++posts;
            }
            ASSERT_EQ(posts, 4);
            centre = centre * 0.25f;
            const float wallAt = static_cast<float>(c.plan.roadWidth / 2) + 0.25f;
            int beside[2][2] = {{0, 0}, {0, 0}};  // [before/after the lanes][left/right]
            for (const SceneJson& e : (*Child(root, "Walls"))["children"]) {
                const Vector3 p = Vec(e["position"]) - centre;
                if (std::fabs(std::fabs(p.z) - wallAt) > 0.5f || std::fabs(p.x) > 30) continue;
                EXPECT_GT(std::fabs(p.x), 4.0f) << "a wall across the lanes";
                beside[p.x > 0][p.z > 0] += std::fabs(p.x) > 6;
            }
            for (auto& side : beside)
                for (int walls : side) EXPECT_GE(walls, 1) << "an approach with no wall";
        }
        // Scenery beside the road, and the many static pieces marked for combining.
        const SceneJson* scenery = Child(root, "Scenery");
        ASSERT_NE(scenery, nullptr);
        int trees = 0, rocks = 0, buildings = 0;
        for (const SceneJson& e : (*scenery)["children"]) {
            const std::string name = e["name"];
            trees += name.starts_with("Tree_") && name.ends_with("_Trunk");
            rocks += name.starts_with("Rock_");
            buildings += name.starts_with("Building_");
        }
        EXPECT_GE(trees, 10);
        EXPECT_GE(rocks, 2);
        EXPECT_GE(buildings, 1);
        for (const char* group : {"Ground", "Scenery", "Markings"}) {
            SCOPED_TRACE(group);
            ASSERT_NE(Child(root, group), nullptr);
            EXPECT_TRUE(Has(*Child(root, group), "XCombine"));
        }
        EXPECT_GT((*Child(root, "Ground"))["children"].size(), 4u) << "grass around the road";
        EXPECT_LT(c.entities, 2500);  // cheap to draw before combining
    }
}

// Every part of a gate stays inside the walls, measured across the road where the part stands:
// a second row of crates laid out across the road at the gate ran into the wall on a bend.
TEST(GeneratedLevelsTest, GatePartsStayBetweenTheWallsOnBendsToo) {
    for (int level = kFirstGeneratedLevel; level <= kLastGeneratedLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelPlan plan = PlanFor(level);
        const RoadLayout layout = LayOutRoad(plan, LevelSeed(level));
        // Places every 0.25 along the road, used below to find where on the road a part stands.
        const std::vector<RoadPath::Sample> samples = layout.path.Samples(0.25);
        const ComposedLevel c = ComposeLevel(plan, LevelSeed(level));
        const SceneJson* obstacles = Child(c.scene, "Obstacles");
        ASSERT_NE(obstacles, nullptr);
        for (const SceneJson& e : (*obstacles)["children"]) {
            const std::string name = e["name"];
            float reach = 0;  // metres the part reaches either side of its centre, across
            // Turning a square makes it reach further sideways: half of (cos 8 + sin 8) degrees is
            // about 0.565 m, rounded up to 0.57. The other kinds count half their x scale, and
            // names not listed here are not measured.
            if (name.starts_with("Crate_"))
                reach = 0.57f;  // a metre-wide crate turned up to 8 degrees
            else if (name.starts_with("Barrier_") || name.starts_with("Cone_") ||
                     name.starts_with("Bollard_"))
                reach = e["scale"][0].get<float>() / 2;
            else
                continue;
            const Vector3 p = Vec(e["position"]);
            // A plain search for the closest sample. The road's direction is then taken at the
            // part itself, not at its gate, which is what makes the measurement right on a bend.
            const RoadPath::Sample* nearest = &samples.front();
            for (const RoadPath::Sample& s : samples)
                if (Vector3::Distance(s.position, p) < Vector3::Distance(nearest->position, p))
                    nearest = &s;
            const RoadPath::Frame f = layout.path.At(nearest->s);
            // The projection on the road's right axis drops whatever offset along the road remains
            // between part and sample.
            const float across = std::fabs(Vector3::Dot(p - f.position, f.right));
            // The far side of the part counts, not its centre: a crate 3 m from the middle reaches
            // 3.57 m and needs a road at least 7.1 m wide with the 2 cm of slack.
            EXPECT_LE(across + reach, plan.roadWidth / 2 + 0.02) << name;
        }
    }
}

// What the player drives towards and past, in the hand-made levels as in the generated ones:
// an arch over the finish on posts that stand on the grass, walls across both ends of the
// road, and trees and houses on the grass rather than a hand's width above it.
TEST(GeneratedLevelsTest, EveryLevelHasItsArchEndWallsAndSceneryOnTheGrass) {
    for (int level = 0; level <= kLastGeneratedLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Goes through the finished scene text, so hand-made and generated levels are checked in
        // the same form.
        const SceneJson scene = SceneJson::parse(MakeLevelFiles(level).sceneText);
        const SceneJson* finish = Child(scene, "Finish");
        const SceneJson* arch = Child(scene, "FinishArch");
        ASSERT_NE(finish, nullptr);
        ASSERT_NE(arch, nullptr);
        const Vector3 at = Vec((*finish)["position"]);
        for (const char* side : {"ArchLeft", "ArchRight"}) {
            const SceneJson* post = Child(*arch, side);
            ASSERT_NE(post, nullptr) << side;
            const Vector3 p = Vec((*post)["position"]);
            // The whole y scale is subtracted, not half of it: a post with scale 2 has its centre
            // 2 m above its foot. The trunks below are measured the same way.
            EXPECT_NEAR(p.y - (*post)["scale"][1].get<float>(), kGrassHeight, 1e-3f) << side;
            // Heights are set to 0 on both sides so that only the distance on the ground counts,
            // which may be 4 to 7 m.
            EXPECT_NEAR(Vector3::Distance({p.x, 0, p.z}, {at.x, 0, at.z}), 5.5f, 1.5f) << side;
        }
        const SceneJson* walls = Child(scene, "Walls");
        // The end walls may sit in a "Walls" group or directly under the root; when the group
        // exists, they must be in it.
        const SceneJson& around = walls ? *walls : scene;
        EXPECT_NE(Child(around, "WallBack"), nullptr);
        EXPECT_NE(Child(around, "WallEnd"), nullptr);

        int standing = 0;
        for (const char* group : {"Scenery", "Countryside"}) {
            const SceneJson* g = Child(scene, group);
            // A level may have just one of the two groups. The count after the loops fails if
            // neither holds enough.
            if (!g) continue;
            for (const SceneJson& e : (*g)["children"]) {
                const std::string name = e["name"];
                const float y = e["position"][1].get<float>();
                if (name.ends_with("_Trunk")) {
                    EXPECT_NEAR(y - e["scale"][1].get<float>(), kGrassHeight, 1e-3f) << name;
                    ++standing;
                } else if (const SceneJson* trunk = Child(e, "Trunk")) {  // a hand-made tree
                    // The trunk's position is relative to its tree, so the tree's own y is added
                    // before the foot is worked out.
                    EXPECT_NEAR(y + (*trunk)["position"][1].get<float>() -
                                    (*trunk)["scale"][1].get<float>(),
                                kGrassHeight, 1e-3f)
                        << name;
                    ++standing;
                } else if (name.starts_with("Building_")) {
                    // A building's position is already at its base, so nothing is subtracted.
                    EXPECT_NEAR(y, kGrassHeight, 1e-3f) << name;
                    ++standing;
                }
            }
        }
        // The height checks run only for names that match, so a level without trees and houses
        // would pass them all; this count rules that out.
        EXPECT_GT(standing, 10);
    }
}

TEST(GeneratedLevelsTest, SameSeedSameLevelOtherSeedOtherLevel) {
    const LevelPlan plan = PlanFor(30);
    // The plan is the same in all three calls, so the seed alone can make a difference. The scenes
    // are compared as text, which makes even a changed order of children count, and the repeated
    // 77 shows that nothing carries over from one call to the next.
    const std::string a = DumpScene(ComposeLevel(plan, 77).scene);
    EXPECT_EQ(a, DumpScene(ComposeLevel(plan, 77).scene));
    EXPECT_NE(a, DumpScene(ComposeLevel(plan, 78).scene));
}

// Writing a level's scene removes an older scene of the same level under another name (an
// authored scene replaced): left, it put the levels out of sequence for `make levels`.
TEST(GeneratedLevelsTest, ScenesRemovesAStaleSceneOfTheSameLevel) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("levelgen-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "02_old_barriers.json") << "{}";
    std::ofstream(dir / "03_other_level.json") << "{}";
    std::ostringstream out, err;
    ASSERT_EQ(RunLevelGenTool({"scenes", "--out", dir.string(), "--level", "2"}, out, err), 0)
        << err.str();
    EXPECT_FALSE(fs::exists(dir / "02_old_barriers.json")) << out.str();
    EXPECT_TRUE(fs::exists(dir / MakeLevelFiles(2).sceneFileName));
    EXPECT_TRUE(fs::exists(dir / "03_other_level.json")) << "another level's scene stays";
    EXPECT_NE(out.str().find("removed the stale scene"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sd::testing

/*
 * Turns a level number into the scene text and meshes that level is shipped as, without writing
 * anything to disk. The scene tree comes either from a parsed authored file dressed up by
 * AddCountryside or from ComposeLevel. Both kinds then pass through BakeSurfaces, and the text and
 * entity count are taken from the baked tree. The random numbers are seeded from the level number.
 */
#include "levelgen/LevelFiles.h"

#include <cstdio>
#include <stdexcept>

#include "platform/resources/Resources.h"

#include "levelgen/LevelComposer.h"
#include "levelgen/LevelPlan.h"
#include "levelgen/Rng.h"
#include "levelgen/RoadLayout.h"
#include "levelgen/SceneNode.h"
#include "levelgen/Scenery.h"
#include "levelgen/SurfaceBake.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

// Looks at direct children only and gives the first match, or null. The pointer leads into the
// tree itself, so it holds only while that children array stays as it is.
SceneJson* ChildNamed(SceneJson& e, const std::string& name) {
    for (SceneJson& c : e["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

// The wall overhangs the road by its own thickness on both sides: a road 8 wide gets a wall 9
// wide. Callers pass a z 0.25 beyond the road's end, half the thickness, so the inner face meets
// the end exactly.
SceneNode EndWall(const char* name, float z, float width) {
    constexpr float kThickness = 0.5f, kHeight = 1;
    return SceneNode(name)
        .Static()
        .Layer(8)
        .Position({0, kHeight / 2, z})
        .Scale({width + 2 * kThickness, kHeight, kThickness})
        .Look("mesh/cube", {"mat/wall_grey"})
        .Component(BoxColliderJson("phys/concrete"));
}

// An authored level's straight road gets what the generated roads have: the finish arch over
// its line, walls across both ends, edge lines and centre dashes, and the generated levels'
// countryside around it (grass, trees, bushes, rocks, buildings, fields, hills), kept clear of
// the scenery it has of its own, so that the first levels do not look emptier than the rest.
// Its own strip of grass gives way to the wider ground.
void AddCountryside(SceneJson& scene, int level) {
    if (!scene.contains("children")) return;
    SceneJson* road = ChildNamed(scene, "Road");
    SceneJson* finish = ChildNamed(scene, "Finish");
    if (!road || !finish || !road->contains("scale") || !road->contains("position") ||
        !finish->contains("position"))
        return;
    LevelPlan plan;
    plan.level = level;
    plan.roadWidth = (*road)["scale"][0].get<double>();
    // The position is the road's centre, so half the length is added: centre 45 and length 110
    // give an end at 100 and a beginning at -10.
    const double end = (*road)["position"][2].get<double>() + (*road)["scale"][2].get<double>() / 2;
    const double begin =
        (*road)["position"][2].get<double>() - (*road)["scale"][2].get<double>() / 2;
    const Vector3 finishAt{(*finish)["position"][0].get<float>(), 0,
                           (*finish)["position"][2].get<float>()};
    // PlaceScenery works from a path, so a straight one stands in for the authored road. The
    // finish's z serves as finishS because, with the spawn point at z = 0, distance along a
    // straight road and z are the same.
    RoadLayout layout;
    layout.path.Straight(end + RoadLayout::kBehindSpawn);
    layout.finishS = finishAt.z;
    std::vector<Footprint> own;  // the level's own trees and props, wherever they stand
    if (SceneJson* scenery = ChildNamed(scene, "Scenery")) {
        for (const SceneJson& c : (*scenery)["children"]) {
            if (!c.contains("position")) continue;
            own.push_back({{c["position"][0].get<float>(), 0, c["position"][2].get<float>()}, 3});
        }
    }
    Rng rng(LevelSeed(level));
    Scenery scenery = PlaceScenery(plan, layout, rng, own);
    // The nodes are moved, not copied, into a new array, so road and finish must not be read after
    // this; the values needed from them were copied out above.
    SceneJson kept = SceneJson::array();
    for (SceneJson& c : scene["children"])
        if (c["name"] != "Grass") kept.push_back(std::move(c));
    kept.push_back(scenery.ground.Json());
    SceneJson countryside = scenery.scenery.Json();
    if (!own.empty()) countryside["name"] = "Countryside";
    kept.push_back(std::move(countryside));
    const float w = static_cast<float>(plan.roadWidth);
    if (!ChildNamed(scene, "FinishArch")) kept.push_back(FinishArch(finishAt, 0, w).Json());
    if (!ChildNamed(scene, "WallBack"))
        kept.push_back(EndWall("WallBack", static_cast<float>(begin) - 0.25f, w).Json());
    if (!ChildNamed(scene, "WallEnd"))
        kept.push_back(EndWall("WallEnd", static_cast<float>(end) + 0.25f, w).Json());
    // Edge lines as the generated roads have them, and centre dashes where there are none.
    const float edge = static_cast<float>(plan.roadWidth / 2 - 0.35);
    const float start = static_cast<float>(begin), stop = static_cast<float>(end);
    for (int side = -1; side <= 1; side += 2) {
        kept.push_back(SceneNode(side < 0 ? "EdgeLeft" : "EdgeRight")
                           .Static()
                           .Position({side * edge, 0.005f, (start + stop) / 2})
                           .Scale({0.12f, 0.01f, stop - start})
                           .Look("mesh/cube", {"mat/road_line_white"})
                           .Json());
    }
    if (!ChildNamed(scene, "Markings")) {
        int dash = 0;
        // A dash of 3 and a gap of 6 make one step, and a dash that would reach the road's end is
        // left out: with stop at 30 they start at 2, 11 and 20.
        for (float z = 2; z + 3 < stop; z += 9)
            kept.push_back(SceneNode("Dash_" + std::to_string(dash++))
                               .Static()
                               .Position({0, 0.005f, z + 1.5f})
                               .Scale({0.15f, 0.01f, 3})
                               .Look("mesh/cube", {"mat/road_line_white"})
                               .Json());
    }
    scene["children"] = std::move(kept);
}

}  // namespace

// Only the number prefix is compared, such as 03_ for level 3, and a directory is listed in no
// fixed order, so the result is certain only with one file per number. A missing folder ends in
// the same error as a missing file.
fs::path AuthoredScenePath(int level) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d_", level);
    const fs::path dir = Resources::AssetsDir() / "levels" / "authored";
    if (fs::is_directory(dir)) {
        for (const fs::directory_entry& f : fs::directory_iterator(dir))
            if (f.path().filename().string().starts_with(prefix)) return f.path();
    }
    throw std::runtime_error("level " + std::to_string(level) + ": no authored scene " + prefix +
                             "*.json in " + dir.string());
}

LevelFiles MakeLevelFiles(int level) {
    if (level < 0 || level > kLastGeneratedLevel)
        throw std::invalid_argument("level " + std::to_string(level) + " is not shipped (0 to " +
                                    std::to_string(kLastGeneratedLevel) + ")");
    LevelFiles files;
    SceneJson scene;
    if (level < kFirstGeneratedLevel) {
        const fs::path path = AuthoredScenePath(level);
        // The parser's message does not say which file it was given, so the path is put before it.
        try {
            scene = SceneJson::parse(Resources::ReadFile(path));
        } catch (const SceneJson::exception& e) {
            throw std::runtime_error(path.string() + ": " + e.what());
        }
        files.sceneFileName = path.filename().string();
        AddCountryside(scene, level);
    } else {
        scene = ComposeLevel(PlanFor(level), LevelSeed(level)).scene;
        char name[32];
        std::snprintf(name, sizeof name, "%02d_generated.json", level);
        files.sceneFileName = name;
    }
    BakedLevel baked = BakeSurfaces(scene, level);
    files.sceneText = DumpScene(baked.scene);
    files.meshes = std::move(baked.meshes);
    files.entities = CountEntities(baked.scene);
    return files;
}

}  // namespace sd

#include "levelgen/LevelFiles.h"

#include <cstdio>
#include <stdexcept>

#include "levelgen/LevelComposer.h"
#include "levelgen/LevelPlan.h"
#include "levelgen/Rng.h"
#include "levelgen/RoadLayout.h"
#include "levelgen/Scenery.h"
#include "levelgen/SurfaceBake.h"
#include "platform/resources/Resources.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

int CountEntities(const SceneJson& e) {
    int n = 1;
    if (auto children = e.find("children"); children != e.end())
        for (const SceneJson& c : *children) n += CountEntities(c);
    return n;
}

SceneJson* ChildNamed(SceneJson& e, const std::string& name) {
    for (SceneJson& c : e["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

// An authored level drawn without scenery gets the generated levels' countryside around its
// straight road (grass, trees, bushes, rocks, buildings, fields), so that the first levels do
// not look emptier than the rest. Its own strip of grass gives way to the wider ground.
void AddCountryside(SceneJson& scene, int level) {
    if (!scene.contains("children") || ChildNamed(scene, "Scenery")) return;
    SceneJson* road = ChildNamed(scene, "Road");
    SceneJson* finish = ChildNamed(scene, "Finish");
    if (!road || !finish || !road->contains("scale") || !road->contains("position")) return;
    LevelPlan plan;
    plan.level = level;
    plan.roadWidth = (*road)["scale"][0].get<double>();
    const double end = (*road)["position"][2].get<double>() + (*road)["scale"][2].get<double>() / 2;
    RoadLayout layout;
    layout.path.Straight(end + RoadLayout::kBehindSpawn);
    layout.finishS = (*finish)["position"][2].get<double>();
    Rng rng(LevelSeed(level));
    Scenery scenery = PlaceScenery(plan, layout, rng);
    SceneJson kept = SceneJson::array();
    for (SceneJson& c : scene["children"])
        if (c["name"] != "Grass") kept.push_back(std::move(c));
    kept.push_back(scenery.ground.Json());
    kept.push_back(scenery.scenery.Json());
    scene["children"] = std::move(kept);
}

}  // namespace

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

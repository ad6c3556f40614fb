// Level surfaces drawn by meshes of their own: textures repeat per metre, colliders stay, and
// only surface pieces are touched.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Math.h"

#include "levelgen/SurfaceBake.h"

namespace sd::testing {
namespace {

SceneJson Box(const char* name, const char* material, Vector3 at, Vector3 size, bool collider) {
    SceneJson e = {{"name", name},
                   {"static", true},
                   {"position", {at.x, at.y, at.z}},
                   {"scale", {size.x, size.y, size.z}}};
    e["components"] = SceneJson::array();
    if (collider)
        e["components"].push_back({{"type", "BoxCollider"}, {"material", "phys/asphalt"}});
    e["components"].push_back({{"type", "MeshFilter"}, {"mesh", "mesh/cube"}});
    e["components"].push_back({{"type", "MeshRenderer"}, {"materials", {material}}});
    return e;
}

SceneJson Group(const char* name, std::initializer_list<SceneJson> children) {
    return {{"name", name}, {"static", true}, {"children", children}};
}

// A 200 m road, two walls meeting at z = 100, a dash, grass, and what must stay as it is.
SceneJson Fixture() {
    SceneJson grass = Box("Grass", "mat/grass_green", {0, -0.25f, 100}, {8, 1, 20}, false);
    grass["components"][0]["mesh"] = "mesh/plane";
    grass["components"][1]["castShadows"] = 0;
    SceneJson blinker = Box("Blinking", "mat/wall_grey", {0, 0.5f, 30}, {1, 1, 1}, true);
    blinker["components"].push_back({{"type", "MeshRendererBlinker"}});
    SceneJson noMesh = Box("NoMesh", "mat/road_asphalt", {0, 0, 60}, {1, 1, 1}, false);
    noMesh["components"][0]["mesh"] = nullptr;
    SceneJson moved =
        Group("Walls", {Box("Shifted", "mat/wall_grey", {0, 0, 0}, {1, 1, 40}, true)});
    moved["name"] = "Traffic";
    moved["position"] = {1, 0, 0};
    return Group(
        "Level",
        {Box("Road", "mat/road_asphalt", {0, -0.1f, 100}, {10, 0.2f, 200}, true), grass,
         Group("Walls", {Box("WallA", "mat/wall_grey", {5.25f, 0.5f, 50}, {0.5f, 1, 100}, true),
                         Box("WallB", "mat/wall_grey", {5.25f, 0.5f, 150}, {0.5f, 1, 100}, true)}),
         Group("Markings",
               {Box("Dash", "mat/road_line_white", {0, 0.005f, 10}, {0.15f, 0.01f, 3}, false)}),
         Group("Obstacles", {Group("Gate", {Box("Post", "mat/wall_grey", {0, 0.6f, 80},
                                                {0.4f, 1.2f, 0.4f}, true)})}),
         blinker, noMesh, moved});
}

const SceneJson* Find(const SceneJson& e, const std::string& name) {
    if (e["name"] == name) return &e;
    if (e.contains("children"))
        for (const SceneJson& c : e["children"])
            if (const SceneJson* f = Find(c, name)) return f;
    return nullptr;
}

std::vector<std::string> Types(const SceneJson& e) {
    std::vector<std::string> out;
    for (const SceneJson& c : e["components"]) out.push_back(c["type"]);
    return out;
}

// The vertices and uv of one sub-mesh of a baked mesh file.
struct SubMesh {
    std::vector<Vector3> p;
    std::vector<Vector2> uv;
    std::vector<int> tris;
};
SubMesh Sub(const MeshFile& file, size_t sub) {
    const SceneJson j = SceneJson::parse(file.text);
    SubMesh out;
    for (int i : j["subMeshes"][sub]) {
        out.tris.push_back(i);
        const auto& v = j["vertices"][static_cast<size_t>(i)];
        const auto& t = j["uv"][static_cast<size_t>(i)];
        out.p.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
        out.uv.push_back({t[0].get<float>(), t[1].get<float>()});
    }
    return out;
}

TEST(SurfaceBakeTest, SurfacesLoseTheirLookAndKeepTheirColliders) {
    const BakedLevel baked = BakeSurfaces(Fixture(), 7);
    const SceneJson& root = baked.scene;
    EXPECT_EQ(baked.baked, 5);  // road, grass, two walls, the dash
    EXPECT_EQ(Types(*Find(root, "Road")), std::vector<std::string>{"BoxCollider"});
    EXPECT_EQ(Types(*Find(root, "WallB")), std::vector<std::string>{"BoxCollider"});
    EXPECT_EQ(Find(root, "Grass"), nullptr) << "nothing left to do";
    EXPECT_EQ(Find(root, "Markings"), nullptr) << "an emptied group goes";
    // An obstacle's part, a blinking piece, a filter without a mesh and a piece under a moved
    // parent keep their look.
    for (const char* kept : {"Post", "Blinking", "NoMesh", "Shifted"}) {
        SCOPED_TRACE(kept);
        ASSERT_NE(Find(root, kept), nullptr);
        const auto types = Types(*Find(root, kept));
        EXPECT_NE(std::find(types.begin(), types.end(), "MeshRenderer"), types.end());
    }
    // Drawn first: the ground without shadows, then the road.
    ASSERT_GE(root["children"].size(), 2u);
    EXPECT_EQ(root["children"][0]["name"], "GroundSurface");
    EXPECT_EQ(root["children"][0]["components"][0]["mesh"], "mesh/level_07_ground");
    EXPECT_EQ(root["children"][0]["components"][1]["castShadows"], 0);
    EXPECT_EQ(root["children"][1]["name"], "RoadSurface");
    EXPECT_EQ(root["children"][1]["components"][1]["materials"],
              SceneJson::array({"mat/road_asphalt", "mat/wall_grey", "mat/road_line_white"}));
    ASSERT_EQ(baked.meshes.size(), 2u);
    EXPECT_EQ(baked.meshes[0].fileName, "levels/07_ground.json");
    EXPECT_EQ(baked.meshes[1].fileName, "levels/07_road.json");
}

TEST(SurfaceBakeTest, TexturesRepeatPerMetreAndHiddenFacesGo) {
    const BakedLevel baked = BakeSurfaces(Fixture(), 7);
    const MeshFile& road = baked.meshes[1];

    // The road is a slab on the ground: its top alone, 2.5 by 50 repeats of 4 m.
    const SubMesh asphalt = Sub(road, 0);
    ASSERT_EQ(asphalt.tris.size(), 6u);
    float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
    for (Vector2 t : asphalt.uv) {
        u0 = std::min(u0, t.x), u1 = std::max(u1, t.x);
        v0 = std::min(v0, t.y), v1 = std::max(v1, t.y);
    }
    EXPECT_NEAR(u1 - u0, 2.5f, 1e-3f);
    EXPECT_NEAR(v1 - v0, 50, 1e-3f);
    // Seen from above, as the built-in cube's top: the first triangle turns to the sky.
    const Vector3 n = Vector3::Cross(asphalt.p[1] - asphalt.p[0], asphalt.p[2] - asphalt.p[0]);
    EXPECT_GT(n.y, 0);

    // Each wall: its top, two sides and its outer end; the ends where they meet are hidden.
    const SubMesh concrete = Sub(road, 1);
    EXPECT_EQ(concrete.tris.size(), 2u * 4 * 6);
    for (size_t t = 0; t < concrete.p.size(); t += 3) {
        const bool atJoint = std::fabs(concrete.p[t].z - 100) < 1e-3f &&
                             std::fabs(concrete.p[t + 1].z - 100) < 1e-3f &&
                             std::fabs(concrete.p[t + 2].z - 100) < 1e-3f;
        EXPECT_FALSE(atJoint) << "triangle " << t / 3;
    }
    // Along a side, a 2 m slab per repeat and a metre up: 100 m of wall is 50 repeats.
    float side0 = 1e9f, side1 = -1e9f;
    for (size_t t = 0; t < concrete.p.size(); t += 3) {
        bool inner = true;  // WallA's face towards the road
        for (size_t i = t; i < t + 3; ++i)
            inner = inner && std::fabs(concrete.p[i].x - 5) < 1e-3f && concrete.p[i].z < 100.001f;
        if (!inner) continue;
        for (size_t i = t; i < t + 3; ++i)
            side0 = std::min(side0, concrete.uv[i].x), side1 = std::max(side1, concrete.uv[i].x);
    }
    EXPECT_NEAR(std::fabs(side1 - side0), 50, 1e-3f);
}

}  // namespace
}  // namespace sd::testing

#include "levelgen/LevelMeshes.h"

#include <array>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

#include "levelgen/Rng.h"
#include "levelgen/SceneNode.h"

namespace sd {
namespace {

// Flat-shaded triangles gathered per sub-mesh; each face gets its own vertices.
struct FlatMesh {
    FlatMesh(std::string n, Vector3 c) : name(std::move(n)), centre(c) {}
    std::string name;
    Vector3 centre;  // inside the (convex) shape: faces are turned to face away from it
    nlohmann::ordered_json vertices = nlohmann::ordered_json::array();
    nlohmann::ordered_json uv = nlohmann::ordered_json::array();
    std::vector<nlohmann::ordered_json> subMeshes;
    int count = 0;

    void Triangle(int sub, Vector3 a, Vector3 b, Vector3 c) {
        // Front faces wind clockwise seen from outside, as the built-in meshes do.
        const Vector3 n = Vector3::Cross(b - a, c - a);
        if (Vector3::Dot(n, (a + b + c) / 3 - centre) < 0) std::swap(b, c);
        while (subMeshes.size() <= static_cast<size_t>(sub))
            subMeshes.push_back(nlohmann::ordered_json::array());
        const Vector2 uvs[] = {{0, 0}, {0.5f, 1}, {1, 0}};
        const Vector3 ps[] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            vertices.push_back({Tidy(ps[i].x), Tidy(ps[i].y), Tidy(ps[i].z)});
            uv.push_back({uvs[i].x, uvs[i].y});
            subMeshes[static_cast<size_t>(sub)].push_back(count++);
        }
    }
    void Quad(int sub, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        Triangle(sub, a, b, c);
        Triangle(sub, a, c, d);
    }
    void Box(int sub, Vector3 lo, Vector3 hi) {
        const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                              {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                              {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        const Vector3 mid = (lo + hi) / 2;
        const Vector3 keep = centre;
        centre = mid;
        Quad(sub, p[0], p[1], p[2], p[3]);
        Quad(sub, p[4], p[5], p[6], p[7]);
        Quad(sub, p[0], p[1], p[5], p[4]);
        Quad(sub, p[3], p[2], p[6], p[7]);
        Quad(sub, p[0], p[3], p[7], p[4]);
        Quad(sub, p[1], p[2], p[6], p[5]);
        centre = keep;
    }
    MeshFile File(const std::string& fileName) const {
        nlohmann::ordered_json j;
        j["name"] = name;
        j["vertices"] = vertices;
        j["uv"] = uv;
        j["subMeshes"] = subMeshes;
        return {fileName, j.dump() + "\n"};
    }
};

// An icosahedron with its corners pushed in and out: a low-poly rock (and a round treetop).
MeshFile Rock() {
    FlatMesh m("LevelRock", {0, 0, 0});
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::array<Vector3, 12> v = {{{-1, t, 0},
                                  {1, t, 0},
                                  {-1, -t, 0},
                                  {1, -t, 0},
                                  {0, -1, t},
                                  {0, 1, t},
                                  {0, -1, -t},
                                  {0, 1, -t},
                                  {t, 0, -1},
                                  {t, 0, 1},
                                  {-t, 0, -1},
                                  {-t, 0, 1}}};
    Rng rng(20261224);
    for (Vector3& p : v) p = p.Normalized() * static_cast<float>(0.5 * rng.Range(0.78, 1.0));
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (const auto& f : faces)
        m.Triangle(0, v[static_cast<size_t>(f[0])], v[static_cast<size_t>(f[1])],
                   v[static_cast<size_t>(f[2])]);
    return m.File("level_rock.json");
}

// A gable roof filling the unit cube: the ridge runs along x at the top.
MeshFile Roof() {
    FlatMesh m("LevelRoof", {0, -0.2f, 0});
    const float h = 0.5f;
    const Vector3 a{-h, -h, -h}, b{h, -h, -h}, c{h, -h, h}, d{-h, -h, h}, r0{-h, h, 0}, r1{h, h, 0};
    m.Quad(0, a, b, r1, r0);  // slope facing -z
    m.Quad(0, d, c, r1, r0);  // slope facing +z
    m.Triangle(0, a, d, r0);  // gable ends
    m.Triangle(0, b, c, r1);
    m.Quad(0, a, b, c, d);  // underside
    return m.File("level_roof.json");
}

// A barrier arm from its pivot at the origin to x = -1, in red and white stripes.
MeshFile BarrierArm() {
    FlatMesh m("LevelBarrierArm", {-0.5f, 0, 0});
    constexpr int kStripes = 6;
    for (int i = 0; i < kStripes; ++i) {
        const float x0 = -static_cast<float>(i + 1) / kStripes,
                    x1 = -static_cast<float>(i) / kStripes;
        m.Box(i % 2, {x0, -0.5f, -0.5f}, {x1, 0.5f, 0.5f});
    }
    return m.File("level_barrier_arm.json");
}

}  // namespace

std::vector<MeshFile> MakeLevelMeshes() { return {Rock(), Roof(), BarrierArm()}; }

}  // namespace sd

#include "levelgen/SurfaceBake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/core/Math.h"

namespace sd {
namespace {

// Groups at the root whose pieces are surfaces; obstacles and scenery keep their own meshes.
const std::set<std::string> kSurfaceGroups = {"Road",    "Walls",  "Markings",
                                              "Traffic", "Ground", "FinishArch"};

// Null marks a material that is not a surface, which is how AsPiece turns such pieces away. The
// pointer stays valid because the table is static.
const SurfaceTiling* TilingOf(const std::string& material) {
    for (const SurfaceTiling& t : SurfaceTilings())
        if (material == t.material) return &t;
    return nullptr;
}

// A missing key gives the fallback, but a malformed one throws with the entity's name, so that a
// bad scene does not bake into a misplaced surface.
Vector3 Vec(const SceneJson& e, const char* key, Vector3 otherwise) {
    auto it = e.find(key);
    if (it == e.end()) return otherwise;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number())
        throw std::invalid_argument(std::string("entity ") + e.value("name", "?") + ": " + key +
                                    " must be three numbers");
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

bool Moved(const SceneJson& e) {
    // The presence of a key counts, even if its value changes nothing.
    return e.contains("position") || e.contains("rotation") || e.contains("scale");
}

// What a bakeable piece looks like: a cube or plane with one surface material, and nothing
// else on it but a solid box collider.
struct Piece {
    bool plane = false;
    std::string material;
    // Starts as true because a renderer without castShadows casts them.
    bool shadows = true;
};
std::string TypeOf(const SceneJson& component) {
    auto t = component.find("type");
    return t != component.end() && t->is_string() ? t->get<std::string>() : "";
}

// Fills piece while it checks, so its contents mean something only when the result is true. An
// unknown component or renderer setting refuses the entity, since baking could not carry it over.
bool AsPiece(const SceneJson& e, Piece& piece) {
    if (e.contains("children") && !e["children"].empty()) return false;
    if (e.contains("active") && e["active"] != true) return false;
    // Baked vertices cannot move, so only entities marked static qualify.
    if (!e.contains("static") || e["static"] != true) return false;
    auto components = e.find("components");
    if (components == e.end()) return false;
    bool filter = false, renderer = false;
    for (const SceneJson& c : *components) {
        const std::string type = TypeOf(c);
        if (type == "MeshFilter") {
            auto m = c.find("mesh");
            const std::string mesh = m != c.end() && m->is_string() ? m->get<std::string>() : "";
            if (mesh != "mesh/cube" && mesh != "mesh/plane") return false;
            piece.plane = mesh == "mesh/plane";
            filter = true;
        } else if (type == "MeshRenderer") {
            auto materials = c.find("materials");
            if (materials == c.end() || !materials->is_array() || materials->size() != 1 ||
                !(*materials)[0].is_string())
                return false;
            piece.material = (*materials)[0].get<std::string>();
            if (!TilingOf(piece.material)) return false;
            for (auto& [key, value] : c.items()) {
                if (key == "castShadows" && value.is_number_integer())
                    piece.shadows = value.get<int>() != 0;
                else if (key != "type" && key != "materials")
                    return false;
            }
            renderer = true;
        } else if (type == "BoxCollider") {
            // Only solid boxes pass; the collider stays on the entity when Bake takes the look
            // away.
            if (c.contains("isTrigger") && c["isTrigger"] != false) return false;
        } else {
            return false;
        }
    }
    return filter && renderer;
}

// Quads with their own corners, a sub-mesh per material in the order first met.
class SurfaceMesh {
public:
    void Quad(const std::string& material, std::array<Vector3, 4> p, Vector3 outward) {
        // The material must be in the tiling table, which AsPiece has checked. The corners must go
        // round the quad in order: swapping the second and fourth then reverses the winding
        // without crossing the edges.
        const SurfaceTiling& tiling = *TilingOf(material);
        // Front faces wind clockwise seen from outside, as the built-in meshes do.
        if (Vector3::Dot(Vector3::Cross(p[1] - p[0], p[2] - p[0]), outward) < 0)
            std::swap(p[1], p[3]);
        const Vector3 n = outward.Normalized();
        // Flat faces take the ground plane; side faces run along their horizontal edge.
        const bool flat = std::fabs(n.y) > 0.7f;
        // For a face that points straight up or down this product is zero and cannot be
        // normalized, hence the fallback.
        Vector3 tangent = Vector3::Cross(Vector3::Up(), n);
        tangent = tangent.SqrMagnitude() > 1e-8f ? tangent.Normalized() : Vector3::Right();
        // Quads share no vertices, so each may have its own texture coordinates. Its four corners
        // are numbered from here.
        const auto base = static_cast<int>(vertices_.size());
        for (const Vector3& q : p) {
            vertices_.push_back({Tidy(q.x), Tidy(q.y), Tidy(q.z)});
            if (flat) {
                // Coordinates come from the position in the level, not from the piece, so the
                // texture runs on across joints. Asphalt repeats every 4 m, so x = 10 gives 2.5.
                uv_.push_back({Tidy(q.x / tiling.along), Tidy(q.z / tiling.along)});
            } else {
                uv_.push_back(
                    {Tidy(Vector3::Dot(q, tangent) / tiling.along), Tidy(q.y / tiling.up)});
            }
        }
        // The map sorts by name, so order_ remembers which material came first. Materials and File
        // both follow order_, which keeps each sub-mesh matched to its material.
        auto [it, isNew] = subs_.try_emplace(material);
        if (isNew) order_.push_back(material);
        // Two triangles that share the diagonal from the first corner to the third.
        for (int i : {0, 1, 2, 0, 2, 3}) it->second.push_back(base + i);
    }
    bool Empty() const { return order_.empty(); }
    const std::vector<std::string>& Materials() const { return order_; }
    MeshFile File(const std::string& name, const std::string& fileName) const {
        // One vertex a line keeps the file readable and its diffs small.
        std::string text = "{\"name\":\"" + name + "\",\n\"vertices\":[\n";
        char buf[96];
        for (size_t i = 0; i < vertices_.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s[%s,%s,%s]", i ? ",\n" : "",
                          Num(vertices_[i][0]).c_str(), Num(vertices_[i][1]).c_str(),
                          Num(vertices_[i][2]).c_str());
            text += buf;
        }
        text += "],\n\"uv\":[\n";
        for (size_t i = 0; i < uv_.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s[%s,%s]", i ? ",\n" : "", Num(uv_[i][0]).c_str(),
                          Num(uv_[i][1]).c_str());
            text += buf;
        }
        text += "],\n\"subMeshes\":[";
        for (size_t s = 0; s < order_.size(); ++s) {
            // Each later sub-mesh closes the one before it.
            text += s ? "],\n[" : "\n[";
            const std::vector<int>& tris = subs_.at(order_[s]);
            for (size_t i = 0; i < tris.size(); ++i) {
                // 24 indices are four quads, one line of text.
                if (i) text += i % 24 == 0 ? ",\n" : ",";
                text += std::to_string(tris[i]);
            }
        }
        // The first bracket closes the last sub-mesh, so there must be at least one; BakeSurfaces
        // checks Empty before it asks for a file.
        text += "]]}\n";
        return {fileName, text};
    }

private:
    static std::string Num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        std::string s = buf;
        // "2.500" becomes "2.5", and "100.000" becomes "100." and then "100": the point stops the
        // trimming before it reaches the zeros of the whole number.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s == "-0" ? "0" : s;
    }
    std::vector<std::array<double, 3>> vertices_;
    std::vector<std::array<double, 2>> uv_;
    std::map<std::string, std::vector<int>> subs_;
    std::vector<std::string> order_;
};

// A baked piece placed in the level.
struct Placed {
    Piece piece;
    Matrix4x4 matrix;
    Matrix4x4 inverse;
    bool Holds(Vector3 p) const {
        if (piece.plane) return false;
        // Taken back into the unit cube's own space, the test is a plain comparison whatever the
        // piece's turn and size. The small margin lets points right on a face count as inside. A
        // plane has no inside and hides nothing.
        const Vector3 q = inverse.MultiplyPoint(p);
        const float h = 0.5f + 1e-4f;
        return std::fabs(q.x) <= h && std::fabs(q.y) <= h && std::fabs(q.z) <= h;
    }
};

Placed PlaceOf(const SceneJson& e, const Piece& piece) {
    // The entity's own transform serves as its place in the level. That holds because pieces are
    // only collected below parents that carry no transform.
    const Vector3 position = Vec(e, "position", {}), rotation = Vec(e, "rotation", {}),
                  scale = Vec(e, "scale", {1, 1, 1});
    Placed p{piece, Matrix4x4::TRS(position, Quaternion::Euler(rotation), scale), {}};
    p.inverse = p.matrix.Inverse();
    return p;
}

// The faces of a piece that can be seen: a thin slab on the ground (road, line) shows its top
// only, a piece standing on the ground no bottom; a face that lies against the inside of
// another piece (a joint) is left out. A raised piece (a banner, a ramp) keeps its bottom:
// faces are drawn from their front only, so a piece must be closed wherever it can be seen.
void AddFaces(SurfaceMesh& mesh, const Placed& placed, const std::vector<Placed>& all) {
    const Matrix4x4& m = placed.matrix;
    if (placed.piece.plane) {
        // The built-in plane: 10 m a side in x and z, facing up.
        std::array<Vector3, 4> p = {m.MultiplyPoint({-5, 0, -5}), m.MultiplyPoint({-5, 0, 5}),
                                    m.MultiplyPoint({5, 0, 5}), m.MultiplyPoint({5, 0, -5})};
        mesh.Quad(placed.piece.material, p, m.MultiplyVector(Vector3::Up()));
        return;
    }
    const Vector3 centre = m.MultiplyPoint({});
    const float height =
        (m.MultiplyPoint({0, 0.5f, 0}) - m.MultiplyPoint({0, -0.5f, 0})).Magnitude();
    const bool groundSlab = height < 0.25f && centre.y < 0.3f;
    const float h = 0.5f;
    // The unit cube's faces as corners in order around them.
    const Vector3 faces[6][4] = {
        {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}},      // top
        {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}},  // back
        {{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}},      // front
        {{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}},  // left
        {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}},      // right
        {{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}},  // bottom
    };
    constexpr float kOnGround = 0.3f;  // metres: a bottom no higher than this is never seen
    for (int fi = 0; fi < (groundSlab ? 1 : 6); ++fi) {
        std::array<Vector3, 4> p;
        Vector3 mid;
        float top = -1e30f;
        for (int i = 0; i < 4; ++i) {
            p[static_cast<size_t>(i)] = m.MultiplyPoint(faces[fi][i]);
            mid = mid + p[static_cast<size_t>(i)] * 0.25f;
            top = std::max(top, p[static_cast<size_t>(i)].y);
        }
        if (fi == 5 && top <= kOnGround) continue;
        if (Vector3::Cross(p[1] - p[0], p[2] - p[0]).SqrMagnitude() < 1e-10f) continue;
        const Vector3 out = (mid - centre).Normalized();
        const Vector3 beyond = mid + out * 0.02f;
        bool hidden = false;
        for (const Placed& other : all)
            hidden = hidden || (&other != &placed && other.Holds(beyond));
        if (!hidden) mesh.Quad(placed.piece.material, p, out);
    }
}

struct Baker {
    std::vector<Placed> pieces;

    // Takes the look off a piece; false when nothing is left of it.
    bool Bake(SceneJson& e, const Piece& piece) {
        // The transform is read before the entity changes hands; BakeList moves or drops it
        // afterwards.
        pieces.push_back(PlaceOf(e, piece));
        SceneJson kept = SceneJson::array();
        // What remains is the box collider, if there was one: a wall keeps its entity for
        // collisions, while a grass tile without a collider disappears.
        for (const SceneJson& c : e["components"])
            if (TypeOf(c) != "MeshFilter" && TypeOf(c) != "MeshRenderer") kept.push_back(c);
        if (kept.empty()) return false;
        e["components"] = kept;
        return true;
    }

    // Bakes the pieces among `list`, dropping those with nothing left.
    void BakeList(SceneJson& list, bool groupsToo) {
        // The list is rebuilt rather than erased from, so the entities that stay keep their order.
        SceneJson out = SceneJson::array();
        for (SceneJson& e : list) {
            Piece piece;
            if (AsPiece(e, piece)) {
                if (Bake(e, piece)) out.push_back(std::move(e));
                continue;
            }
            // Groups are entered from the root only, as the call below passes false. One with a
            // transform is left whole, because its children's positions would not be positions in
            // the level.
            if (groupsToo && !Moved(e) && e.contains("children") && e.contains("name") &&
                e["name"].is_string() && kSurfaceGroups.count(e["name"].get<std::string>())) {
                BakeList(e["children"], false);
                // The group's own components, such as a marker, go with it.
                if (e["children"].empty()) continue;  // a group with nothing left goes too
            }
            out.push_back(std::move(e));
        }
        list = std::move(out);
    }
};

std::string TwoDigits(int level) {
    // Level 7 gives "07"; a level with three digits keeps them all.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", level);
    return buf;
}

SceneJson SurfaceEntity(const char* name, const std::string& mesh,
                        const std::vector<std::string>& materials, bool shadows) {
    SceneJson renderer = {{"type", "MeshRenderer"}, {"materials", materials}};
    if (!shadows) renderer["castShadows"] = 0;
    // No position, rotation or scale is written, since the vertices already lie where they belong.
    return {{"name", name},
            {"static", true},
            {"components", SceneJson::array({{{"type", "MeshFilter"}, {"mesh", mesh}}, renderer})}};
}

}  // namespace

const std::vector<SurfaceTiling>& SurfaceTilings() {
    // Metres to one repeat of the texture, along the face and up it; flat faces use the first for
    // both directions. A material added here also makes its cubes and planes bakeable.
    static const std::vector<SurfaceTiling> tilings = {
        {"mat/road_asphalt", 4, 4},
        {"mat/wall_grey", 2, 1},  // the texture is one slab: 2 m blocks a metre high
        {"mat/road_line_white", 1, 1},
        {"mat/grass_green", 5, 5},
        {"mat/finish_banner", 2.4f, 2.4f},  // eight checks a repeat: 30 cm squares
    };
    return tilings;
}

std::string SurfaceMeshId(int level, const char* kind) {
    // Level 7 and "road" give mesh/level_07_road.
    return "mesh/level_" + TwoDigits(level) + "_" + kind;
}

BakedLevel BakeSurfaces(const SceneJson& scene, int level) {
    BakedLevel out;
    // The work is done on a copy; the caller's scene stays as it was.
    out.scene = scene;
    Baker baker;
    // Under a root with a transform the baked vertices would be moved a second time, so nothing is
    // baked then.
    if (!Moved(out.scene) && out.scene.contains("children"))
        baker.BakeList(out.scene["children"], true);
    // Counts the pieces taken into the meshes, including those whose entity stays for its
    // collider.
    out.baked = static_cast<int>(baker.pieces.size());
    SurfaceMesh road, ground;
    // Shadows apply to a whole renderer, so pieces that cast none go into a mesh of their own.
    // Hidden faces are still judged against the pieces of both.
    for (const Placed& p : baker.pieces) AddFaces(p.piece.shadows ? road : ground, p, baker.pieces);
    const std::string number = TwoDigits(level);
    // Drawn first, under everything else, as the ground and road were.
    SceneJson surfaces = SceneJson::array();
    if (!ground.Empty()) {
        surfaces.push_back(SurfaceEntity("GroundSurface", SurfaceMeshId(level, "ground"),
                                         ground.Materials(), false));
        out.meshes.push_back(
            ground.File("Level" + number + "Ground", "levels/" + number + "_ground.json"));
    }
    if (!road.Empty()) {
        surfaces.push_back(
            SurfaceEntity("RoadSurface", SurfaceMeshId(level, "road"), road.Materials(), true));
        out.meshes.push_back(
            road.File("Level" + number + "Road", "levels/" + number + "_road.json"));
    }
    if (!surfaces.empty()) {
        // A surface exists only if pieces were found among the root's children, so the key is
        // present here.
        SceneJson& children = out.scene["children"];
        children.insert(children.begin(), surfaces.begin(), surfaces.end());
    }
    return out;
}

}  // namespace sd

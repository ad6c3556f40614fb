#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "platform/render/Mesh.h"

namespace sd::testing {

// How a mesh's triangles face, as back-face culling sees them: the front of a triangle is the
// side from which its corners run clockwise (left-handed, y up).
struct MeshFacing {
    int triangles = 0;
    int inward = 0;  // a ray from its front runs into the back of a face first: inside a solid
    int notUp = 0;   // facing sideways or down (counted for ground)
    int againstNormal = 0;   // its vertex normals point to its back: lit as if seen from behind
    std::string firstFault;  // where to look: the first such triangle
};

inline MeshFacing CheckMeshFacing(const Mesh& mesh) {
    MeshFacing out;
    struct Tri {
        Vector3 a, b, c, n;
        uint32_t i0;
    };
    std::vector<Tri> tris;
    Vector3 lo, hi;
    mesh.GetBounds(lo, hi);
    const float size = std::max((hi - lo).Magnitude(), 1e-3f);
    auto bt = [](Vector3 v) { return btVector3(v.x, v.y, v.z); };
    btTriangleMesh shapeData;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& t = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            Tri tri{
                mesh.vertices[t[i]], mesh.vertices[t[i + 1]], mesh.vertices[t[i + 2]], {}, t[i]};
            const Vector3 cross = Vector3::Cross(tri.b - tri.a, tri.c - tri.a);
            if (cross.Magnitude() < 1e-9f * size * size) continue;  // no area, no facing
            tri.n = cross.Normalized();
            if (!mesh.normals.empty()) {
                const Vector3 vn =
                    mesh.normals[t[i]] + mesh.normals[t[i + 1]] + mesh.normals[t[i + 2]];
                if (Vector3::Dot(vn, tri.n) <= 0) ++out.againstNormal;
            }
            shapeData.addTriangle(bt(tri.a), bt(tri.b), bt(tri.c));
            tris.push_back(tri);
        }
    }
    out.triangles = static_cast<int>(tris.size());
    if (tris.empty()) return out;
    btBvhTriangleMeshShape shape(&shapeData, true);

    // Every face a ray meets, in order of distance: +1 where it leaves through a face's front,
    // -1 where it enters through a back.
    struct Crossings : btTriangleRaycastCallback {
        const std::vector<Tri>* tris;
        int self = -1;
        Vector3 dir;
        std::vector<std::pair<float, int>> index;  // distance fraction, triangle
        Crossings(const btVector3& from, const btVector3& to, const std::vector<Tri>* t)
            : btTriangleRaycastCallback(from, to, 0), tris(t) {}
        btScalar reportHit(const btVector3&, btScalar fraction, int, int index) override {
            const float d = Vector3::Dot((*tris)[static_cast<size_t>(index)].n, dir);
            // Itself, or a face the ray only grazes, is no crossing.
            if (index != self && std::fabs(d) > 1e-3f) this->index.emplace_back(fraction, index);
            return m_hitFraction;  // keep going: every face counts
        }
    };
    const float reach = 4 * size;
    // Crossings out from a face, nearest first. Faces met at one distance count as one
    // crossing (two boxes touching end to end: leaving one is entering the next, no crossing);
    // a face lying on this one, facing the same way (a pane, a stripe, a line) is on it, not
    // beyond it.
    auto cross = [&](size_t self, Vector3 from, Vector3 dir) {
        Crossings ray(bt(from), bt(from + dir * reach), &tris);
        ray.self = static_cast<int>(self);
        ray.dir = dir;
        shape.performRaycast(&ray, bt(from), bt(from + dir * reach));
        std::vector<std::pair<float, int>> hits;  // metres, triangle
        for (const auto& [fraction, index] : ray.index) {
            const float metres = fraction * reach;
            const Tri& h = tris[static_cast<size_t>(index)];
            if (metres < 0.05f && Vector3::Dot(h.n, tris[self].n) > 0.999f) continue;
            hits.emplace_back(metres, index);
        }
        std::sort(hits.begin(), hits.end());
        std::vector<int> met;
        for (size_t k = 0; k < hits.size();) {
            int sum = 0;
            const float at = hits[k].first;
            for (; k < hits.size() && hits[k].first - at < 1e-4f * size + 1e-4f; ++k)
                sum += Vector3::Dot(tris[static_cast<size_t>(hits[k].second)].n, dir) > 0 ? 1 : -1;
            if (sum != 0) met.push_back(sum > 0 ? 1 : -1);
        }
        return met;
    };
    // Solids around a point: the faces a ray leaves through less those it enters by, out to
    // where nothing is.
    auto solids = [](const std::vector<int>& met) {
        int n = 0;
        for (int m : met) n += m;
        return n;
    };
    for (size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        if (t.n.y <= 0.1f) ++out.notUp;
        const Vector3 off = t.n * (1e-4f * size + 1e-5f);
        // Turned in, seen at a point of it: what lies in front is the inside of a solid (the
        // ray first leaves through a face), what lies behind is not, and crossing it from
        // front to back does not go further in. A face hidden where two solids meet (the roof
        // under a cabin) has the inside on both sides; one buried deeper (a hub inside a wheel)
        // goes one further in either way.
        auto turnedIn = [&](Vector3 at) {
            const auto ahead = cross(i, at + off, t.n), behind = cross(i, at - off, -t.n);
            const bool frontInside = !ahead.empty() && ahead.front() > 0;
            const bool backInside = !behind.empty() && behind.front() > 0;
            return frontInside && !backInside && solids(behind) - solids(ahead) < 1;
        };
        // Turned in all over: a face partly inside another piece (a ramp's side in a wall)
        // shows its right side where it is out in the open. The points are off the centre, so
        // that rays of a symmetric mesh do not run along its edges.
        const Vector3 points[] = {
            t.a * 0.31f + t.b * 0.33f + t.c * 0.36f, t.a * 0.7f + t.b * 0.13f + t.c * 0.17f,
            t.a * 0.14f + t.b * 0.71f + t.c * 0.15f, t.a * 0.16f + t.b * 0.12f + t.c * 0.72f};
        bool fault = true;
        for (Vector3 p : points) fault = fault && turnedIn(p);
        if (fault) {
            if (out.inward == 0) {
                const Vector3 at = points[0];
                out.firstFault = "triangle " + std::to_string(i) + " from vertex " +
                                 std::to_string(t.i0) + " at (" + std::to_string(at.x) + ", " +
                                 std::to_string(at.y) + ", " + std::to_string(at.z) + ")";
            }
            ++out.inward;
        }
    }
    return out;
}

}  // namespace sd::testing

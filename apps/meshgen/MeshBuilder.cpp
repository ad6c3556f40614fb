/*
 * Collects triangles for flat-shaded solids and hands them over as a mesh. Boxes go through Hexa,
 * while prisms and cylinders are split into faces and caps; all of them end in Triangle, the one
 * place that adds vertices, normals and indices. Callers pass an outward direction, and Triangle
 * turns the winding to match, so corner order matters only for going round a face. Profiles may be
 * concave and are cut into triangles by ear clipping, which needs them counter-clockwise.
 */
#include "meshgen/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sd {
namespace {

// Twice the signed area of o, a, b: positive for a left turn, zero when they lie in line. (0,0),
// (1,0), (0,1) gives 1.
float Cross2(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Works only for a counter-clockwise triangle. Points on an edge count as inside, so a corner
// touching a possible ear blocks it.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; triangles as index triples.
std::vector<std::array<size_t, 3>> Triangulate(const std::vector<Vector2>& poly) {
    // Holds indices into poly, which stay valid as corners are removed. The profile needs at least
    // three points, since the last triangle is read without a test.
    std::vector<size_t> left(poly.size());
    for (size_t i = 0; i < poly.size(); ++i) left[i] = i;
    std::vector<std::array<size_t, 3>> tris;
    size_t guard = 0;
    while (left.size() > 3) {
        if (++guard > poly.size() * poly.size())
            throw std::invalid_argument("MeshBuilder: a profile that crosses itself");
        bool clipped = false;
        // For a square, the first corner is clipped as {3, 0, 1} and {1, 2, 3} remains, so n
        // corners give n - 2 triangles.
        for (size_t i = 0; i < left.size(); ++i) {
            size_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                   ic = left[(i + 1) % left.size()];
            Vector2 a = poly[ia], b = poly[ib], c = poly[ic];
            if (Cross2(a, b, c) <= 1e-9f) continue;  // reflex or flat corner: not an ear
            bool empty = true;
            for (size_t j : left)
                if (j != ia && j != ib && j != ic && InTriangle(poly[j], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            tris.push_back({ia, ib, ic});
            // Removing a corner shifts the list and changes its neighbours' angles, so the scan
            // starts again from the beginning.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) throw std::invalid_argument("MeshBuilder: a profile with no ear to clip");
    }
    tris.push_back({left[0], left[1], left[2]});
    return tris;
}

}  // namespace

// The shoelace sum, with the last point joined back to the first; a unit square gives 2 or -2. The
// callers here use only its sign.
float SignedArea2(const std::vector<Vector2>& profile) {
    float a = 0;
    for (size_t i = 0; i < profile.size(); ++i) {
        Vector2 p = profile[i], q = profile[(i + 1) % profile.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

void MeshBuilder::Triangle(int sub, Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    // The cross product's length is twice the area, so this drops triangles below about half a
    // millionth of a square unit, whose normal would be unreliable.
    if (n.SqrMagnitude() < 1e-12f) return;  // degenerate: nothing to see
    if (Vector3::Dot(n, outward) < 0) {
        std::swap(b, c);
        n = n * -1.0f;
    }
    n = n.Normalized();
    // The checked access throws for a sub-mesh number that is out of range, including a negative
    // one, which turns into a huge index.
    auto& tris = subMeshes_.at(static_cast<size_t>(sub));
    // The index is taken before its vertex is added, and each vertex gets one normal, so both
    // lists stay the same length.
    for (Vector3 p : {a, b, c}) {
        tris.push_back(static_cast<uint32_t>(vertices_.size()));
        vertices_.push_back(p);
        normals_.push_back(n);
    }
}

void MeshBuilder::Face(int sub, const std::vector<Vector3>& points, Vector3 outward) {
    // A fan from the first point, which is why the face must be convex; fewer than three points
    // add nothing.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        Triangle(sub, points[0], points[i], points[i + 1], outward);
}

void MeshBuilder::SideCap(int sub, const std::vector<Vector2>& profile, float x, float outwardX) {
    std::vector<Vector2> poly = profile;
    // Reversed if needed because Triangulate accepts only left turns as ears; the facing of the
    // cap comes from outwardX alone.
    if (SignedArea2(poly) < 0) std::reverse(poly.begin(), poly.end());
    for (const auto& t : Triangulate(poly)) {
        auto at = [&](size_t i) { return Vector3(x, poly[i].y, poly[i].x); };
        Triangle(sub, at(t[0]), at(t[1]), at(t[2]), {outwardX, 0, 0});
    }
}

void MeshBuilder::Hexa(const Corners& c, const std::array<int, 6>& subs) {
    Vector3 centre;
    for (Vector3 p : c) centre = centre + p * 0.125f;
    // Rows follow the order of subs, and each row goes round its face, so that the diagonal from
    // the first to the third corner splits it properly.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {3, 2, 6, 7},
                             {0, 1, 5, 4}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (int f = 0; f < 6; ++f) {
        if (subs[static_cast<size_t>(f)] < 0) continue;
        const Vector3 a = c[faces[f][0]], b = c[faces[f][1]], cc = c[faces[f][2]],
                      d = c[faces[f][3]];
        // From the middle of the solid to the middle of the face, which points outwards for a
        // convex solid whichever way the corners run.
        const Vector3 out = (a + b + cc + d) * 0.25f - centre;
        // Two triangles, each with its own normal: a tapered face need not be flat.
        Triangle(subs[static_cast<size_t>(f)], a, b, cc, out);
        Triangle(subs[static_cast<size_t>(f)], a, cc, d, out);
    }
}

MeshBuilder::Corners MeshBuilder::BoxCorners(Vector3 centre, Vector3 size) {
    const Vector3 h = size * 0.5f;
    Corners c;
    // Signs for one ring, used for the bottom and then the top: i = 6 takes entry 2 and gives the
    // right, top, front corner.
    const float xs[4] = {-1, 1, 1, -1}, zs[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 8; ++i)
        c[static_cast<size_t>(i)] =
            centre + Vector3(xs[i % 4] * h.x, (i < 4 ? -1.0f : 1.0f) * h.y, zs[i % 4] * h.z);
    return c;
}

void MeshBuilder::Box(int sub, Vector3 centre, Vector3 size) {
    Hexa(BoxCorners(centre, size), {sub, sub, sub, sub, sub, sub});
}

void MeshBuilder::Prism(int sub, const std::vector<Vector2>& profile, float x0, float x1) {
    std::vector<Vector2> poly = profile;
    // The outward directions below hold only for a counter-clockwise profile.
    if (SignedArea2(poly) < 0) std::reverse(poly.begin(), poly.end());
    SideCap(sub, poly, std::min(x0, x1), -1);
    SideCap(sub, poly, std::max(x0, x1), 1);
    // An edge from (0, 0) to (1, 0) along the bottom gives the direction (0, -1, 0), facing down;
    // the last edge joins back to the first point.
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
        // Counter-clockwise in (z, y): the outside of an edge is to its right.
        Vector3 out(0, -(q.x - p.x), q.y - p.y);
        Face(sub, {{x0, p.y, p.x}, {x1, p.y, p.x}, {x1, q.y, q.x}, {x0, q.y, q.x}}, out);
    }
}

void MeshBuilder::CylinderX(int sideSub, int endSub, Vector3 centre, float radius, float width,
                            int sides) {
    const float h = width / 2;
    std::vector<Vector3> left, right;
    // The corners lie on the radius and the flats slightly inside it. The flat at the bottom needs
    // an even number of sides; an odd number puts a corner there.
    for (int i = 0; i < sides; ++i) {
        // Half a step turned, so that a flat rests at the bottom.
        float a = (static_cast<float>(i) + 0.5f) * 2 * kPi / static_cast<float>(sides);
        float y = std::cos(a) * radius, z = std::sin(a) * radius;
        left.push_back(centre + Vector3(-h, y, z));
        right.push_back(centre + Vector3(h, y, z));
    }
    for (size_t i = 0; i < left.size(); ++i) {
        size_t j = (i + 1) % left.size();
        // Both points are on the left end, so the x part of this is dropped to leave a purely
        // radial direction.
        Vector3 mid = (left[i] + left[j]) * 0.5f - centre;
        Face(sideSub, {left[i], right[i], right[j], left[j]}, {0, mid.y, mid.z});
    }
    // A negative endSub leaves the tube open at both ends.
    if (endSub >= 0) {
        Face(endSub, left, {-1, 0, 0});
        Face(endSub, right, {1, 0, 0});
    }
}

MeshRef MeshBuilder::Build(const std::string& name) const {
    MeshRef mesh = Mesh::Create(name);
    mesh->vertices = vertices_;
    mesh->normals = normals_;
    // The count is set before the triangles are filled in, and empty sub-meshes are passed on too,
    // so slot numbers stay as the caller gave them.
    mesh->SetSubMeshCount(static_cast<int>(subMeshes_.size()));
    for (size_t s = 0; s < subMeshes_.size(); ++s)
        mesh->SetTriangles(subMeshes_[s], static_cast<int>(s));
    return mesh;
}

}  // namespace sd

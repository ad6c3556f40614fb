// Generated primitive meshes. Front faces wind clockwise seen from outside (left-handed, y up).
#include <cmath>

#include "platform/render/Mesh.h"

namespace sd {
namespace {

// Collects flat-shaded faces for one mesh: vertices go straight into the mesh, indices wait in
// tris until Finish(). Faces share no vertices, because each corner carries its own face's normal.
struct Builder {
    Mesh& mesh;
    std::vector<uint32_t> tris;

    // The three arrays grow together, so the returned index is valid in all of them.
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 t) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(n);
        mesh.uv.push_back(t);
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    // A flat quad a-b-c-d listed clockwise seen from its front.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        // With clockwise corners this cross product points out of the front: the cube's back face
        // gives (0, 1, 0) x (1, 1, 0) = (0, 0, -1). Listing corners the other way round would flip
        // both normal and winding.
        Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
        uint32_t ia = Vertex(a, n, {0, 0}), ib = Vertex(b, n, {0, 1}), ic = Vertex(c, n, {1, 1}),
                 id = Vertex(d, n, {1, 0});
        // Both halves start at a and keep the clockwise order, so they face the same way.
        tris.insert(tris.end(), {ia, ib, ic, ia, ic, id});
    }
    void Triangle(Vector3 a, Vector3 b, Vector3 c) {
        Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
        uint32_t ia = Vertex(a, n, {0, 0}), ib = Vertex(b, n, {0.5f, 1}), ic = Vertex(c, n, {1, 0});
        tris.insert(tris.end(), {ia, ib, ic});
    }
    // Moves the indices out, so it comes once, after the last face.
    void Finish() { mesh.SetTriangles(std::move(tris), 0); }
};

}  // namespace

MeshRef Mesh::CreateCube() {
    MeshRef m = Create("Cube");
    Builder b{*m, {}};
    // Half the edge length, giving a unit cube centred on the origin with 6 x 4 = 24 vertices.
    const float h = 0.5f;
    // Each face seen from outside: lower-left, upper-left, upper-right, lower-right.
    b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // back (-z)
    b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // front (+z)
    b.Quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});  // left (-x)
    b.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // right (+x)
    b.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // top (+y)
    b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // bottom (-y)
    b.Finish();
    return m;
}

MeshRef Mesh::CreatePlane(int segments) {
    if (segments < 1) segments = 1;
    MeshRef m = Create("Plane");
    const float size = 10;
    const auto n = static_cast<uint32_t>(segments);
    // Writes (n + 1) x (n + 1) shared vertices, x running fastest, over -5 to 5 on both axes. The
    // index arithmetic below relies on this order.
    for (uint32_t j = 0; j <= n; ++j) {
        for (uint32_t i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n),
                  v = static_cast<float>(j) / static_cast<float>(n);
            m->vertices.push_back({(u - 0.5f) * size, 0, (v - 0.5f) * size});
            m->normals.push_back(Vector3::Up());
            m->uv.push_back({u, v});
        }
    }
    std::vector<uint32_t> tris;
    for (uint32_t j = 0; j < n; ++j) {
        for (uint32_t i = 0; i < n; ++i) {
            // b lies one row further along +z than a. With n = 2, i = 1, j = 0 the cell is a = 1,
            // b = 4, c = 5, d = 2, clockwise from above.
            uint32_t a = j * (n + 1) + i, b = a + n + 1, c = b + 1, d = a + 1;
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
    }
    m->SetTriangles(std::move(tris), 0);
    return m;
}

namespace {
// A ring of `sides` points of radius r at height y, starting on +z and turning clockwise seen from
// above.
Vector3 Ring(int i, int sides, float r, float y) {
    // Passing i = sides gives a full turn, which closes the ring at its start up to rounding.
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    return {r * std::sin(a), y, r * std::cos(a)};
}
}  // namespace

MeshRef Mesh::CreateCylinder(int sides) {
    // Fewer than three sides would enclose no volume.
    if (sides < 3) sides = 3;
    MeshRef m = Create("Cylinder");
    Builder b{*m, {}};
    const float r = 0.5f, h = 1;
    for (int i = 0; i < sides; ++i) {
        Vector3 a0 = Ring(i, sides, r, -h), a1 = Ring(i + 1, sides, r, -h);
        Vector3 t0 = Ring(i, sides, r, h), t1 = Ring(i + 1, sides, r, h);
        // Seen from outside, the point with the higher index is on the left, so the quad starts at
        // a1.
        b.Quad(a1, t1, t0, a0);
        b.Triangle({0, h, 0}, t0, t1);
        // The rim points are swapped compared with the top cap, so that this one faces down.
        b.Triangle({0, -h, 0}, a1, a0);
    }
    b.Finish();
    return m;
}

MeshRef Mesh::CreateCone(int sides) {
    if (sides < 3) sides = 3;
    MeshRef m = Create("Cone");
    Builder b{*m, {}};
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < sides; ++i) {
        Vector3 a0 = Ring(i, sides, r, -h), a1 = Ring(i + 1, sides, r, -h);
        // The apex is added again for every side, since each side has its own normal.
        b.Triangle(a1, {0, h, 0}, a0);
        b.Triangle({0, -h, 0}, a1, a0);
    }
    b.Finish();
    return m;
}

MeshRef Mesh::CreateWedge() {
    MeshRef m = Create("Wedge");
    Builder b{*m, {}};
    const float h = 0.5f;
    b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // bottom, seen from below
    b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // tall end (+z)
    // Rises from the bottom edge at -z to the top edge at +z, so its normal leans up and back,
    // about (0, 0.71, -0.71).
    b.Quad({-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});    // slope
    b.Triangle({-h, -h, -h}, {-h, -h, h}, {-h, h, h});           // left side
    b.Triangle({h, -h, h}, {h, -h, -h}, {h, h, h});              // right side
    b.Finish();
    return m;
}

}  // namespace sd

/*
 * Exercises the data that drawing reads: which materials a renderer holds, which filter it pairs
 * with, and what geometry a mesh stores. The first two tests build entities through the engine
 * fixture and change them step by step, so each expectation depends on the steps before it. The
 * last two work on meshes alone, checking triangle winding against normals, the refusal of bad
 * indices, and how combining moves vertices and renumbers indices.
 */
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

using RenderDataTest = EngineTest;

TEST_F(RenderDataTest, MaterialsAreInstancedPerRendererOnFirstAccess) {
    MaterialRef a = Material::Create("A"), b = Material::Create("B");
    Entity& e1 = MakeScene().CreateEntity("One");
    Entity& e2 = engine.CreateEntity("Two");
    auto& r1 = e1.AddComponent<MeshRenderer>();
    auto& r2 = e2.AddComponent<MeshRenderer>();
    // One material fills two slots here and a slot of the other renderer, so sharing within a
    // renderer and between renderers are both covered.
    r1.sharedMaterials = {a, b, a};
    r2.sharedMaterials = {a};

    const auto& mats = r1.Materials();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_NE(mats[0], a);
    EXPECT_NE(mats[0], mats[2]) << "each slot gets its own instance";
    EXPECT_EQ(mats[1]->name, "B (Instance)");
    mats[0]->color = Color::Red();
    EXPECT_EQ(a->color, Color::White()) << "the shared asset is untouched";
    EXPECT_EQ(r2.SharedMaterial(), a) << "other renderers keep the shared one";
    EXPECT_EQ(r1.sharedMaterials[0], mats[0]) << "the instances are now this renderer's materials";

    // Held as its own reference, so the comparisons below still have the original instance after
    // the slots are changed.
    MaterialRef first = mats[0];
    EXPECT_EQ(r1.Materials()[0], first) << "later calls return the same instances";
    // Only slot 1 goes back to a shared material. Slot 0 must keep its instance, which shows that
    // instancing is decided slot by slot and not for the whole list.
    r1.sharedMaterials[1] = a;
    EXPECT_EQ(r1.Materials()[0], first);
    EXPECT_NE(r1.Materials()[1], a) << "a slot given a shared material is instanced again";

    // A copy shares the materials until it asks for its own.
    Entity& copy = engine.Spawn(e1);
    auto* rc = copy.GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->SharedMaterial(), first);
    EXPECT_NE(rc->Materials()[0], first);
}

// The renderer keeps the filter it found; after every change to the entity's components it
// must still answer what GetComponent answers.
TEST_F(RenderDataTest, RendererFindsTheFilterBesideItAsItChanges) {
    Entity& e = MakeScene().CreateEntity("Shape");
    auto& renderer = e.AddComponent<MeshRenderer>();
    // Asks both sides afresh at each call, so a remembered filter that has gone stale shows up as
    // a difference from the entity's own answer.
    auto same = [&](const char* step) {
        EXPECT_EQ(renderer.Filter(), e.GetComponent<MeshFilter>()) << step;
    };
    same("none yet");
    auto& first = e.AddComponent<MeshFilter>();
    EXPECT_EQ(renderer.Filter(), &first);
    // This destruction waits for the end of the frame, so the two answers are compared once before
    // StepFrame and the filter is expected to be gone only after it.
    engine.Destroy(first);
    same("asked to be destroyed at the end of the frame");
    engine.StepFrame();
    EXPECT_EQ(renderer.Filter(), nullptr) << "destroyed";
    auto& second = e.AddComponent<MeshFilter>();
    auto& third = e.AddComponent<MeshFilter>();
    EXPECT_EQ(renderer.Filter(), &second);
    // Takes effect at once, with no frame in between, so the renderer has to move on to the third
    // filter on the very next call.
    engine.DestroyNow(second);
    EXPECT_EQ(renderer.Filter(), &third) << "the next one, once the first is gone";
    Entity& copy = engine.Spawn(e);
    EXPECT_EQ(copy.GetComponent<MeshRenderer>()->Filter(), copy.GetComponent<MeshFilter>())
        << "a copy finds its own";
}

TEST_F(RenderDataTest, PrimitivesAreClosedWithOutwardNormals) {
    struct Case {
        const char* name;
        MeshRef mesh;
        Vector3 centre;  // a point inside the solid
    };
    const Case cases[] = {
        {"cube", Mesh::CreateCube(), {0, 0, 0}},
        {"cylinder", Mesh::CreateCylinder(), {0, 0, 0}},
        {"cone", Mesh::CreateCone(), {0, -0.25f, 0}},
        {"wedge", Mesh::CreateWedge(), {0, -0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        ASSERT_EQ(m.uv.size(), m.vertices.size());
        const auto& tris = m.GetTriangles(0);
        ASSERT_FALSE(tris.empty());
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vector3 a = m.vertices[tris[i]], b = m.vertices[tris[i + 1]],
                    d = m.vertices[tris[i + 2]];
            // The cross product follows the order of the corners. From a point inside a convex
            // solid every face lies outwards, so a positive dot product with the direction to the
            // triangle's middle proves the winding. A triangle with no area gives zero and fails
            // too.
            Vector3 face = Vector3::Cross(b - a, d - a);
            Vector3 mid = (a + b + d) / 3;
            EXPECT_GT(Vector3::Dot(face, mid - c.centre), 0)
                << "triangle " << i / 3 << " faces inwards";
            // Requires the stored normal to be on the same side as the face, not equal to it,
            // which leaves room for normals smoothed across neighbouring faces.
            EXPECT_GT(Vector3::Dot(m.normals[tris[i]], face), 0);
        }
    }
    MeshRef plane = Mesh::CreatePlane();
    // 121 is 11 x 11 vertices, which makes 10 x 10 squares of two triangles each, hence 200.
    EXPECT_EQ(plane->vertices.size(), 121u);
    EXPECT_EQ(plane->TriangleCount(), 200);
    Vector3 lo, hi;
    plane->GetBounds(lo, hi);
    EXPECT_EQ(lo, Vector3(-5, 0, -5));
    EXPECT_EQ(hi, Vector3(5, 0, 5));
}

TEST_F(RenderDataTest, TrianglesAreCheckedAndSubMeshesCombine) {
    MeshRef m = Mesh::Create("Quad");
    m->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    // Two indices do not make a triangle, and with four vertices the highest valid index is 3, so
    // 4 is refused. The vertices must be set first because indices are checked against them.
    EXPECT_THROW(m->SetTriangles({0, 1}, 0), std::invalid_argument);
    EXPECT_THROW(m->SetTriangles({0, 1, 4}, 0), std::out_of_range);
    EXPECT_THROW(m->GetTriangles(0), std::out_of_range) << "a failed set adds no sub-mesh";
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({0, 2, 3}, 1);
    EXPECT_EQ(m->SubMeshCount(), 2);
    EXPECT_EQ(m->Triangles(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));

    // Two parts, each all vertices and one sub-mesh, moved by their matrices into one sub-mesh.
    MeshRef combined = Mesh::Create("Combined");
    // The first part brings vertices 0 to 3 and triangle 0, 2, 3; its vertex 3 moves from (1, 0,
    // 0) to (11, 0, 0). The second part's indices 0, 1, 2 shift by 4 to 4, 5, 6, and its vertex 2
    // goes from (1, 1, 0) to (2, 2, 0) by scale, then to (2, 2, 5).
    combined->CombineMeshes(
        {{m, 1, Matrix4x4::TRS({10, 0, 0}, Quaternion::Identity(), Vector3::One())},
         {m, 0, Matrix4x4::TRS({0, 0, 5}, Quaternion::Identity(), {2, 2, 2})}});
    ASSERT_EQ(combined->vertices.size(), 8u);
    EXPECT_EQ(combined->vertices[3], Vector3(11, 0, 0));
    EXPECT_EQ(combined->vertices[6], Vector3(2, 2, 5));
    EXPECT_EQ(combined->SubMeshCount(), 1);
    EXPECT_EQ(combined->GetTriangles(0), (std::vector<uint32_t>{0, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(combined->normals.empty()) << "the sources had no normals";
    // 32-bit indices: a combined mesh may pass 65535 vertices.
    MeshRef big = Mesh::Create("Big");
    std::vector<CombineInstance> parts(
        6000, CombineInstance{Mesh::CreateCube(), 0, Matrix4x4::Identity()});
    big->CombineMeshes(parts);
    EXPECT_EQ(big->vertices.size(), 6000u * 24u);
    // The last index is 143,999; kept in 16 bits it would wrap to 12,927.
    EXPECT_EQ(big->GetTriangles(0).back(), 6000u * 24u - 1);
}

}  // namespace
}  // namespace sd::testing

// Every mesh the game draws faces outward (the ground up), so that back-face culling leaves out
// only faces nobody can see.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Mesh.h"
#include "platform/resources/AssetDatabase.h"

#include "support/MeshFacing.h"

namespace sd::testing {
namespace {

void ExpectOutward(const std::string& name, const Mesh& mesh, bool ground) {
    SCOPED_TRACE(name);
    const MeshFacing f = CheckMeshFacing(mesh);
    EXPECT_GT(f.triangles, 0);
    EXPECT_EQ(f.inward, 0) << "faces into a solid; first: " << f.firstFault;
    EXPECT_EQ(f.againstNormal, 0) << "wound against their normals";
    if (ground) {
        EXPECT_EQ(f.notUp, 0) << "ground faces not facing up";
    }
}

bool IsGround(const std::string& id) { return id == "mesh/plane" || id.ends_with("_ground"); }

TEST(MeshFacing, EveryShippedMeshFacesOutward) {
    int meshes = 0;
    for (const auto& [kind, id] : AssetDatabase::AllIds()) {
        if (kind != AssetKind::Mesh) continue;
        ExpectOutward(id, *AssetDatabase::GetMesh(id), IsGround(id));
        ++meshes;
    }
    EXPECT_GT(meshes, 100);  // the catalogue's cars, traffic, props and every level's surfaces
}

TEST(MeshFacing, PrimitivesInEveryResolutionFaceOutward) {
    const std::pair<const char*, MeshRef> cases[] = {
        {"cube", Mesh::CreateCube()},
        {"wedge", Mesh::CreateWedge()},
        {"cylinder 3", Mesh::CreateCylinder(3)},
        {"cylinder 48", Mesh::CreateCylinder(48)},
        {"cone 3", Mesh::CreateCone(3)},
        {"cone 16", Mesh::CreateCone(16)},
    };
    for (const auto& [name, mesh] : cases) ExpectOutward(name, *mesh, false);
    ExpectOutward("plane 4", *Mesh::CreatePlane(4), true);
}

// The check itself: a face turned in is caught; a face buried inside another solid is not a
// fault, whichever way it faces.
TEST(MeshFacing, TheCheckFindsFacesTurnedIn) {
    MeshRef cube = Mesh::CreateCube();
    std::vector<uint32_t> tris = cube->GetTriangles(0);
    std::swap(tris[1], tris[2]);  // one triangle of the back face
    MeshRef one = Mesh::Create("one flipped");
    one->vertices = cube->vertices;
    one->SetTriangles(tris, 0);
    EXPECT_EQ(CheckMeshFacing(*one).inward, 1);
    one->normals = cube->normals;
    EXPECT_EQ(CheckMeshFacing(*one).againstNormal, 1);

    // A second cube through the first, half inside it.
    MeshRef two = Mesh::Create("two cubes");
    two->vertices = cube->vertices;
    for (Vector3 v : cube->vertices) two->vertices.push_back(v + Vector3{0.5f, 0.25f, 0.1f});
    std::vector<uint32_t> both = cube->GetTriangles(0);
    for (uint32_t i : cube->GetTriangles(0))
        both.push_back(i + static_cast<uint32_t>(cube->vertices.size()));
    two->SetTriangles(both, 0);
    EXPECT_EQ(CheckMeshFacing(*two).inward, 0);
}

}  // namespace
}  // namespace sd::testing

// Mesh combining of a built level: one entity per material, sources switched off.
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include "xcry/XCryFixture.h"
#include "xcry/XCryManager.h"

namespace sd::testing {
namespace {

const std::string kSep = ":M@G#O:";
// The same warning serves both when no level has been built and when the level has no marker.
const char* kWarning = "Cannot Combine Levels Raw Data - Serialize and Deserialize then Combine!";

// Fills the asset tables and writes level text for the combining tests. The numbers in the text
// are positions in those tables, so the order of the Add calls in SetUp must match the indices
// used in the tests.
class MeshCombineTest : public XCryTest {
protected:
    void SetUp() override {
        // A square of four vertices whose two triangles are separate sub-meshes sharing corners 0
        // and 2. It shows how a mesh with two materials is divided and what happens to shared
        // vertices.
        twoTone = Mesh::Create("TwoTone");
        twoTone->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        twoTone->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        twoTone->normals = std::vector<Vector3>(4, {0, 0, -1});
        twoTone->SetSubMeshCount(2);
        twoTone->SetTriangles({0, 1, 2}, 0);
        twoTone->SetTriangles({0, 2, 3}, 1);
        data->meshesData.Add(cube);     // 0
        data->meshesData.Add(twoTone);  // 1
        data->materialsData.Add(matA);  // 0
        data->materialsData.Add(matB);  // 1
        // Entry 2 is empty on purpose: the EmptySlot case refers to it.
        data->materialsData.Add(nullptr);
    }
    // A meshed entity block: mesh index, material list, position.
    static std::string Meshed(const std::string& id, const std::string& name,
                              const std::string& parent, const std::string& pos, int mesh,
                              const std::string& materials, bool active = true) {
        // For ("a", "BoxA", "m", "1:0:0", 0, "1") the block reads
        // ":M@G#O:$goa^BoxA^#U^0^1^1go$$trm^1:0:0^@0^@1tr$$mr1^1^1^0^1^1^1^1^1mr$$mf0mf$". Several
        // materials are joined by colons, as in "0:1".
        return kSep + "$go" + id + "^" + name + "^#U^0^" + (active ? "1" : "0") + "^1go$$tr" +
               parent + "^" + pos + "^@0^@1tr$$mr" + materials + "^1^1^0^1^1^1^1^1mr$$mf" +
               std::to_string(mesh) + "mf$";
    }
    static std::string Marker(const std::string& id, const std::string& name,
                              const std::string& parent) {
        // An entity without a mesh. The empty "xc" block at the end is what makes it a marker, and
        // meshes below it are combined.
        return kSep + "$go" + id + "^" + name + "^#U^0^1^1go$$tr" + parent + "^@0^@0^@1tr$$xcxc$";
    }
    MeshRef twoTone;
};

TEST_F(MeshCombineTest, WithoutABuiltLevelOrMarkersOnlyWarns) {
    XCryManager::CombineLast();
    EXPECT_TRUE(log.Contains(kWarning, LogLevel::Warning));
    // Cleared so that the second warning has to come from the second call.
    log.Clear();
    Build(kSep + "$gor^Root^#U^0^1^1go$$tr-1^@0^@0^@1tr$" +
          Meshed("a", "Box", "r", "1:0:0", 0, "0"));
    XCryManager::CombineLast();
    EXPECT_TRUE(log.Contains(kWarning, LogLevel::Warning));
    EXPECT_TRUE(Find("Box").ActiveSelf());
}

TEST_F(MeshCombineTest, CombinesByMaterialInFirstMetOrderUnderTheLevelRoot) {
    // Section holds two boxes using B, Tone using A and B, and an inactive box using A. Outside is
    // active but sits beside the marker, not below it.
    Build(kSep + "$gor^Root^#U^0^1^1go$$tr-1^@0^@0^@1tr$" + Marker("m", "Section", "r") +
          Meshed("a", "BoxA", "m", "1:0:0", 0, "1") + Meshed("b", "Tone", "m", "0:0:10", 1, "0:1") +
          Meshed("c", "BoxA2", "m", "-1:0:0", 0, "1") +
          Meshed("d", "Sleeping", "m", "0:5:0", 0, "0", false) +
          Meshed("e", "Outside", "r", "0:0:-10", 0, "0"));
    XCryManager::CombineLast();

    Entity& root = Find("Root");
    // Materials first met: B (BoxA), then A (Tone's first sub-mesh).
    std::vector<std::string> names;
    for (Transform* child : root.GetTransform().Children())
        names.push_back(child->GetEntity().name);
    // The combined entities are named after their materials and go under the root behind the
    // existing children, not under the marker.
    EXPECT_EQ(names, (std::vector<std::string>{"Section", "Outside", "B", "A"}));

    Entity& combinedB = *root.FindChild("B");
    Entity& combinedA = *root.FindChild("A");
    MeshRef meshB = combinedB.GetComponent<MeshFilter>()->sharedMesh;
    MeshRef meshA = combinedA.GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_TRUE(meshB && meshA);
    EXPECT_EQ(combinedB.GetComponent<MeshCollider>()->sharedMesh, meshB);
    EXPECT_EQ(combinedB.GetComponent<MeshRenderer>()->sharedMaterials,
              (std::vector<MaterialRef>{matB}));
    EXPECT_EQ(meshB->SubMeshCount(), 1);
    // The two boxes and Tone's second sub-mesh, which carries all four of Tone's vertices.
    EXPECT_EQ(meshB->vertices.size(), 2 * cube->vertices.size() + 4);
    EXPECT_EQ(meshB->TriangleCount(), 2 * cube->TriangleCount() + 1);
    // Vertices are in world coordinates: boxes at x = +1 and -1, Tone at z = 10, all 0.45 lower.
    Vector3 lo, hi;
    meshB->GetBounds(lo, hi);
    // Boxes at x = -1 and 1 reach half a unit further, giving -1.5 and 1.5. In y the range runs
    // from a box's -0.5 - 0.45 = -0.95 to Tone's 1 - 0.45 = 0.55.
    ExpectNear(lo, {-1.5f, -0.95f, -0.5f});
    ExpectNear(hi, {1.5f, 0.55f, 10});
    // Each sub-mesh part keeps every vertex of its source mesh.
    EXPECT_EQ(meshA->vertices.size(), 4u);
    // Four vertices also show that Sleeping was left out, since it uses A too. Tone's part comes
    // first in this mesh, so its indices need no offset.
    EXPECT_EQ(meshA->GetTriangles(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(meshA->uv.size(), 4u);
    // The vertices already hold world positions, so any offset on the combined entity would move
    // them a second time.
    ExpectNear(combinedA.GetTransform().Position(), {0, 0, 0});

    for (const char* source : {"BoxA", "Tone", "BoxA2"})
        EXPECT_FALSE(root.FindChild(std::string("Section/") + source)->ActiveSelf());
    EXPECT_TRUE(root.FindChild("Outside")->ActiveSelf());  // below no marker

    // Switched-off sources are not collected again: nothing new is made.
    XCryManager::CombineLast();
    EXPECT_EQ(root.GetTransform().ChildCount(), 4);
}

// With the marker on the root, the combined entity itself lies below a marker. The second call
// therefore collects the first A, switches it off and makes another, unlike a marker on a sibling,
// where a repeat adds nothing.
TEST_F(MeshCombineTest, AMarkerOnTheRootCombinesTheCombinedEntitiesAgain) {
    Build(kSep + "$gor^Root^#U^0^1^1go$$tr-1^@0^@0^@1tr$$xcxc$" +
          Meshed("a", "Box", "r", "1:0:0", 0, "0"));
    XCryManager::CombineLast();
    XCryManager::CombineLast();
    Entity& root = Find("Root");
    ASSERT_EQ(root.GetTransform().ChildCount(), 3);  // Box (off), A (off), A
    EXPECT_FALSE(root.GetTransform().GetChild(1).GetEntity().ActiveSelf());
    EXPECT_TRUE(root.GetTransform().GetChild(2).GetEntity().ActiveSelf());
}

TEST_F(MeshCombineTest, BadSourcesStopBeforeAnythingIsMade) {
    struct Case {
        std::string block;
        const char* expected;
    };
    // The first case gives one material to the two-part mesh, the second points at the null table
    // entry, and the third has a mesh filter block but no renderer block.
    const Case cases[] = {
        {Meshed("a", "NoSlot", "r", "@0", 1, "0"), "1 materials for 2 sub-meshes"},
        {Meshed("a", "EmptySlot", "r", "@0", 0, "2"), "material slot 0 is empty"},
        {kSep + "$goa^Bare^#U^0^1^1go$$trr^@0^@0^@1tr$$mf0mf$", "has no mesh renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Loops over a copy of the root list, because DestroyNow changes the scene's own list
        // during the loop.
        for (Entity* root : std::vector<Entity*>(scene->Roots())) engine.DestroyNow(*root);
        // It would otherwise still point at the root just destroyed.
        XCryManager::lastObject = nullptr;
        Build(kSep + "$gor^Root^#U^0^1^1go$$tr-1^@0^@0^@1tr$$xcxc$" +
              Meshed("z", "Good", "r", "@0", 0, "0") + c.block);
        std::string message = ErrorOf([] { XCryManager::CombineLast(); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        Entity& root = Find("Root");
        EXPECT_EQ(root.GetTransform().ChildCount(), 2);      // no combined entity
        // A failure does not undo the switching off, so sources visited earlier stay inactive
        // although nothing replaces them.
        EXPECT_FALSE(root.FindChild("Good")->ActiveSelf());  // visited before the failure
    }
}

TEST_F(MeshCombineTest, CombinedMeshesIndexPastSixteenBits) {
    std::vector<MeshFilter*> filters;
    // CombineMesh is called directly, with no level text, so the parent for the result has to be
    // set by hand.
    XCryManager::lastObject = &scene->CreateEntity("Root");
    for (int i = 0; i < 3000; ++i) {
        Entity& e = scene->CreateEntity("Box" + std::to_string(i));
        e.GetTransform().SetPosition({float(i), 0, 0});
        e.AddComponent<MeshRenderer>().sharedMaterials = {matA};
        MeshFilter& f = e.AddComponent<MeshFilter>();
        f.sharedMesh = cube;
        filters.push_back(&f);
    }
    XCryManager::CombineMesh(filters);
    MeshRef combined =
        XCryManager::lastObject->FindChild("A")->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(combined->vertices.size(), 3000 * cube->vertices.size());
    uint32_t highest = 0;
    for (uint32_t index : combined->GetTriangles(0)) highest = std::max(highest, index);
    // The last vertex must be referenced by its full index. An index cut to 16 bits would wrap at
    // 65536 and leave the highest far too low. Passing that limit with 3000 boxes takes at least
    // 22 vertices per box.
    EXPECT_EQ(highest, combined->vertices.size() - 1);
    EXPECT_GT(highest, 65535u);
}

}  // namespace
}  // namespace sd::testing

// The scene serializer: capture, identifiers, block order, table growth and round trips.
#include <regex>

#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "xcry/XCombine.h"
#include "xcry/XCryFixture.h"
#include "xcry/XCryGOID.h"
#include "xcry/XEntity.h"
#include "xcry/xCryLogic.h"

namespace sd::testing {
namespace {

// Not written: only the exact kinds are.
class TriggerBox : public BoxCollider {
    SD_COMPONENT(TriggerBox)
};

// MakeLevel builds a small world, Serialize captures it into one line of text, and Ids pulls the
// generated identifiers out of that line so that a test can build its expected text around them.
class xCryLogicTest : public XCryTest {
protected:
    // Level root with a road (box collider with rubber, cube, material A) and a cone below it.
    Entity& MakeLevel() {
        Entity& root = scene->CreateEntity("Level");
        root.isStatic = true;
        Entity& road = scene->CreateEntity("Road", &root);
        // The root sits at the origin, so the road's local position equals its world position.
        road.GetTransform().SetLocalPosition({0, -0.1f, 50});
        road.GetTransform().SetLocalScale({10, 0.2f, 100});
        road.AddComponent<BoxCollider>().sharedMaterial = rubber;
        road.AddComponent<MeshFilter>().sharedMesh = cube;
        road.AddComponent<MeshRenderer>().sharedMaterials = {matA};
        Entity& cone = scene->CreateEntity("Cone", &road);
        cone.tag = "Obstacle";
        cone.layer = 4;
        // This is a world position below a parent scaled by 10, 0.2 and 100. The serializer writes
        // it as "2:.5:20", so the text holds world positions and not offsets from the parent.
        cone.GetTransform().SetPosition({2, 0.5f, 20});
        cone.GetTransform().SetEulerAngles({0, 30, 0});
        // Collider, renderer, then filter: the blocks come out in the order the components were
        // added, and the expected text relies on it.
        auto& mc = cone.AddComponent<MeshCollider>();
        mc.sharedMesh = cube;
        mc.sharedMaterial = rubber;
        mc.convex = true;
        cone.AddComponent<MeshRenderer>().sharedMaterials = {matA, matB};
        cone.AddComponent<MeshFilter>().sharedMesh = cube;
        return root;
    }
    std::string Serialize(Entity& root) {
        // An existing component is reused, so a second call on the same root is a second run of
        // the same serializer.
        xCryLogic* logic = root.GetComponent<xCryLogic>();
        if (!logic) logic = &root.AddComponent<xCryLogic>();
        logic->GetData();
        return logic->ENCData;
    }
    // Returns the first piece of each "$go" block, in the order the entities were written.
    static std::vector<std::string> Ids(const std::string& line) {
        std::vector<std::string> ids;
        // The iterators keep pointing at this regex, so it must be a named object that outlives
        // the loop.
        std::regex go(R"(\$go([^\^]*)\^)");
        for (auto it = std::sregex_iterator(line.begin(), line.end(), go);
             it != std::sregex_iterator(); ++it)
            ids.push_back((*it)[1]);
        return ids;
    }
};

TEST_F(xCryLogicTest, ALoneRootWritesOneBlock) {
    Entity& root = scene->CreateEntity("Level");
    Random::Seed(7);
    std::string line = Serialize(root);
    // This has to stop the test on a wrong count, because Ids(line)[0] is used right after it.
    ASSERT_EQ(Ids(line).size(), 1u);
    // The separator also stands before the first entity. Each block opens with "$" and its tag and
    // closes with the tag and "$". The xCryLogic component on the root leaves no block of its own.
    EXPECT_EQ(line, ":M@G#O:$go" + Ids(line)[0] + "^Level^#U^0^1^0go$$tr-1^@0^@0^@1tr$");
    EXPECT_TRUE(log.Contains("Done!", LogLevel::Info));
    EXPECT_EQ(root.GetComponent<XEntity>()->GUID,
              Ids(line)[0]);  // captured entities keep their identity
}

// Entities are written depth first: Cone, below Road, comes before Road's sibling Finish. Each
// child's "tr" block starts with the identifier of its parent, which was written earlier in the
// line.
TEST_F(xCryLogicTest, WritesChildrenWithParentIdsComponentsInOrderAndSkipsOtherKinds) {
    Entity& root = MakeLevel();
    Entity& finish = scene->CreateEntity("Finish", &root);
    finish.AddComponent<TriggerBox>();
    finish.AddComponent<LevelComplete>();
    auto& bo = finish.AddComponent<BreakableObjects>();
    bo.ForcePercentages = 62.5f;
    finish.AddComponent<XCombine>();
    auto& mb = finish.AddComponent<MeshRendererBlinker>();
    mb.blinkColor = Color(1, 0, 0, 1);
    mb.delay = 0.2f;
    Entity& off = scene->CreateEntity("Off", &root);
    // An inactive entity is still written, with 0 as its active flag.
    off.SetActive(false);

    std::string line = Serialize(root);
    auto ids = Ids(line);
    ASSERT_EQ(ids.size(), 5u);
    const std::string sep = ":M@G#O:";
    // Indices follow the writing order: the road's rubber takes physics entry 0 and the cone's
    // takes entry 1, while both use mesh 0. The "lc" and "xc" blocks have no content, and
    // TriggerBox leaves no trace.
    std::string expected =
        sep + "$go" + ids[0] + "^Level^#U^0^1^1go$$tr-1^@0^@0^@1tr$" + sep + "$go" + ids[1] +
        "^Road^#U^0^1^0go$$tr" + ids[0] + "^0:-.1:50^@0^10:.2:100tr$" +
        "$bc1^0^0^@0^@1bc$$mf0mf$$mr0^1^1^0^1^1^1^1^1mr$" + sep + "$go" + ids[2] +
        "^Cone^Obstacle^4^1^0go$$tr" + ids[1] + "^2:.5:20^0:30:0^@1tr$" +
        "$mc1^0^30^1^0^1mc$$mr0:1^1^1^0^1^1^1^1^1mr$$mf0mf$" + sep + "$go" + ids[3] +
        "^Finish^#U^0^1^0go$$tr" + ids[0] + "^@0^@0^@1tr$" +
        "$lclc$$bo30^62.5^0bo$$xcxc$$mb1:0:0:1^0.2^3mb$" + sep + "$go" + ids[4] +
        "^Off^#U^0^0^0go$$tr" + ids[0] + "^@0^@0^@1tr$";
    EXPECT_EQ(line, expected);
}

TEST_F(xCryLogicTest, ASecondRunNewIdsSameMeshAndMaterialIndicesNewPhysicsEntries) {
    Entity& root = MakeLevel();
    std::string first = Serialize(root);
    EXPECT_EQ(data->physicsMaterialsData.LastIndex(), 1);
    std::string second = Serialize(root);
    auto a = Ids(first), b = Ids(second);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i], b[i]);
    // Both runs share one cube and two materials, so these tables stay at last index 0 and 1. Each
    // run adds two physics entries, 0 and 1 and then 2 and 3, which is why the second line refers
    // to 2 and 3.
    EXPECT_EQ(data->meshesData.LastIndex(), 0);
    EXPECT_EQ(data->materialsData.LastIndex(), 1);
    EXPECT_EQ(data->physicsMaterialsData.LastIndex(), 3);
    EXPECT_NE(second.find("$bc1^0^2^@0^@1bc$"), std::string::npos);
    EXPECT_NE(second.find("$mc1^0^30^3^0^1mc$"), std::string::npos);
}

TEST_F(xCryLogicTest, WrittenLevelsBuildBackToTheSameWorld) {
    Entity& root = MakeLevel();
    SetLevels(Serialize(root));
    // The old world goes first, so that Find below can only meet generated entities. The loop
    // walks a copy of the root list because destroying a root changes the scene's own list.
    for (Entity* e : std::vector<Entity*>(scene->Roots())) engine.DestroyNow(*e);

    XCryManager::Generate(0);
    Entity& cone = Find("Cone");
    ExpectNear(cone.GetTransform().Position(),
               {2, 0.5f - 0.45f, 20});  // the whole level 0.45 lower
    // The angle between the rotations is compared because different Euler triples can describe the
    // same rotation.
    EXPECT_LT(Quaternion::Angle(cone.GetTransform().Rotation(), Quaternion::Euler(0, 30, 0)),
              1e-2f);
    EXPECT_EQ(cone.tag, "Obstacle");
    EXPECT_EQ(cone.GetComponent<MeshRenderer>()->sharedMaterials,
              (std::vector<MaterialRef>{matA, matB}));
    EXPECT_EQ(cone.GetComponent<MeshCollider>()->sharedMaterial, rubber);
    ExpectNear(Find("Road").GetTransform().LocalScale(), {10, 0.2f, 100});
}

TEST_F(xCryLogicTest, ARootBelowAnUncapturedParentFailsAndKeepsTheLastLine) {
    Entity& holder = scene->CreateEntity("Holder");
    Entity& root = scene->CreateEntity("Level", &holder);
    xCryLogic& logic = root.AddComponent<xCryLogic>();
    // A marker value: it must survive, so GetData may not touch ENCData before the capture has
    // succeeded.
    logic.ENCData = "before";
    std::string message = ErrorOf([&] { logic.GetData(); });
    EXPECT_NE(message.find("top-level"), std::string::npos) << message;
    EXPECT_EQ(logic.ENCData, "before");
}

TEST_F(xCryLogicTest, IdentifiersComeFromThePoolAndRepeatWithTheSeed) {
    Entity& root = scene->CreateEntity("Level");
    xCryLogic& logic = root.AddComponent<xCryLogic>();
    // The seed is set right before the draws, since any other draw in between would shift the
    // sequence.
    Random::Seed(42);
    logic.idtest();
    std::string first = logic.ENCData;
    // idtest writes 5000 identifiers of eight characters, each followed by a space.
    ASSERT_EQ(first.size(), 5000u * 9);
    // Pool character, digit 0 to 8, two-digit number, pool character, two-digit number, pool
    // character. "f794=75q" splits into f, 7, 94, =, 75 and q.
    std::regex shape("^[^ ][0-8][1-9][0-9][^ ][1-9][0-9][^ ]$");
    std::string pool = XCryGOID::kPool;
    for (size_t at = 0; at < first.size(); at += 9) {
        std::string id = first.substr(at, 8);
        ASSERT_EQ(first[at + 8], ' ');
        ASSERT_TRUE(std::regex_match(id, shape)) << id;
        for (size_t k : {0u, 4u, 7u}) ASSERT_NE(pool.find(id[k]), std::string::npos) << id;
        // The pattern would let 10 and 99 through, so the first two-digit number is also checked
        // against its range of 11 to 98.
        int two = std::stoi(id.substr(2, 2));
        ASSERT_TRUE(two >= 11 && two <= 98) << id;
    }
    Random::Seed(42);
    logic.idtest();
    EXPECT_EQ(logic.ENCData, first);
    // Golden: a change in the order or ranges of the draws shows here.
    EXPECT_EQ(first.substr(0, 27), "f794=75q d524s24d s487q630 ");
}

}  // namespace
}  // namespace sd::testing

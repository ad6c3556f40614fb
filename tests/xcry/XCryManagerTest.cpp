// The level builder: entities, transforms, parenting, components, barriers and failures.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "xcry/XCryFixture.h"
#include "xcry/XCryManager.h"
#include "xcry/XEntity.h"

namespace sd::testing {
namespace {

// These tests feed hand-written level lines to the level builder and check what it leaves in the
// scene. Block and Chain assemble the text, the inherited Build stores it as level 0 and runs
// Generate(0), and results are read back through Find and the builder's statics. Together the
// expectations pin the order of work: blocks are parsed and made one at a time, then parented,
// then barriers get their animations, and the XEntity identities are removed last. A failing step
// leaves behind what earlier steps made, so entity counts and leftovers are checked after errors
// too.
const std::string kSep = ":M@G#O:";

// One entity block: identity fields and transform record, then any component blocks.
std::string Block(const std::string& id, const std::string& name, const std::string& parent,
                  const std::string& pos, const std::string& rot = "@0",
                  const std::string& scale = "@1", const std::string& extra = "",
                  const std::string& flags = "#U^0^1^0") {
    // The go record holds identifier, name, tag, layer, active and static; the tr record holds
    // parent identifier, position, rotation and scale, with -1 as the parent of a root. @0 and @1
    // stand for vectors of three zeros or three ones. The default flags "#U^0^1^0" therefore mean
    // untagged, layer 0, active and not static.
    return kSep + "$go" + id + "^" + name + "^" + flags + "go$$tr" + parent + "^" + pos + "^" +
           rot + "^" + scale + "tr$" + extra;
}

// A parent chain: entity i at (0, 0, i) under entity i - 1.
std::string Chain(int length) {
    // Positions are recorded in world space, so z is simply i and not a sum of offsets along the
    // chain. Chain(3) gives e0 at the origin under -1, e1 at 0:0:1 under e0 and e2 at 0:0:2 under
    // e1.
    std::string line;
    for (int i = 0; i < length; ++i) {
        std::string pos = i == 0 ? "@0" : "0:0:" + std::to_string(i);
        line += Block("e" + std::to_string(i), "E" + std::to_string(i),
                      i == 0 ? "-1" : "e" + std::to_string(i - 1), pos);
    }
    return line;
}

// Fills the tables that index fields in the lines refer to: mesh 0 is the cube, materials 0 and 1
// are A and B, physics material 0 is rubber. Larger indices, such as mesh 9 or physics material 7,
// are used below to make a build fail.
class XCryManagerTest : public XCryTest {
protected:
    void SetUp() override {
        // The fixture has already handed this same shared object to Resources, so entries added
        // now still reach the builder. The order of the Add calls sets the indices.
        data->meshesData.Add(cube);
        data->materialsData.Add(matA);
        data->materialsData.Add(matB);
        data->physicsMaterialsData.Add(rubber);
    }
};

TEST_F(XCryManagerTest, BuildsTheExampleLine) {
    const std::string line =
        ":M@G#O:$goa512b34c^Level^#U^0^1^1go$$tr-1^@0^@0^@1tr$"
        ":M@G#O:$gom317d45e^SpawnPoint^#U^0^1^1go$$tra512b34c^0:0:5^0:90:0^@1tr$"
        ":M@G#O:$gos820f61g^Finish^#U^0^1^0go$$tra512b34c^0:0:40^@0^2:1:1tr$$bc1^1^-1^@0^@1bc$$"
        "lclc$";
    Build(line);

    Entity& level = Find("Level");
    Entity& spawn = Find("SpawnPoint");
    Entity& finish = Find("Finish");
    ExpectNear(level.GetTransform().Position(), {0, -0.45f, 0});
    ExpectNear(spawn.GetTransform().Position(), {0, -0.45f, 5});
    ExpectNear(spawn.GetTransform().Forward(), {1, 0, 0});  // a yaw of 90 faces +x
    ExpectNear(finish.GetTransform().Position(), {0, -0.45f, 40});
    ExpectNear(finish.GetTransform().LocalScale(), {2, 1, 1});
    EXPECT_EQ(spawn.GetTransform().Parent(), &level.GetTransform());
    EXPECT_EQ(finish.GetTransform().Parent(), &level.GetTransform());
    EXPECT_TRUE(level.isStatic);
    EXPECT_FALSE(finish.isStatic);
    EXPECT_EQ(finish.tag, "Untagged");

    // The record bc1^1^-1^@0^@1 reads as enabled, trigger, no physics material, centre at zero and
    // size one. The lc record has no fields; its presence alone adds LevelComplete.
    BoxCollider* box = finish.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_TRUE(box->Enabled());
    EXPECT_EQ(box->sharedMaterial, nullptr);
    ExpectNear(box->size, {1, 1, 1});
    EXPECT_NE(finish.GetComponent<LevelComplete>(), nullptr);

    // One entry is kept per entity block, while the XEntity components are gone once a build
    // succeeds.
    EXPECT_EQ(XCryManager::deserializedData.size(), 3u);
    EXPECT_EQ(XCryManager::lastObject.Get(), &level);
    EXPECT_TRUE(engine.FindAll<XEntity>().empty());
    EXPECT_TRUE(log.Contains("DATA:\n" + line, LogLevel::Debug));
}

TEST_F(XCryManagerTest, ARootAtTheOriginEndsAtLevelHeightWithIdentityPose) {
    Build(Block("r", "Solo", "-1", "@0"));
    Transform& t = Find("Solo").GetTransform();
    ExpectNear(t.Position(), {0, -0.45f, 0});
    // An exact match, where ExpectNear would accept an error of up to 1e-4: the height is the
    // float -0.45f itself.
    EXPECT_EQ(t.Position().y, -0.45f);
    EXPECT_LT(Quaternion::Angle(t.Rotation(), Quaternion::Identity()), 1e-3f);
    ExpectNear(t.LocalScale(), {1, 1, 1});
}

TEST_F(XCryManagerTest, ParentingKeepsRecordedWorldPositionsAndLocalScales) {
    // Parent recorded at (2, 0, 0); children recorded in world coordinates.
    Build(Block("p", "Parent", "-1", "2:0:0") + Block("c", "Child", "p", "5:0:0") +
          Block("r", "Turned", "-1", "0:0:20", "0:90:0", "2:2:2") +
          Block("k", "UnderTurned", "r", "0:0:25", "0:45:0", ".5:1:1"));
    // The first root goes from (2, 0, 0) to (0, -0.45, 0), a shift of (-2, -0.45, 0). Child was
    // linked at world (5, 0, 0) and takes the same shift.
    ExpectNear(Find("Child").GetTransform().Position(),
               {3, -0.45f, 0});  // moves with the shifted root

    // A second root with rotation and scale: its child keeps its recorded angles as world
    // rotation and its recorded local scale.
    Transform& under = Find("UnderTurned").GetTransform();
    EXPECT_EQ(under.Parent(), &Find("Turned").GetTransform());
    // The second root is not moved, so the child stays at its recorded height. Were 0:0:25 read as
    // a local offset, the parent's yaw of 90 and scale of 2 would put it at (50, 0, 20).
    ExpectNear(under.Position(), {0, 0, 25});
    // A world yaw of 45 under a parent turned by 90 means a local yaw of -45. Scale is handled
    // differently: 0.5 is kept as the local value and the parent's 2 still multiplies it.
    EXPECT_LT(Quaternion::Angle(under.Rotation(), Quaternion::Euler(0, 45, 0)), 1e-2f);
    ExpectNear(under.LocalScale(), {0.5f, 1, 1});
}

TEST_F(XCryManagerTest, AppliesRecordedComponents) {
    // Fields are positional. In mc they are convex, trigger, cooking options, physics material,
    // mesh and enabled. In mr they are material slots, cast shadows, receive shadows, global
    // illumination, light probes, reflection probes, motion vectors, dynamic occlusion and
    // enabled. The enabled flag comes first in bc but last in mc and mr.
    std::string comps =
        "$bc1^0^0^0:.5:0^2:1:1bc$$bc0^1^-1^@0^@0bc$"  // a second "bc" is ignored
        "$mc1^1^30^-1^0^0mc$"
        "$mr1:0^3^0^1^2^2^2^0^0mr$$mf0mf$"
        "$bo12.5^62.5^1bo$$mb1:0:0:1^0.2^4mb$$xcxc$";
    Build(Block("r", "Obstacle", "-1", "@0", "@0", "@1", comps, "Danger^9^1^1"));
    Entity& e = Find("Obstacle");
    EXPECT_EQ(e.tag, "Danger");
    EXPECT_EQ(e.layer, 9);
    // The second bc record describes a disabled trigger of size zero, so the checks below would
    // fail if it replaced the first or changed it.
    ASSERT_EQ(e.GetComponents<BoxCollider>().size(), 1u);
    BoxCollider& box = *e.GetComponent<BoxCollider>();
    EXPECT_TRUE(box.Enabled());
    EXPECT_FALSE(box.isTrigger);
    EXPECT_EQ(box.sharedMaterial, rubber);
    ExpectNear(box.center, {0, 0.5f, 0});
    ExpectNear(box.size, {2, 1, 1});

    MeshCollider& mc = *e.GetComponent<MeshCollider>();
    EXPECT_TRUE(mc.convex);
    EXPECT_TRUE(mc.isTrigger);
    EXPECT_EQ(mc.sharedMesh, cube);
    EXPECT_FALSE(mc.Enabled());
    EXPECT_EQ(mc.cookingOptions, MeshCollider().cookingOptions);  // not applied

    MeshRenderer& mr = *e.GetComponent<MeshRenderer>();
    // Slots are table indices in order: 1:0 gives B first, then A.
    EXPECT_EQ(mr.sharedMaterials, (std::vector<MaterialRef>{matB, matA}));
    EXPECT_EQ(mr.shadowCastingMode, ShadowCastingMode::ShadowsOnly);
    EXPECT_FALSE(mr.receiveShadows);
    EXPECT_EQ(mr.lightProbeUsage, MeshRenderer().lightProbeUsage);  // not applied
    EXPECT_EQ(mr.reflectionProbeUsage, ReflectionProbeUsage::BlendProbesAndSkybox);
    EXPECT_EQ(mr.motionVectorGenerationMode, MotionVectorGenerationMode::ForceNoMotion);
    EXPECT_FALSE(mr.allowOcclusionWhenDynamic);
    EXPECT_FALSE(mr.Enabled());
    EXPECT_EQ(e.GetComponent<MeshFilter>()->sharedMesh, cube);

    BreakableObjects& bo = *e.GetComponent<BreakableObjects>();
    EXPECT_EQ(bo.Mass, 12.5f);
    EXPECT_EQ(bo.ForcePercentages, 62.5f);
    EXPECT_TRUE(bo.disableCollider);
    MeshRendererBlinker& mb = *e.GetComponent<MeshRendererBlinker>();
    EXPECT_EQ(mb.blinkColor, Color(1, 0, 0, 1));
    EXPECT_EQ(mb.delay, 0.2f);
    EXPECT_EQ(mb.totalBlinks, 4);

    ASSERT_EQ(XCryManager::xcmb.size(), 1u);
    // HasEntity is asked first so that a detached marker compares as null and fails the check,
    // without GetEntity being called on it.
    EXPECT_EQ(XCryManager::xcmb[0]->HasEntity() ? &XCryManager::xcmb[0]->GetEntity() : nullptr, &e);
    // Generate starts the marker list afresh; Gen adds to it.
    XCryManager::Gen(0);
    EXPECT_EQ(XCryManager::xcmb.size(), 2u);
    XCryManager::Generate(0);
    EXPECT_EQ(XCryManager::xcmb.size(), 1u);
}

// The scene lookup finds entities that are active through their whole parent chain, while
// FindChild also reaches inactive ones. Using both tells an entity that is switched off from one
// that was never made.
TEST_F(XCryManagerTest, InactiveEntitiesAndDuplicateIdentifiers) {
    Build(Block("r", "Root", "-1", "@0") +
          Block("d", "Off", "r", "1:0:0", "@0", "@1", "", "#U^0^0^0") +
          Block("u", "BelowOff", "d", "2:0:0") + Block("d", "Twin", "r", "3:0:0") +
          Block("t", "TwinChild", "d", "4:0:0"));
    EXPECT_EQ(engine.FindEntity("Off"), nullptr);
    EXPECT_EQ(engine.FindEntity("BelowOff"), nullptr);  // active itself, inactive in the scene
    Entity* off = Find("Root").FindChild("Off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->ActiveSelf());
    ASSERT_NE(off->FindChild("BelowOff"), nullptr);
    EXPECT_TRUE(off->FindChild("BelowOff")->ActiveSelf());
    // "d" names both Off and Twin: the first in line order is the parent.
    EXPECT_NE(off->FindChild("TwinChild"), nullptr);
}

TEST_F(XCryManagerTest, BarrierBlocksGetTheirAnimations) {
    GameManager& gm = AddGameManager();
    Build(Block("r", "Level", "-1", "@0") +
          Block("a", "BarrierBlock_12", "r", "@0", "@0", "@1", "", "#U^0^1^1") +
          Block("b", "Barrier", "a", "@0", "@0", "@1", "", "#U^0^1^1") +
          Block("c", "BarrierBlock_2 (1)", "r", "@0", "@0", "@1", "", "#U^0^1^1") +
          Block("d", "Barrier", "c", "@0", "@0", "@1", "", "#U^0^1^1"));
    Entity& one = Find("BarrierBlock_12");
    Entity& two = Find("BarrierBlock_2 (1)");
    // Block and child were both recorded as static (the last flag is 1); the barrier step clears
    // that on each of them.
    EXPECT_FALSE(one.isStatic);
    EXPECT_FALSE(one.FindChild("Barrier")->isStatic);
    // The kind in the block's name picks the controller, one lower as an index. BarrierBlock_12
    // gets anims[0] and "BarrierBlock_2 (1)" gets anims[1], which fits a kind taken from the first
    // digit after the underscore. The Animator goes on the direct child, not on the block.
    EXPECT_EQ(one.FindChild("Barrier")->GetComponent<Animator>()->controller, gm.anims[0]);
    EXPECT_EQ(two.FindChild("Barrier")->GetComponent<Animator>()->controller, gm.anims[1]);
    EXPECT_EQ(one.GetComponent<Animator>(), nullptr);
}

// A block's records are parsed before its entity is made, and blocks are taken in line order, so a
// bad record in block 1 leaves just Root. Parent and barrier errors come up once the whole line
// has its entities, so those cases leave the full count.
TEST_F(XCryManagerTest, FailuresNameTheEntityBlockAndStopTheBuild) {
    struct Case {
        std::string line;
        std::vector<std::string> expected;  // substrings of the message
        int entitiesLeft;                   // entities of the line that exist after the failure: a
                                            // block whose records do not parse makes none
    };
    const std::string good = Block("r", "Root", "-1", "@0");
    // Block numbers start at 0. In the case of B and C, B goes under C first; then C names its own
    // descendant B, so block 2 is the one reported. In the long chain E9999 is at the limit, and
    // linking E10000 would make level 10001.
    const Case cases[] = {
        {"", {"no entity blocks"}, 0},
        {good + kSep + "$goxgo$", {"entity block 1", "block \"tr\"", "missing block"}, 1},
        {good + kSep + "$trtr$", {"entity block 1", "block \"go\""}, 1},
        {good + kSep + "$gox^Namego$$tr-1^@0^@0^@1tr$",
         {"entity block 1 (\"Name\")", "field \"m_tag\""},
         1},
        {good + Block("b", "Bad", "r", "1:2"),
         {"entity block 1 (\"Bad\")", "block \"tr\"", "field \"position\""},
         1},
        {good + Block("b", "Box", "r", "@0", "@0", "@1", "$bc1^0^7^@0^@1bc$"),
         {"entity block 1 (\"Box\")", "block \"bc\"", "field \"material\"", "index 7"},
         1},
        {good + Block("b", "Box", "r", "@0", "@0", "@1", "$bc1^0^-1^@0^@1"),
         {"block \"bc\"", "closing"},
         1},
        {good + Block("b", "Renderer", "r", "@0", "@0", "@1", "$mf9mf$"),
         {"block \"mf\"", "index 9"},
         1},
        {good + Block("b", "Orphan", "nobody", "@0"),
         {"entity block 1 (\"Orphan\")", "parentID", "\"nobody\""},
         2},
        {good + Block("b", "BarrierBlock_1", "r", "@0"),
         {"entity block 1", "no direct child named \"Barrier\""},
         2},
        {good + Block("b", "Loop", "b", "@0"),
         {"entity block 1 (\"Loop\")", "parentID", "this entity or one of its descendants"},
         2},
        {good + Block("b", "B", "c", "@0") + Block("c", "C", "b", "@0"),
         {"entity block 2 (\"C\")", "descendants"},
         3},
        {Chain(100000),
         {"entity block 10000 (\"E10000\")", "parentID", "nested 10001 entities deep",
          "at most 10000"},
         100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Destroying a root takes it out of the scene's own list, so the loop runs over a copy.
        // Without this clearing, entities left by one case would be counted in the next.
        for (Entity* root : std::vector<Entity*>(scene->Roots())) engine.DestroyNow(*root);
        XCryManager::lastObject = nullptr;
        std::string message = ErrorOf([&] { Build(c.line); });
        ASSERT_FALSE(message.empty());
        for (const std::string& part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_EQ(scene->EntityCount(), c.entitiesLeft);
    }
}

// Depth counts the root as 1, so with a limit of 10000 the deepest entity is E9999.
TEST_F(XCryManagerTest, AChainAsDeepAsTheLimitBuilds) {
    Build(Chain(XCryManager::kMaxDepth));
    Entity& leaf = Find("E9999");
    // Near 9999 neighbouring floats are about 0.001 apart, so the default tolerance of 1e-4 is too
    // fine here, and rounding can add up along the chain.
    ExpectNear(leaf.GetTransform().Position(), {0, -0.45f, 9999}, 0.05f);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    EXPECT_EQ(&leaf.GetTransform().Root(), &Find("E0").GetTransform());
}

TEST_F(XCryManagerTest, BarrierNeedsALiveGameManagerWithEnoughAnimations) {
    const std::string line =
        Block("r", "BarrierBlock_2", "-1", "@0") + Block("b", "Barrier", "r", "@0");
    // Parent and child are in order, so the barrier step is what fails. Kind 2 needs entry 1 of
    // anims, which is why a manager with a single controller is not enough either.
    EXPECT_NE(ErrorOf([&] { Build(line); }).find("no live GameManager"), std::string::npos);
    AddGameManager(1);
    EXPECT_NE(
        ErrorOf([&] { Build(line); }).find("GameManager.anims has 1 entries, entry 1 is needed"),
        std::string::npos);
    // The failure came before the identities were removed: they stay, as the build stopped.
    EXPECT_FALSE(engine.FindAll<XEntity>().empty());
}

TEST_F(XCryManagerTest, MissingLevelFailsBeforeAnythingIsMade) {
    SetLevels(Block("r", "Only", "-1", "@0"));
    // The text has one line, so index 1 is past its end. The level is looked up before the first
    // entity is created.
    EXPECT_NE(ErrorOf([] { XCryManager::Generate(1); }).find("level index 1"), std::string::npos);
    EXPECT_EQ(scene->EntityCount(), 0);
}

TEST_F(XCryManagerTest, LastObjectIsKeptUntilItsEntityIsGone) {
    Build(Block("r", "First", "-1", "@0"));
    Entity& first = Find("First");
    Build(Block("r", "Second", "-1", "@0"));
    // A build does not clear the scene: First is still alive after the second build and lastObject
    // stays on it. Once it is destroyed, the next build puts its own root there.
    EXPECT_EQ(XCryManager::lastObject.Get(), &first);
    engine.DestroyNow(first);
    Build(Block("r", "Third", "-1", "@0"));
    EXPECT_EQ(XCryManager::lastObject.Get(), &Find("Third"));
}

TEST_F(XCryManagerTest, ParseBlockReadsWhatTheBuilderReads) {
    // ParseBlock takes the text behind the separator, hence the substr. Its second argument is the
    // block number that its errors report.
    const std::string block =
        Block("r", "Obstacle", "-1", "1:2:3", "@0", "@1", "$mf0mf$$lclc$").substr(kSep.size());
    XParsedBlock p = XCryManager::ParseBlock(block, 4, *data);
    EXPECT_EQ(p.name, "Obstacle");
    ExpectNear(p.transform.position, {1, 2, 3});
    ASSERT_TRUE(p.Record<XMeshFilter>());
    EXPECT_EQ(p.Record<XMeshFilter>()->mesh, cube);
    EXPECT_TRUE(p.Record<XLevelCompleteMarker>());
    EXPECT_FALSE(p.Record<XBoxCollider>());
    EXPECT_NE(ErrorOf([&] {
                  XCryManager::ParseBlock("$gox^Ygo$$tr-1^@0tr$", 4, *data);
              }).find("entity block 4"),
              std::string::npos);
    // Empty pieces around separators are dropped, which leaves only "a".
    EXPECT_EQ(XCryManager::SplitBlocks(kSep + kSep + "a" + kSep).size(), 1u);

    // Markers found in one pass agree with the plain search of the value encodings.
    for (const char* tricky :
         {"go$$goA^N^#U^0^1^1go$$tr-1^@0^@0^@1tr$",                 // a closer before the opener
          "$goA^N^#U^0^1^1go$$tr-1^@0^@0^@1tr$$goB^M^#U^0^1^1go$",  // the first block wins
          "$goA^N^#U^0^1^1^go$go$$tr-1^@0^@0^@1tr$"}) {             // the first closer wins
        SCOPED_TRACE(tricky);
        // Both searches must cut out the same text. In the third string the record ends at the
        // first go$, so it is A^N^#U^0^1^1^ with the trailing ^ kept.
        EXPECT_EQ(XCryManager::ParseBlock(tricky, 0, *data).go, XCryExtents::GetView(tricky, "go"));
    }
    // The first string never closes tr. The second has the closer, but a space parts the $ from
    // tr, so there is no opener. Both are reported against tr.
    for (const char* unclosed :
         {"$goA^N^#U^0^1^1go$$tr-1^@0^@0^@1", "$goA^N^#U^0^1^1go$ tr-1^@0^@0^@1tr$"}) {
        SCOPED_TRACE(unclosed);
        EXPECT_NE(
            ErrorOf([&] { XCryManager::ParseBlock(unclosed, 0, *data); }).find("block \"tr\""),
            std::string::npos);
    }
}

}  // namespace
}  // namespace sd::testing

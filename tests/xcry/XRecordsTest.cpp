// Component records: texts, round trips, the shared-table index rules and named errors.
#include <bit>
#include <charconv>
#include <random>

#include "platform/render/MeshRenderer.h"

#include "xcry/XCryFixture.h"
#include "xcry/XEntity.h"
#include "xcry/XRecordFields.h"
#include "xcry/XRecords.h"

namespace sd::testing {
namespace {

using XRecordsTest = XCryTest;

// An identity record is six pieces split by "^": GUID, name, tag, layer, active flag and static
// flag. Writing takes name and tag from the entity that carries the component, while GUID, layer
// and flags come from the record's own fields. "#U" is the short form of "Untagged" in both
// directions.
TEST_F(XRecordsTest, EntityIdentityWritesTheCarryingEntityAndUntaggedShorthand) {
    Entity& e = scene->CreateEntity("Crate");
    XEntity& x = e.AddComponent<XEntity>();
    x.GUID = "a512b34c";
    x.layer = 8;
    x.activeSelf = true;
    x.m_name = "stale name";  // the entity's own name is written
    EXPECT_EQ(x.SerializedString(), "a512b34c^Crate^#U^8^1^0");
    // The change is made on the entity and not on the record, so the new text shows that the tag
    // is fetched at each write.
    e.tag = "Obstacle";
    EXPECT_EQ(x.SerializedString(), "a512b34c^Crate^Obstacle^8^1^0");

    // This record sits on no entity, so the parsed name and tag can be seen only in m_name and
    // m_tag. Deserialize fills the object it is handed, and the same object is parsed into twice.
    XEntity read;
    XEntity::Deserialize("m317d45e^SpawnPoint^#U^3^0^1", read);
    EXPECT_EQ(read.GUID, "m317d45e");
    EXPECT_EQ(read.m_name, "SpawnPoint");
    EXPECT_EQ(read.m_tag, "Untagged");
    EXPECT_EQ(read.layer, 3);
    EXPECT_FALSE(read.activeSelf);
    EXPECT_TRUE(read.isStatic);
    XEntity::Deserialize("g^n^Finish^0^True^1", read);
    EXPECT_EQ(read.m_tag, "Finish");
    EXPECT_FALSE(read.activeSelf);  // only "1" is true
}

// The pieces are parent identifier, position, Euler angles and scale. A parent of "-1" marks a
// root, and a vector with three equal parts of 0 or 1 shrinks to "@0" or "@1".
TEST_F(XRecordsTest, TransformOfARootStartsWithMinusOne) {
    XTransform t;
    t.position = {0, 0, 40};
    // Unequal parts keep the long form, so this gives "2:1:1" while the untouched angles give
    // "@0".
    t.localScale = {2, 1, 1};
    EXPECT_EQ(t.SerializedString(), "-1^0:0:40^@0^2:1:1");
    // Numbers may come without the zero before the point: "-.5" reads as -0.5.
    XTransform back = XTransform::Deserialize("a512b34c^12.346:-.5:100^0:90:0^@1");
    EXPECT_EQ(back.parentID, "a512b34c");
    ExpectNear(back.position, {12.346f, -0.5f, 100});
    ExpectNear(back.euAngle, {0, 90, 0});
    ExpectNear(back.localScale, {1, 1, 1});
}

// The order of the writes matters here, because each one may add to the tables and so decides the
// indices of the next. A physics material takes a new entry on every write, while meshes and
// render materials are looked up by object and reuse their entry.
TEST_F(XRecordsTest, PhysicsMaterialsAppendWhileMeshesAndMaterialsShareEntries) {
    // Without a material, piece 2 is "-1" and the physics table does not grow: the next collider
    // still gets index 0.
    XBoxCollider none;
    none.isEnabled = true;
    none.size = {1, 1, 1};
    EXPECT_EQ(none.SerializedString(*data), "1^0^-1^@0^@1");
    EXPECT_EQ(XBoxCollider::Deserialize("1^0^-1^@0^@1", *data).material, nullptr);

    XBoxCollider withRubber = none;
    withRubber.material = rubber;
    XMeshCollider meshCollider;
    meshCollider.material = rubber;
    meshCollider.mesh = cube;
    EXPECT_EQ(withRubber.SerializedString(*data), "1^0^0^@0^@1");
    EXPECT_EQ(meshCollider.SerializedString(*data),
              "0^0^0^1^0^0");  // the same material again: entry 1
    // LastIndex counts from zero, so 1 means two entries, both holding the same rubber.
    EXPECT_EQ(data->physicsMaterialsData.LastIndex(), 1);

    XMeshFilter filter{cube};
    EXPECT_EQ(filter.SerializedString(*data), "0");  // the collider's mesh entry is shared
    EXPECT_EQ(XMeshFilter{Mesh::CreateCube()}.SerializedString(*data),
              "1");                                                // equal content, other object
    EXPECT_EQ(XMeshFilter{nullptr}.SerializedString(*data), "2");  // no mesh still takes an entry
    EXPECT_EQ(data->meshesData.LastIndex(), 2);

    // The nine pieces are the material list, shadow casting, shadow receiving, global
    // illumination, light probes, reflection probes, motion vectors, dynamic occlusion and
    // enabled. Enums are written as their numbers, so TwoSided gives 2 and CustomProvided gives 4.
    // The list keeps one index per slot: A, B, A becomes "0:1:0", with the repeat pointing back at
    // entry 0.
    XMeshRenderer aba;
    aba.materials = {matA, matB, matA};
    aba.isEnabled = true;
    aba.castShadows = ShadowCastingMode::TwoSided;
    aba.lightProbes = LightProbeUsage::CustomProvided;
    aba.reflectionProbes = ReflectionProbeUsage::Simple;
    aba.motionVectors = MotionVectorGenerationMode::ForceNoMotion;
    EXPECT_EQ(aba.SerializedString(*data), "0:1:0^2^0^0^4^3^2^0^1");
    XMeshRenderer b;
    b.materials = {matB};
    EXPECT_EQ(b.SerializedString(*data), "1^0^0^0^0^0^0^0^0");
    EXPECT_EQ(data->materialsData.LastIndex(), 1);

    // And back through the same tables.
    XMeshRenderer read = XMeshRenderer::Deserialize("0:1:0^2^1^1^4^3^2^1^1", *data);
    // The tables hand back the very objects that were added, so the references compare equal slot
    // by slot.
    EXPECT_EQ(read.materials, (std::vector<MaterialRef>{matA, matB, matA}));
    EXPECT_EQ(read.castShadows, ShadowCastingMode::TwoSided);
    EXPECT_TRUE(read.ReceiveShadows);
    EXPECT_TRUE(read.ContributeGlobalIllumination);
    EXPECT_EQ(read.lightProbes, LightProbeUsage::CustomProvided);
    EXPECT_EQ(read.reflectionProbes, ReflectionProbeUsage::Simple);
    EXPECT_EQ(read.motionVectors, MotionVectorGenerationMode::ForceNoMotion);
    EXPECT_TRUE(read.dynamicOcclusion);
    EXPECT_TRUE(read.isEnabled);

    // Piece 3 is the physics material and piece 4 the mesh. Index 1 finds the second rubber entry
    // made above, and index 0 finds the cube.
    XMeshCollider mc = XMeshCollider::Deserialize("1^1^30^1^0^1", *data);
    EXPECT_TRUE(mc.convex);
    EXPECT_TRUE(mc.isTrigger);
    EXPECT_EQ(mc.cookingOptions, 0);  // piece 2 is never read
    EXPECT_EQ(mc.material, rubber);
    EXPECT_EQ(mc.mesh, cube);
    EXPECT_TRUE(mc.isEnabled);
    // The "x" in piece 2 does no harm, since that piece is skipped. A collider accepts -1 for its
    // mesh as well as for its material; a mesh filter rejects -1, as the failure cases below show.
    XMeshCollider bare = XMeshCollider::Deserialize("0^0^x^-1^-1^0", *data);
    EXPECT_EQ(bare.mesh, nullptr);
    EXPECT_EQ(bare.material, nullptr);
    EXPECT_EQ(XMeshFilter::Deserialize("0", *data).mesh, cube);
}

TEST_F(XRecordsTest, GameplayRecords) {
    // The pieces follow the member order: XMass, XForcePercentages, then XdisableCollider as 0 or
    // 1.
    XBreakableObjects defaults{30, 70, false};
    EXPECT_EQ(defaults.SerializedString(), "30^70^0");
    XBreakableObjects soft{12.5f, 62.5f, true};
    EXPECT_EQ(soft.SerializedString(), "12.5^62.5^1");
    XBreakableObjects read = XBreakableObjects::Deserialize("12.5^62.5^1");
    EXPECT_EQ(read.XMass, 12.5f);
    EXPECT_EQ(read.XForcePercentages, 62.5f);
    EXPECT_TRUE(read.XdisableCollider);

    XMeshBlinker blinker{Color(1, 0, 0, 1), 0.2f, 3};
    EXPECT_EQ(blinker.SerializedString(), "1:0:0:1^0.2^3");
    // Colour parts are not clamped to 0..1 and a negative blink count is kept, so both must
    // survive reading unchanged.
    XMeshBlinker wide = XMeshBlinker::Deserialize("255:150:150:1^0.3^-2");
    EXPECT_EQ(wide.blinkColor, Color(255, 150, 150, 1));
    EXPECT_EQ(wide.delay, 0.3f);
    EXPECT_EQ(wide.totalBlinks, -2);
}

TEST_F(XRecordsTest, ParseFailuresNameTheBlockAndField) {
    // One mesh and one material are added and the physics table stays empty. The messages depend
    // on these sizes: physics index 0 is already out of range, and so is mesh index 5 in a table
    // of one.
    data->meshesData.Add(cube);
    data->materialsData.Add(matA);
    struct Case {
        const char* tag;
        const char* text;
        std::vector<std::string> expected;  // substrings of the message
    };
    // Pieces and slots in the messages count from zero. "-1^@0^@0" has pieces 0 to 2, so the
    // missing scale is piece 3; in "0:3" the bad index 3 sits in slot 1. An empty text still
    // counts as one piece, so it fails as a bad integer and not as a missing piece.
    const Case cases[] = {
        {"tr", "-1^@0^@0", {"block \"tr\"", "field \"localScale\"", "piece 3", "has 3 pieces"}},
        {"tr", "-1^1:2^@0^@1", {"field \"position\"", "\"1:2\""}},
        {"bc", "1^0^-1^@0", {"block \"bc\"", "field \"size\""}},
        {"bc",
         "1^0^0^@0^@1",
         {"field \"material\"", "index 0", "physics materials table (0 entries)"}},
        {"bc", "1^0^x^@0^@1", {"field \"material\"", "\"x\""}},
        {"mc",
         "0^0^0^-1^5^1",
         {"block \"mc\"", "field \"mesh\"", "index 5", "meshes table (1 entries)"}},
        {"mc", "0^0^0^-1", {"field \"mesh\"", "piece 4", "4 pieces"}},
        {"mf", "-1", {"block \"mf\"", "field \"mesh\"", "index -1"}},
        {"mf", "", {"field \"mesh\"", "expected an integer"}},
        {"mr", "^1^1^0^1^1^1^1^1", {"block \"mr\"", "field \"materials\"", "empty"}},
        {"mr", "0:3^1^1^0^1^1^1^1^1", {"field \"materials\"", "slot 1", "index 3"}},
        {"mr", "0^1^1^0^1^1^1^1", {"field \"isEnabled\"", "piece 8"}},
        {"mr", "0^on^1^0^1^1^1^1^1", {"field \"castShadows\"", "\"on\""}},
        {"bo", "30^seventy^0", {"block \"bo\"", "field \"XForcePercentages\""}},
        {"mb", "1:0:0^0.2^3", {"block \"mb\"", "field \"blinkColor\"", "3 pieces"}},
        {"mb", "1:0:0:1^0.2^3.5", {"field \"totalBlinks\"", "\"3.5\""}},
        {"go", "id^name^#U^0^1", {"block \"go\"", "field \"isStatic\"", "piece 5"}},
        {"go", "id^name^#U^L^1^1", {"field \"layer\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.text);
        std::string tag = c.tag;
        // The tag picks the one parser to run, so a row whose tag has no branch here would raise
        // nothing and fail the check below.
        std::string message = ErrorOf([&] {
            if (tag == "tr") XTransform::Deserialize(c.text);
            if (tag == "bc") XBoxCollider::Deserialize(c.text, *data);
            if (tag == "mc") XMeshCollider::Deserialize(c.text, *data);
            if (tag == "mf") XMeshFilter::Deserialize(c.text, *data);
            if (tag == "mr") XMeshRenderer::Deserialize(c.text, *data);
            if (tag == "bo") XBreakableObjects::Deserialize(c.text);
            if (tag == "mb") XMeshBlinker::Deserialize(c.text);
            if (tag == "go") {
                XEntity x;
                XEntity::Deserialize(c.text, x);
            }
        });
        ASSERT_FALSE(message.empty());
        // Matching fragments leaves the rest of the wording free to change, as long as block,
        // field and cause stay in the message.
        for (const std::string& part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

// The record reader's own number path gives the library reader's float, bit for bit, for the
// texts the writer makes and for the edges of that path.
TEST(XRecordNumbersTest, ReadAsTheLibraryReadsThem) {
    // If from_chars cannot parse the text, v keeps its starting 0.
    auto library = [](std::string_view text) {
        float v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    // Comparing bits tells -0 from 0, which == would treat as equal.
    auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    // These rows try signs, missing digits on either side of the point, leading zeros, exponents
    // and more digits than a float holds. 16777217 lies halfway between two floats and must round
    // to the even one, 16777216.
    std::vector<std::string> texts = {
        "0",         "-0",        ".5",           "-.5",           "5.",
        "16777216",  "16777217",  "16777218",     "0.1",           "-900.25",
        "1.0000001", "123456789", "3.4028235",    ".0000000001",   "99999.999",
        "12.346",    "1E-05",     "1.234568E+07", "0000000000012", "1.5e3"};
    // The fixed seed starts the generator in the same state on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> wide(-20000, 20000);
    for (int i = 0; i < 20000; ++i) {
        // The divisor runs through 1, 2, 4 up to 2048, which spreads the values over many
        // magnitudes: i = 13 divides by 2.
        float v = wide(random) / static_cast<float>(1 << (i % 12));
        // CompactNumber can return an empty text, which is no number to parse, so "0" takes its
        // place.
        texts.push_back(XCryExtents::CompactNumber(v).empty() ? "0"
                                                              : XCryExtents::CompactNumber(v));
        texts.push_back(XCryExtents::GeneralNumber(v));
    }
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        XRecordFields f(t, "bo");
        ASSERT_TRUE(same(f.Float(0, "x"), library(t)));
        // Checking z, the last part, makes the vector path read past two colons before the number
        // under test.
        std::string vector = t + ":" + t + ":" + t;
        XRecordFields v(vector, "tr");
        ASSERT_TRUE(same(v.Vector(0, "x").z, library(t)));
    }
}

// The index counts from zero. An empty piece between two separators is a valid result, whereas a
// negative index or one past the last piece throws XCryError.
TEST_F(XRecordsTest, GetStrReturnsOnePieceOrFails) {
    EXPECT_EQ(XTransform::GetStr("-1^@0^@0^@1", 0), "-1");
    EXPECT_EQ(XBoxCollider::GetStr("1^0^-1^@0^@1", 4), "@1");
    EXPECT_EQ(XMeshFilter::GetStr("3", 0), "3");
    EXPECT_EQ(XEntity::GetStr("a^^c", 1), "");
    EXPECT_THROW(XMeshRenderer::GetStr("0^1", 2), XCryError);
    EXPECT_THROW(XMeshBlinker::GetStr("x", -1), XCryError);
}

// The overloads without a table argument must write to and read from the same asset, or index 0
// would not lead back to the cube.
TEST_F(XRecordsTest, RecordsWithoutTablesUseThePackagedDataAsset) {
    XMeshFilter filter{cube};
    EXPECT_EQ(filter.SerializedString(), "0");
    EXPECT_EQ(data->meshesData.GetMesh(0), cube);  // the data asset put in place by the fixture
    EXPECT_EQ(XMeshFilter::Deserialize("0").mesh, cube);
}

}  // namespace
}  // namespace sd::testing

// Shared asset tables, the level text and the data asset's JSON form.
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

#include "xcry/XCryData.h"
#include "xcry/XCryFixture.h"
#include "xcry/XCryReturns.h"

namespace sd::testing {
namespace {

using XCryDataTest = XCryTest;

// Entries are appended as they come, so duplicates and null each take an index of their own, and a
// lookup returns the first entry holding the same pointer, or -1 when there is none. LastIndex is
// the count minus one, so -1 means an empty table.
TEST_F(XCryDataTest, TablesCountAndFindByIdentity) {
    MaterialsData materials;
    EXPECT_EQ(materials.LastIndex(), -1);
    EXPECT_EQ(materials.GetIndex(matA), -1);
    EXPECT_EQ(materials.GetIndex(nullptr), -1);
    materials.Add(matA);
    EXPECT_EQ(materials.LastIndex(), 0);
    materials.Add(matB);
    materials.Add(matA);
    materials.Add(nullptr);
    EXPECT_EQ(materials.GetIndex(matA), 0);
    EXPECT_EQ(materials.GetIndex(matB), 1);
    // The table is now matA, matB, matA, null, so null is found at 3 and matA still at 0 rather
    // than 2. Index 3 is the last valid one, which is why 4 throws below.
    EXPECT_EQ(materials.GetIndex(nullptr), 3);
    EXPECT_EQ(materials.GetIndex(Material::Create("A")), -1);  // same content, other object
    EXPECT_EQ(materials.GetMaterial(2), matA);
    EXPECT_THROW(materials.GetMaterial(4), XCryError);
    EXPECT_THROW(materials.GetMaterial(-1), XCryError);

    PhysicsMaterialsData physics;
    physics.Add(rubber);
    physics.Add(rubber);
    EXPECT_EQ(physics.LastIndex(), 1);

    data->meshesData.Add(cube);
    data->materialsData.Add(matA);
    data->physicsMaterialsData.Add(rubber);
    data->texturesData.textures.push_back(nullptr);
    data->ClearAllData();
    EXPECT_EQ(data->meshesData.LastIndex(), -1);
    EXPECT_EQ(data->materialsData.LastIndex(), -1);
    EXPECT_EQ(data->physicsMaterialsData.LastIndex(), -1);
    EXPECT_TRUE(data->texturesData.textures.empty());
}

TEST_F(XCryDataTest, LevelLinesSplitAtLineFeedsOnly) {
    SetLevels("L0\nL1\nL2");
    EXPECT_EQ(data->mainData.GetData(1), "L1");
    EXPECT_EQ(data->mainData.GetData(2), "L2");
    EXPECT_THROW(data->mainData.GetData(3), XCryError);
    EXPECT_THROW(data->mainData.GetData(-1), XCryError);
    // The carriage return stays with its line, and the closing line feed starts one more, empty
    // piece: "L0\r", "L1" and "".
    SetLevels("L0\r\nL1\n");
    EXPECT_EQ(data->mainData.GetData(0), "L0\r");
    EXPECT_EQ(data->mainData.GetData(2), "");  // the piece after a final line feed
    // Add leaves the level text alone, so DTA still returns exactly what SetLevels stored.
    data->mainData.Add("ignored");
    EXPECT_EQ(data->mainData.DTA(), "L0\r\nL1\n");
}

TEST_F(XCryDataTest, PackagedDataAssetIsOneObjectAndMissingResourcesFail) {
    EXPECT_EQ(XCryReturns::Data(), XCryReturns::Data());
    EXPECT_EQ(XCryReturns::Data(), data);
    // Reset drops the table object the fixture put in memory, so the next lookup has to go to the
    // assets folder, here one that does not exist.
    Resources::Reset();
    Resources::SetAssetsDir(::testing::TempDir() + "/no-assets-here");
    EXPECT_THROW(XCryReturns::Data(), ResourceError);
    EXPECT_THROW(MainData().DTA(), ResourceError);
    // The assets folder is static state, so the real one is put back for tests that run later in
    // the same process.
    Resources::SetAssetsDir(SD_ASSETS_DIR);
}

TEST_F(XCryDataTest, JsonHoldsAssetIdsWithNullForEmptyEntries) {
    auto doc = nlohmann::json::parse(R"({"materials": ["mat/cone_orange", null, "mat/cone_orange"],
        "meshes": ["mesh/cube"], "physicsMaterials": ["phys/rubber", "phys/rubber"], "textures": ["tex/checker"]})");
    auto loaded = XCryData::FromJson(doc, "XCryData");
    ASSERT_EQ(loaded->materialsData.materials.size(), 3u);
    EXPECT_EQ(loaded->materialsData.GetMaterial(0), AssetDatabase::GetMaterial("mat/cone_orange"));
    EXPECT_EQ(loaded->materialsData.GetMaterial(1), nullptr);
    EXPECT_EQ(loaded->materialsData.GetIndex(loaded->materialsData.GetMaterial(2)),
              0);  // same id, same object
    EXPECT_EQ(loaded->meshesData.GetMesh(0), AssetDatabase::GetMesh("mesh/cube"));
    EXPECT_EQ(loaded->physicsMaterialsData.LastIndex(), 1);
    // The ids, the null and the repeats survive the round trip, so the written document equals the
    // one read.
    EXPECT_EQ(loaded->ToJson(), doc);

    data->meshesData.Add(cube);  // made in code: it has no id to be saved under
    EXPECT_THROW(data->ToJson(), XCryError);

    struct Case {
        const char* json;
        const char* expected;
    };
    const Case bad[] = {
        {R"({"meshes": ["mesh/nope"]})", "meshes entry 0"},
        {R"({"materials": [3]})", "materials entry 0 must be an asset id"},
        {R"({"meshes": "mesh/cube"})", "must be a list"},
        {R"({"mesh": []})", "unknown key \"mesh\""},
        {R"([])", "must be a JSON object"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.json);
        // ErrorOf returns an empty string when nothing is thrown, so a document that is accepted
        // by mistake fails the search below.
        std::string message =
            ErrorOf([&] { XCryData::FromJson(nlohmann::json::parse(c.json), "XCryData"); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// As the game reads the tables, a mesh whose file is gone breaks only its own entry: other
// entries load, using it names the file, and the tables refuse to be written with the entry
// empty. The tools read them strictly, as before.
TEST_F(XCryDataTest, TheGameKeepsAMeshThatCannotLoadAsABrokenEntry) {
    // The id stays known while its file is redirected to a path that does not exist, so the
    // failure comes from loading and not from an unknown id.
    Resources::Redirect("meshes/levels/00_road", ::testing::TempDir() + "/gone.json");
    const auto doc = nlohmann::json::parse(R"({"meshes": ["mesh/cube", "mesh/level_00_road"]})");
    EXPECT_NE(ErrorOf([&] { XCryData::FromJson(doc, "XCryData"); }).find("gone.json"),
              std::string::npos);

    XCryData::SetBrokenMeshesFailTheirLevels(true);
    LogCapture log;
    std::shared_ptr<XCryData> loaded;
    EXPECT_NO_THROW(loaded = XCryData::FromJson(doc, "XCryData"));
    // The switch is static, so it is set back before the first ASSERT, which could leave the test
    // early. EXPECT_NO_THROW carries on after a failure, so this line is still reached.
    XCryData::SetBrokenMeshesFailTheirLevels(false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->meshesData.GetMesh(0), AssetDatabase::GetMesh("mesh/cube"));
    const std::string message = ErrorOf([&] { loaded->meshesData.GetMesh(1); });
    EXPECT_NE(message.find("meshes entry 1"), std::string::npos) << message;
    EXPECT_NE(message.find("gone.json"), std::string::npos) << message;
    // Counted after GetMesh(1) has thrown: loading warns once, and using the broken entry adds no
    // second warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("gone.json", LogLevel::Warning));
    EXPECT_NE(ErrorOf([&] { loaded->ToJson(); }).find("cannot be saved"), std::string::npos);
}

}  // namespace
}  // namespace sd::testing

// Packaged resources by name, the asset database and the animator it feeds.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/PngCodec.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/PackagedImages.h"
#include "platform/resources/Resources.h"

#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

namespace fs = std::filesystem;

// A throw-away assets folder; everything is put back afterwards.
class ResourcesTest : public ::testing::Test {
protected:
    // Resources and AssetDatabase keep static state shared by the whole test program, so each test
    // starts by clearing both and only then points them at its own folder.
    ResourcesTest() {
        // The process id and the test's name together keep the folders of test programs running
        // side by side apart.
        dir = fs::path(::testing::TempDir()) /
              ("resources-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so anything an earlier run left under the same name
        // is cleared before the folder is made.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Resources::Reset();
        AssetDatabase::Reset();
        Resources::SetAssetsDir(dir);
    }
    // The packaged folder is set again before the temporary one is deleted, so the static state
    // never names a folder that is gone.
    ~ResourcesTest() override {
        Resources::Reset();
        AssetDatabase::Reset();
        Resources::SetAssetsDir(SD_ASSETS_DIR);
        fs::remove_all(dir);
    }
    // Makes the missing parent folders, then replaces the whole file. Binary mode keeps the bytes
    // exact, which the PNG data written through here needs. The stream is a temporary that closes
    // at the end of its statement, so the file is complete when the next line of a test reads it.
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative, std::ios::binary) << text;
    }
    fs::path dir;
};

// A minimal data asset for Resources::Load, which builds it through FromJson. The static count
// shows whether a load made a new object or handed back the one it had.
struct Counter {
    int value = 0;
    static inline int made = 0;
    // A missing "value" makes at() throw instead of leaving a default of 0, though the count has
    // gone up by then.
    static std::shared_ptr<Counter> FromJson(const nlohmann::json& doc, const std::string&) {
        ++made;
        auto c = std::make_shared<Counter>();
        c->value = doc.at("value").get<int>();
        return c;
    }
};

TEST_F(ResourcesTest, NamesFindFilesAndStayInsideTheAssetsFolder) {
    Write("levels/dta.txt", "L0\nL1");
    Write("Audio/ButtonTap.wav", "RIFF");
    // The two twins differ in folder and extension but share a base name, so the bare name "twin"
    // has no single answer.
    Write("a/twin.json", "{}");
    Write("b/twin.txt", "");
    EXPECT_EQ(Resources::LoadText("dta"), "L0\nL1");  // bare name, any folder
    EXPECT_EQ(Resources::LoadText("levels/dta"), "L0\nL1");
    EXPECT_EQ(Resources::FindPath("Audio/ButtonTap"), dir / "Audio/ButtonTap.wav");
    // A name may also carry its extension; the lookup must not insist on adding one.
    EXPECT_EQ(Resources::FindPath("levels/dta.txt"), dir / "levels/dta.txt");
    EXPECT_FALSE(Resources::Exists("nothing"));

    struct Case {
        const char* name;
        const char* expected;
    };
    // Each text is a fragment looked for in the error message. "levels/../../x" starts in a folder
    // that exists and climbs out afterwards, so checking only the start of a name would not catch
    // it.
    const Case bad[] = {
        {"twin", "ambiguous"},
        {"nothing", "missing resource"},
        {"../etc/passwd", "bad resource name"},
        {"/etc/passwd", "bad resource name"},
        {"levels/../../x", "bad resource name"},
        {"", "bad resource name"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        try {
            Resources::FindPath(c.name);
            ADD_FAILURE() << "no error";
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Lookups in a folder keep its listing; a file added, removed or renamed since is seen.
TEST_F(ResourcesTest, NamesFollowFilesAddedAndRemovedAfterALookup) {
    Write("ui/One.png", "");
    EXPECT_EQ(Resources::FindPath("ui/One"), dir / "ui/One.png");
    // This failed lookup comes before the file exists on purpose: a miss that was remembered would
    // make the next lookup of ui/Two fail.
    EXPECT_FALSE(Resources::Exists("ui/Two"));
    Write("ui/Two.png", "");
    EXPECT_EQ(Resources::FindPath("ui/Two"), dir / "ui/Two.png") << "added";
    // Only the extension changes, so the same resource name must now lead to another path; a
    // listing kept from the first lookup would still give One.png.
    fs::rename(dir / "ui/One.png", dir / "ui/One.jpg");
    EXPECT_EQ(Resources::FindPath("ui/One"), dir / "ui/One.jpg") << "renamed";
    fs::remove(dir / "ui/Two.png");
    EXPECT_FALSE(Resources::Exists("ui/Two")) << "removed";
}

TEST_F(ResourcesTest, RedirectsAndTextsInMemoryWinOverFiles) {
    Write("dta.txt", "packaged");
    Write("elsewhere.txt", "redirected");
    Resources::SetText("dta", "memory");
    EXPECT_EQ(Resources::LoadText("dta"), "memory");
    // The text in memory is still set at this point, so the next check shows that the redirect is
    // preferred to it.
    Resources::Redirect("dta", dir / "elsewhere.txt");
    EXPECT_EQ(Resources::LoadText("dta"), "redirected");
    // Reset drops both the redirect and the text, which uncovers the file that was there all
    // along.
    Resources::Reset();
    EXPECT_EQ(Resources::LoadText("dta"), "packaged");
    // An unclosed object: the parse failure has to arrive as a ResourceError, the type the callers
    // catch.
    Write("broken.json", "{");
    EXPECT_THROW(Resources::LoadJson("broken"), ResourceError);
}

TEST_F(ResourcesTest, DataAssetsAreMadeOnceUntilUnloaded) {
    Write("Counter.json", R"({"value": 3})");
    // The count is static and outlives the test, so it is zeroed for runs that repeat the test in
    // one process.
    Counter::made = 0;
    auto a = Resources::Load<Counter>("Counter");
    EXPECT_EQ(a, Resources::Load<Counter>("Counter"));
    EXPECT_EQ(a->value, 3);
    EXPECT_EQ(Counter::made, 1);
    Resources::SetText("Counter", R"({"value": 4})");  // a new source forgets the loaded asset
    EXPECT_EQ(Resources::Load<Counter>("Counter")->value, 4);
    auto put = std::make_shared<Counter>();
    Resources::Put("Counter", put);
    EXPECT_EQ(Resources::Load<Counter>("Counter"), put);
    Resources::Unload("Counter");
    // The test still holds put, so a newly made object cannot have the same address and the
    // inequality really proves a new one.
    EXPECT_NE(Resources::Load<Counter>("Counter"), put);
}

TEST_F(ResourcesTest, AssetIdsGiveOneObjectEach) {
    // The catalogue has one entry or more of four kinds. It lists neither mesh/cube nor
    // tex/checker, yet both are asked for below, so those ids must resolve without an entry here.
    Write("AssetCatalog.json", R"({
      "materials": {"mat/cone_orange": {"name": "ConeOrange", "color": [1, 0.5, 0, 1], "texture": "tex/checker"}},
      "physicsMaterials": {"phys/rubber": {"dynamicFriction": 0.9, "bounciness": 0.4}},
      "meshes": {"mesh/tri": {"vertices": [[0,0,0],[0,1,0],[1,0,0]], "subMeshes": [[0,1,2]]},
                 "mesh/from_file": {"file": "meshes/quad"}},
      "animations": {"anim/swing": {"rotation": [[0, 0,0,0], [2, 0,0,90]], "loop": false}}})");
    Write("meshes/quad.json",
          R"({"vertices": [[0,0,0],[0,1,0],[1,1,0],[1,0,0]], "subMeshes": [[0,1,2],[0,2,3]]})");

    MeshRef cube = AssetDatabase::GetMesh("mesh/cube");
    EXPECT_EQ(cube, AssetDatabase::GetMesh("mesh/cube"));
    EXPECT_EQ(cube->vertices.size(), Mesh::CreateCube()->vertices.size());
    EXPECT_EQ(AssetDatabase::IdOf(cube.get()), "mesh/cube");
    // Ids go by object, not by content: a fresh cube with the same vertices has no id and gives an
    // empty string.
    EXPECT_EQ(AssetDatabase::IdOf(Mesh::CreateCube().get()), "");

    MaterialRef cone = AssetDatabase::GetMaterial("mat/cone_orange");
    EXPECT_EQ(cone->name, "ConeOrange");
    EXPECT_EQ(cone->color, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(cone->mainTexture, AssetDatabase::GetTexture("tex/checker"));
    auto rubber = AssetDatabase::GetPhysicsMaterial("phys/rubber");
    // The entry has no name, so the part of the id after the slash is used.
    EXPECT_EQ(rubber->name, "rubber");
    EXPECT_FLOAT_EQ(rubber->bounciness, 0.4f);
    EXPECT_EQ(AssetDatabase::GetMesh("mesh/tri")->TriangleCount(), 1);
    EXPECT_EQ(AssetDatabase::GetMesh("mesh/tri")->normals.size(), 3u);  // worked out when not given
    // The quad file lists two index lists, one triangle each, and each list becomes a sub-mesh of
    // its own.
    EXPECT_EQ(AssetDatabase::GetMesh("mesh/from_file")->SubMeshCount(), 2);
    EXPECT_FALSE(AssetDatabase::GetAnimation("anim/swing")->clip.loop);

    EXPECT_THROW(AssetDatabase::GetMesh("mesh/teapot"), ResourceError);
    EXPECT_THROW(AssetDatabase::GetMaterial("mesh/cube"), ResourceError);  // ids are per kind
    // An id that is already taken is refused, so a registration cannot replace an object that
    // others may hold.
    EXPECT_THROW(AssetDatabase::Register("mesh/cube", Mesh::CreateCube()), ResourceError);
    MeshRef mine = Mesh::CreateWedge();
    AssetDatabase::Register("mesh/mine", mine);
    EXPECT_EQ(AssetDatabase::GetMesh("mesh/mine"), mine);

    auto ids = AssetDatabase::AllIds();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_NE(std::find(ids.begin(), ids.end(),
                        std::make_pair(AssetKind::Mesh, std::string("mesh/mine"))),
              ids.end());
}

TEST_F(ResourcesTest, BadCatalogueEntriesNameTheAssetAndKey) {
    struct Case {
        const char* catalog;
        const char* id;
        const char* expected;
    };
    // Several cases sit on an edge. Index 5 is past the single vertex, and two indices do not make
    // a triangle. 1e999 is beyond the largest double, about 1.8e308. 4294967296 is 2^32, which
    // would turn into the valid index 0 if cut to 32 bits, so it must be rejected before any
    // narrowing. The unknown section fails although the material asked for has nothing to do with
    // it.
    const Case cases[] = {
        {R"({"materials": {"mat/x": {"colour": [1,1,1,1]}}})", "mat/x",
         "mat/x: unknown key \"colour\""},
        {R"({"materials": {"mat/x": {"color": [1,1,1]}}})", "mat/x",
         "color must be a list of 4 numbers"},
        {R"({"meshes": {"mesh/x": {"vertices": [[0,0,0]], "subMeshes": [[0,0,5]]}}})", "mesh/x",
         "sub-mesh 0"},
        {R"({"meshes": {"mesh/x": {"vertices": [[0,0,0]], "subMeshes": [[0,0]]}}})", "mesh/x",
         "sub-mesh 0"},
        {R"({"meshes": {"mesh/x": {"vertices": [[0,0,0]], "subMeshes": [[-1,0,0]]}}})", "mesh/x",
         "whole numbers"},
        {R"({"animations": {"anim/x": {"rotation": [[1,0,0,0],[0,0,0,0]]}}})", "anim/x",
         "time order"},
        {R"({"sounds": {}})", "mat/x", "unknown section \"sounds\""},
        {R"({"materials": {"mat/x": {"color": [1,1,1e999,1]}}})", "mat/x",
         "resource \"AssetCatalog\": number out of range"},
        {R"({"meshes": {"mesh/x": {"vertices": [[0,0,0]], "subMeshes": [[4294967296,0,0]]}}})",
         "mesh/x", "whole numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalog);
        // Every round rewrites the same AssetCatalog.json, so both caches are emptied first;
        // otherwise a case could be answered from the catalogue before it.
        AssetDatabase::Reset();
        Resources::Reset();
        Write("AssetCatalog.json", c.catalog);
        try {
            std::string id = c.id;
            // The prefix of the id picks the getter, so exactly one of the three runs and is
            // expected to throw before the failure below is reached.
            if (id.starts_with("mat/")) AssetDatabase::GetMaterial(id);
            if (id.starts_with("mesh/")) AssetDatabase::GetMesh(id);
            if (id.starts_with("anim/")) AssetDatabase::GetAnimation(id);
            ADD_FAILURE() << "no error";
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Pictures of a folder decoded ahead load as decoded on the spot; a broken one still fails
// at its load, and one rewritten after an unload is decoded afresh, not taken from ahead.
TEST_F(ResourcesTest, JsonReadAheadLoadsAsOnTheSpot) {
    Write("data/a.json", R"({"value": 1})");
    Write("data/b.json", R"({"value": )");  // cut short
    Write("data/c.json", R"({"value": 3})");
    // One of these is cut short and one does not exist, yet the call itself must not throw; each
    // error belongs to the later LoadJson of that name.
    Resources::PrefetchJson({"data/a", "data/b", "data/c", "data/missing"});
    Resources::SetText("data/c", R"({"value": 30})");  // set after the read ahead: it wins
    EXPECT_EQ(Resources::LoadJson("data/a").at("value"), 1);
    EXPECT_THROW(Resources::LoadJson("data/b"), ResourceError);
    EXPECT_EQ(Resources::LoadJson("data/c").at("value"), 30);
    EXPECT_THROW(Resources::LoadJson("data/missing"), ResourceError);
    // Read ahead once: a later change of the file is read again.
    Write("data/a.json", R"({"value": 2})");
    EXPECT_EQ(Resources::LoadJson("data/a").at("value"), 2);
}

TEST_F(ResourcesTest, PicturesDecodedAheadLoadAsOnTheSpot) {
    // The sizes are compared first and && stops there on a mismatch. This matters because
    // std::equal is given no end for the second range and would read past it if that were shorter.
    auto Same = [](const Texture& a, const Texture& b) {
        const auto pa = a.Pixels(), pb = b.Pixels();
        return a.Width() == b.Width() && a.Height() == b.Height() &&
               std::equal(pa.begin(), pa.end(), pb.begin(), [](Rgba8 x, Rgba8 y) {
                   return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
               });
    };
    std::vector<Texture> pictures;
    // Widths run from 3 to 8, so a picture handed out under the wrong name already fails on its
    // size. As i is below 3 + i, the pixel set is at column i of the upper row.
    for (int i = 0; i < 6; ++i) {
        Texture t(3 + i, 2);
        t.SetPixel(i % t.Width(), 1, Color{0.1f * static_cast<float>(i), 0.5f, 1, 1});
        const std::vector<uint8_t> png = EncodePng(t);
        // The string is built from a pair of iterators, so zero bytes inside the PNG are kept.
        Write("pics/" + std::to_string(i) + ".png", std::string(png.begin(), png.end()));
        pictures.push_back(std::move(t));
    }
    Write("pics/broken.png", "not a picture");
    PrefetchPackagedImages("pics");
    PrefetchPackagedImages("pics");  // asked twice: decoded once
    for (int i = 0; i < 6; ++i) {
        const auto loaded = LoadPackagedTexture("pics/" + std::to_string(i));
        EXPECT_TRUE(Same(*loaded, pictures[static_cast<size_t>(i)])) << i;
    }
    EXPECT_THROW(LoadPackagedTexture("pics/broken"), ResourceError);
    PrefetchPackagedImages("no-such-folder");

    // Here the pictures are decoded ahead but unloaded before use. The new file is 2x2 where the
    // old was 3x2, so a leftover decoded picture would fail on size alone.
    PrefetchPackagedImages("pics");
    UnloadPackagedImages();
    Texture changed(2, 2);
    changed.SetPixel(0, 0, Color::Red());
    const std::vector<uint8_t> png = EncodePng(changed);
    Write("pics/0.png", std::string(png.begin(), png.end()));
    EXPECT_TRUE(Same(*LoadPackagedTexture("pics/0"), changed));
    // The fixture's clean-up does not call this itself, so the test drops its pictures before its
    // folder goes.
    UnloadPackagedImages();
}

TEST_F(ResourcesTest, ThePackagedCatalogueLoadsWhole) {
    // The fixture has pointed the resources at an empty folder; this test needs the real one, and
    // the destructor still deletes only the temporary folder.
    Resources::SetAssetsDir(SD_ASSETS_DIR);
    for (const auto& [kind, id] : AssetDatabase::AllIds()) {
        SCOPED_TRACE(id);
        switch (kind) {
            case AssetKind::Mesh:
                EXPECT_GT(AssetDatabase::GetMesh(id)->TriangleCount(), 0);
                break;
            case AssetKind::Material:
                EXPECT_FALSE(AssetDatabase::GetMaterial(id)->name.empty());
                break;
            case AssetKind::PhysicsMaterial:
                EXPECT_NE(AssetDatabase::GetPhysicsMaterial(id), nullptr);
                break;
            case AssetKind::Texture:
                EXPECT_GT(AssetDatabase::GetTexture(id)->Width(), 0);
                break;
            case AssetKind::Animation:
                EXPECT_GT(AssetDatabase::GetAnimation(id)->clip.Length(), 0);
                break;
        }
    }
}

class AnimatorTest : public EngineTest {};

TEST_F(AnimatorTest, PlaysKeysInGameTimeAndLoops) {
    auto swing = AnimationController::Create("swing");
    // The turn reaches 90 degrees at 1 s and stays there, while the height climbs from 1 to 3 over
    // the full 2 s. At 0.5 s that gives 45 degrees and a height of 1 + 2 * 0.25 = 1.5.
    swing->clip.rotationKeys = {{0, {0, 0, 0}}, {1, {0, 0, 90}}, {2, {0, 0, 90}}};
    swing->clip.positionKeys = {{0, {0, 1, 0}}, {2, {0, 3, 0}}};
    Entity& barrier = MakeScene().CreateEntity("Barrier");
    Animator& animator = barrier.AddComponent<Animator>();
    animator.controller = swing;

    engine.StepFrame();  // the first frame starts the clip at time 0
    EXPECT_NEAR(barrier.GetTransform().LocalPosition().y, 1, 1e-4f);
    engine.SetFixedFrameTime(0.5f);
    engine.StepFrame();
    EXPECT_NEAR(
        Quaternion::Angle(barrier.GetTransform().LocalRotation(), Quaternion::Euler(0, 0, 45)), 0,
        0.1f);
    EXPECT_NEAR(barrier.GetTransform().LocalPosition().y, 1.5f, 1e-4f);
    // With the time scale at 0 a frame still runs but adds no game time, so playback stays at 0.5
    // s.
    engine.SetTimeScale(0);
    engine.StepFrame();  // halted
    EXPECT_NEAR(animator.PlaybackTime(), 0.5f, 1e-5f);
    engine.SetTimeScale(1);
    engine.StepFrames(4);  // 2.5 s: wraps to 0.5 s
    EXPECT_NEAR(barrier.GetTransform().LocalPosition().y, 1.5f, 1e-3f);

    // The clip is changed while it plays, and the animator must notice. Playback goes on from 0.5
    // s by four steps of 0.5 s to 2.5 s, past the 2 s end, and now stays at the last keys instead
    // of wrapping.
    swing->clip.loop = false;
    engine.StepFrames(4);  // past the end: holds the last pose
    EXPECT_NEAR(barrier.GetTransform().LocalPosition().y, 3, 1e-4f);
    EXPECT_NEAR(
        Quaternion::Angle(barrier.GetTransform().LocalRotation(), Quaternion::Euler(0, 0, 90)), 0,
        0.1f);
}

// Where the game's files are looked for when nothing sets the folder (a test program has
// nothing beside it, so $SD_ASSETS and the build folder decide; the installed tree's case is
// the dist_installed_game test).
TEST_F(ResourcesTest, AssetsFolderComesFromTheEnvironmentThenTheBuildFolder) {
    struct Case {
        const char* env;  // SD_ASSETS; null: unset
        bool useDir;      // SD_ASSETS names the test's folder
        const char* source;
    };
    const Case cases[] = {
        {nullptr, false, "build folder"},
        {"", false, "build folder"},                 // empty counts as unset
        {"/no/such/folder", false, "build folder"},  // not a folder: warned and passed over
        {nullptr, true, "SD_ASSETS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env ? c.env : (c.useDir ? "the test folder" : "unset"));
        if (c.useDir) {
            // The last argument of 1 makes setenv replace the value left by the case before.
            setenv("SD_ASSETS", dir.c_str(), 1);
        } else if (c.env) {
            setenv("SD_ASSETS", c.env, 1);
        } else {
            unsetenv("SD_ASSETS");
        }
        // The location is worked out directly, so the folder the fixture has set does not hide the
        // result.
        const Resources::AssetsLocation found = Resources::LocateAssets();
        EXPECT_EQ(found.source, c.source);
        EXPECT_EQ(found.dir, c.useDir ? dir : fs::path(SD_ASSETS_DIR));
    }
    // The environment belongs to the whole process; later tests must not inherit the path of a
    // folder the destructor is about to remove.
    unsetenv("SD_ASSETS");
}

}  // namespace
}  // namespace sd::testing

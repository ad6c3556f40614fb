// The xcry tool run in-process: author, dump, check, assets, usage and errors.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "xcry/XCryFixture.h"
#include "xcry/XCryTool.h"

namespace sd::testing {
namespace {

namespace fs = std::filesystem;

// Runs the command-line tool inside the test process, with a temporary folder for each test.
// Author writes a scene file and returns the arguments that turn it into a level text and asset
// tables; Run executes them; Levels then adds the same two paths to a dump or check so that it
// reads what was just authored. Tests judge a run by its exit code, the two captured streams and
// the files left in the folder. The asset and resource registries are static, so they are reset
// around each test and before each run.
class XCryToolTest : public ::testing::Test {
protected:
    XCryToolTest() {
        Log::SetStderrEnabled(false);
        Resources::Reset();
        AssetDatabase::Reset();
        // The process id and the test name together keep test processes that run side by side out
        // of each other's folders.
        dir = fs::path(::testing::TempDir()) /
              ("xcry-tool-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder of the same name may be left from an earlier process that had the same id and
        // did not finish, so it is emptied before use.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~XCryToolTest() override {
        Resources::Reset();
        AssetDatabase::Reset();
        fs::remove_all(dir);
        Log::SetStderrEnabled(true);
    }
    // Returns the tool's exit code. The arguments start with the command, without a program name.
    // Both streams are emptied first, so they hold the last run only, and a test must read or copy
    // them before it calls Run again.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        // Each run is a fresh program: no redirections or loaded assets carry over.
        Resources::Reset();
        AssetDatabase::Reset();
        return RunXCryTool(args, out, err);
    }
    // Binary mode keeps line feeds as they are on every platform, which matters because they
    // separate levels. The stream is a temporary, so the file is closed by the time the path is
    // returned.
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // A file that cannot be opened reads as an empty string, so a test that needs to know whether
    // a file exists asks fs::exists instead.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Building the arguments already writes scene.json, replacing the one from an earlier call.
    // The tables path must stay the last element: the test of joint saving swaps it through
    // args.back().
    std::vector<std::string> Author(const std::string& scene, int level, int seed = 1) {
        return {"author",  Write("scene.json", scene).string(),
                "--level", std::to_string(level),
                "--seed",  std::to_string(seed),
                "--dta",   (dir / "dta.txt").string(),
                "--data",  (dir / "data.json").string()};
    }
    // The paths go after the command's own arguments, so Levels({"dump", "2"}) becomes dump 2
    // --dta ... --data ... and reads the files that Author names.
    std::vector<std::string> Levels(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--dta", (dir / "dta.txt").string(), "--data", (dir / "data.json").string()});
        return args;
    }

    fs::path dir;
    std::ostringstream out, err;
};

const char* kScene = R"({"name": "Level", "static": true, "children": [
  {"name": "SpawnPoint", "position": [0, 0.5, 0], "rotation": [0, 90, 0]},
  {"name": "Road", "position": [0, 0, 50], "scale": [10, 0.2, 100], "components": [
    {"type": "BoxCollider", "material": "phys/rubber"}, {"type": "MeshFilter", "mesh": "mesh/cube"},
    {"type": "MeshRenderer", "materials": ["mat/cone_orange", null]}]},
  {"name": "Section", "components": [{"type": "XCombine"}], "children": [
    {"name": "Cone", "position": [2, 0.5, 20], "components": [{"type": "MeshFilter", "mesh": "mesh/cone"},
      {"type": "MeshRenderer", "materials": ["mat/cone_orange"]},
      {"type": "MeshRendererBlinker", "blinkColor": [1, 0, 0, 1], "delay": 0.2, "totalBlinks": 3},
      {"type": "BreakableObjects", "ForcePercentages": 62.5}]}]},
  {"name": "Finish", "position": [0, 1, 90], "components": [{"type": "BoxCollider", "isTrigger": true},
    {"type": "LevelComplete"}]}]})";

TEST_F(XCryToolTest, AuthorThenDumpAndCheck) {
    ASSERT_EQ(Run(Author(kScene, 2)), 0) << err.str();
    std::string dta = Read(dir / "dta.txt");
    EXPECT_EQ(dta.substr(0, 2), "\n\n");  // levels 0 and 1 are empty lines
    auto tables = nlohmann::json::parse(Read(dir / "data.json"));
    // Each asset is listed once, in order of first use: the cone's material was already added for
    // the road, so it gets no second entry. The road's empty slot takes an entry of its own, null
    // at index 1.
    EXPECT_EQ(tables["materials"], nlohmann::json::parse(R"(["mat/cone_orange", null])"));
    EXPECT_EQ(tables["meshes"], nlohmann::json::parse(R"(["mesh/cube", "mesh/cone"])"));
    EXPECT_EQ(tables["physicsMaterials"], nlohmann::json::parse(R"(["phys/rubber"])"));

    // The same scene and seed give the same files, byte for byte.
    std::string data = Read(dir / "data.json");
    // The first run found neither file, so both are deleted to give the second run the same
    // starting point.
    fs::remove(dir / "dta.txt");
    fs::remove(dir / "data.json");
    ASSERT_EQ(Run(Author(kScene, 2)), 0) << err.str();
    EXPECT_EQ(Read(dir / "dta.txt"), dta);
    EXPECT_EQ(Read(dir / "data.json"), data);

    ASSERT_EQ(Run(Levels({"dump", "2"})), 0) << err.str();
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["name"], "Level");
    // The scene gives the root no position, yet it comes back at y -0.45: the dump shows the level
    // as built, not a copy of the scene.
    EXPECT_EQ(lines[0]["position"], nlohmann::json::parse("[0, -0.45, 0]"));
    EXPECT_EQ(lines[1]["rotation"], nlohmann::json::parse("[0, 90, 0]"));
    EXPECT_EQ(lines[4]["path"], "Level/Section/Cone");
    // The builder adds components in its own order: renderer, filter, breakable, blinker.
    auto cone = lines[4]["components"];
    EXPECT_EQ(cone[1], nlohmann::json::parse(R"({"type": "MeshFilter", "mesh": "mesh/cone"})"));
    EXPECT_EQ(cone[2]["ForcePercentages"], 62.5);
    EXPECT_EQ(cone[3]["blinkColor"], nlohmann::json::parse("[1, 0, 0, 1]"));
    EXPECT_EQ(cone[3]["delay"], 0.2);  // shortest form of the float 0.2
    // Parsing hides how a number was spelled, so the raw output is searched too. The float widened
    // to a double would print as 0.2 followed by stray digits.
    EXPECT_NE(out.str().find(R"("delay":0.2,)"), std::string::npos);
    EXPECT_EQ(lines[2]["components"][1]["materials"],
              nlohmann::json::parse(R"(["mat/cone_orange", null])"));

    // With --combine the dump shows the level after its XCombine section was processed: the cone
    // is still listed but inactive, and Level/ConeOrange, which the scene does not contain, has
    // appeared with vertices of its own.
    ASSERT_EQ(Run(Levels({"dump", "--combine", "2"})), 0) << err.str();
    EXPECT_NE(
        out.str().find(
            R"("name":"Cone","path":"Level/Section/Cone","tag":"Untagged","layer":0,"active":false)"),
        std::string::npos);
    EXPECT_NE(out.str().find(R"("path":"Level/ConeOrange")"), std::string::npos);
    EXPECT_NE(out.str().find(R"("vertices":)"), std::string::npos);

    // Levels 0 and 1 are empty lines: bad, and the check says so per level.
    EXPECT_EQ(Run(Levels({"check"})), 1) << out.str() << err.str();
    EXPECT_NE(out.str().find("level 0: the level line has no entity blocks\n"), std::string::npos);
    EXPECT_NE(out.str().find("level 1: the level line has no entity blocks\n"), std::string::npos);
    // A level without problems gets no line of its own, so nothing may start with "level 2:". The
    // summary still counts it: three lines of text, of which 0 and 1 are bad, and any bad level
    // makes the exit code 1.
    EXPECT_EQ(out.str().find("level 2:"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("3 levels, 2 bad\n"), std::string::npos);
}

// A level nobody can play is bad; a bent route without waypoints only a warning.
TEST_F(XCryToolTest, CheckFailsWithoutSpawnOrFinishAndWarnsOfABendWithoutWaypoints) {
    ASSERT_EQ(Run(Author(R"({"name": "Bare"})", 0)), 0) << err.str();
    EXPECT_EQ(Run(Levels({"check"})), 1) << out.str() << err.str();
    EXPECT_NE(out.str().find("level 0: no active spawn point"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("level 0: no active LevelComplete"), std::string::npos);
    // Both problems are reported in one pass, but the level counts as bad only once.
    EXPECT_NE(out.str().find("1 level, 1 bad\n"), std::string::npos);

    // The finish round a corner: a wall stands across the straight way to it.
    const char* bent = R"({"name": "Bent", "static": true, "children": [
      {"name": "SpawnPoint", "position": [0, 0.5, 0]},
      {"name": "Corner", "position": [0, 0.5, 30], "scale": [20, 1, 1],
       "components": [{"type": "BoxCollider"}]},
      {"name": "Finish", "position": [20, 1, 60], "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "LevelComplete"}]}]})";
    fs::remove(dir / "dta.txt");
    fs::remove(dir / "data.json");
    // Taking the box as one unit wide before scaling, Corner covers x -10 to 10 and z 29.5 to
    // 30.5. The straight way runs from x 0, z 0 to x 20, z 60, so x is a third of z and it meets
    // the near face at about x 9.83, just inside the edge. Moving either end or the wall can
    // easily open the way and lose the warning.
    ASSERT_EQ(Run(Author(bent, 0)), 0) << err.str();
    // A warning alone leaves the exit code at 0, unlike the missing spawn point and finish above.
    EXPECT_EQ(Run(Levels({"check"})), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("level 0: warning: the straight way from the spawn point to the "
                             "finish is blocked by 'Corner'"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("1 level, 0 bad\n"), std::string::npos);
}

TEST_F(XCryToolTest, BadInputIsAnErrorThatNamesIt) {
    struct Case {
        std::string scene;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"name": "L", "colour": 1})", "L: unknown key \"colour\""},
        {R"({"name": "L", "children": [{"name": "C", "components": [{"type": "Spinner"}]}]})",
         "L/C, component 0 (Spinner): unknown component type \"Spinner\""},
        {R"({"name": "L", "components": [{"type": "BoxCollider", "sise": [1, 1, 1]}]})",
         "unknown key \"sise\""},
        {R"({"name": "L", "components": [{"type": "MeshFilter", "mesh": "mesh/teapot"}]})",
         "unknown mesh \"mesh/teapot\""},
        {R"({"name": "L", "position": [1, 2]})", "\"position\" must be a list of three numbers"},
        {R"({"name": "L",)", "not valid JSON"},
    };
    // A scene with bad content exits with 1, whereas wrong usage of the command line exits with 2.
    // The expected texts name the entity path, the component and the key, so that an author can
    // find the spot in a large scene.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Run(Author(c.scene, 0)), 1);
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(dir / "dta.txt"));  // nothing written
    }

    EXPECT_EQ(Run({"check", "--data", (dir / "missing.json").string()}), 1);
    EXPECT_NE(err.str().find("does not exist"), std::string::npos);
    // The folder exists, so a mere check for existence would let it through; it has to be refused
    // with a message of its own.
    EXPECT_EQ(Run({"check", "--dta", dir.string()}), 1);
    EXPECT_NE(err.str().find("level text " + dir.string() + " is a directory"), std::string::npos)
        << err.str();
    EXPECT_EQ(Run({"dump", "--dta", (dir / "missing.txt").string(), "0"}), 1);

    // A hand-written level with one entity whose "mf" block asks for mesh index 4, while the
    // tables hold a single mesh at index 0. The text is well formed, so the error only shows when
    // the index is looked up.
    Write("dta.txt", ":M@G#O:$gor^Root^#U^0^1^1go$$tr-1^@0^@0^@1tr$$mf4mf$");
    Write("data.json", R"({"meshes": ["mesh/cube"]})");
    EXPECT_EQ(Run(Levels({"dump", "0"})), 1);
    EXPECT_NE(err.str().find("level 0: entity block 0 (\"Root\"), block \"mf\", field \"mesh\""),
              std::string::npos)
        << err.str();
    // Nothing is printed for a level that fails to build, not even the entities before the
    // failure.
    EXPECT_EQ(out.str(), "");
    // The text has no line feed, so level 0 is its only line and 1 is already past the end.
    EXPECT_EQ(Run(Levels({"dump", "1"})), 1);
    EXPECT_NE(err.str().find("past the last line"), std::string::npos);
}

TEST_F(XCryToolTest, UsageAndHelp) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Help wins with exit code 0, also after a command name. The rest are usage errors with code
    // 2: an unknown or absent command, a level that is missing, negative or not a number, an
    // option the command does not take, an option without its value, and surplus arguments.
    const Case cases[] = {
        {{}, 2},
        {{"--help"}, 0},
        {{"dump", "--help"}, 0},
        {{"frobnicate"}, 2},
        {{"dump"}, 2},
        {{"dump", "x"}, 2},
        {{"dump", "-5"}, 2},
        {{"dump", "--level", "1"}, 2},
        {{"check", "extra"}, 2},
        {{"author", "scene.json"}, 2},
        {{"author", "scene.json", "--level", "-1"}, 2},
        {{"author", "scene.json", "--level", "1", "--seed"}, 2},
        {{"assets", "x"}, 2},
    };
    for (const Case& c : cases) {
        // The case without arguments has no args[0] to read, so it gets a label of its own.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + std::to_string(c.args.size()));
        EXPECT_EQ(Run(c.args), c.code);
        if (c.code == 0) {
            // Help is regular output and goes to out, while usage errors go to err and end by
            // pointing at --help.
            EXPECT_NE(out.str().find("Usage: xcry"), std::string::npos);
        } else {
            EXPECT_NE(err.str().find("(see xcry --help)\n"), std::string::npos) << err.str();
        }
    }
}

// The leading dash must not turn -5 into an unknown option: it is read as a number and refused for
// its value.
TEST_F(XCryToolTest, ANegativeLevelIsNamedAsSuch) {
    EXPECT_EQ(Run({"dump", "-5"}), 2);
    EXPECT_NE(err.str().find("the level index must be 0 or more, got -5"), std::string::npos)
        << err.str();
}

// Every field the records list is accepted, the ones the line does not take from the scene too;
// what the builder applies comes back in the dump under the same keys.
TEST_F(XCryToolTest, AuthorTakesEveryRecordFieldAndDumpShowsThemBack) {
    const char* scene =
        R"({"name": "Level", "GUID": "ignored1", "parentID": "ignored", "tag": "Road", "layer": 3,
      "active": true, "static": true, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [
        {"type": "BoxCollider", "isEnabled": false, "isTrigger": true, "material": "phys/rubber",
         "center": [0, 1, 0], "size": [3, 1, 2]},
        {"type": "MeshCollider", "convex": true, "isTrigger": false, "cookingOptions": 5, "material": null,
         "mesh": "mesh/cone", "isEnabled": true},
        {"type": "MeshRenderer", "materials": ["mat/cone_orange", null], "castShadows": 2, "ReceiveShadows": false,
         "ContributeGlobalIllumination": true, "lightProbes": 4, "reflectionProbes": 3, "motionVectors": 2,
         "dynamicOcclusion": false, "isEnabled": false},
        {"type": "MeshFilter", "mesh": "mesh/cube"},
        {"type": "BreakableObjects", "Mass": 12.5, "ForcePercentages": 40, "disableCollider": true},
        {"type": "MeshRendererBlinker", "blinkColor": [1, 0.5, 0, 1], "delay": 0.25, "totalBlinks": 7}]})";
    ASSERT_EQ(Run(Author(scene, 0)), 0) << err.str();
    std::string line = Read(dir / "dta.txt");
    // One search covers both fields, since "ignored1" contains "ignored".
    EXPECT_EQ(line.find("ignored"), std::string::npos) << line;  // a fresh identifier, no parent
    // The parent index -1 marks the root, and the transform follows as position, rotation and
    // scale. Tag "Road" and layer 3 are written as given, then the two flags as 1.
    EXPECT_NE(line.find("^Level^Road^3^1^1go$$tr-1^1:2:3^0:90:0^2:2:2tr$"), std::string::npos)
        << line;
    // Reads as convex 1, trigger 0, cooking options 5 and material -1, so a null physics material
    // is written as -1 and takes no entry in the tables.
    EXPECT_NE(line.find("$mc1^0^5^-1^"), std::string::npos) << line;  // cooking options are written
    // The slots 0:1 are table indices: the cone material is 0, and the null slot is entry 1,
    // unlike the collider's null material, which is -1. The other fields follow in the order of
    // the scene's keys, from castShadows 2 to isEnabled 0.
    EXPECT_NE(line.find("$mr0:1^2^0^0^4^3^2^0^0mr$"), std::string::npos) << line;  // GI always "0"

    ASSERT_EQ(Run(Levels({"dump", "0"})), 0) << err.str();
    // The scene is a single entity, so the dump is one line and parses as one document.
    nlohmann::json e = nlohmann::json::parse(out.str());
    EXPECT_EQ(e["tag"], "Road");
    EXPECT_EQ(e["layer"], 3);
    EXPECT_EQ(e["static"], true);
    EXPECT_EQ(e["scale"], nlohmann::json::parse("[2, 2, 2]"));
    const nlohmann::json& c = e["components"];
    EXPECT_EQ(c[0], nlohmann::json::parse(
                        R"({"type": "BoxCollider", "isEnabled": false, "isTrigger": true,
        "material": "phys/rubber", "center": [0, 1, 0], "size": [3, 1, 2]})"));
    EXPECT_EQ(c[1]["convex"], true);
    EXPECT_EQ(c[1]["mesh"], "mesh/cone");
    EXPECT_EQ(c[1]["cookingOptions"], 30);  // not applied: the new collider's own
    EXPECT_EQ(c[2]["materials"], nlohmann::json::parse(R"(["mat/cone_orange", null])"));
    EXPECT_EQ(c[2]["castShadows"], 2);
    EXPECT_EQ(c[2]["lightProbes"], 1);  // not applied
    EXPECT_EQ(c[2]["reflectionProbes"], 3);
    EXPECT_EQ(c[2]["motionVectors"], 2);
    EXPECT_EQ(c[2]["dynamicOcclusion"], false);
    EXPECT_EQ(c[2]["isEnabled"], false);
    EXPECT_FALSE(c[2].contains("ContributeGlobalIllumination"));
    // Index 3 is the mesh filter, so the breakable comes at 4 and the blinker at 5.
    EXPECT_EQ(
        c[4],
        nlohmann::json::parse(
            R"({"type": "BreakableObjects", "Mass": 12.5, "ForcePercentages": 40, "disableCollider": true})"));
    EXPECT_EQ(
        c[5],
        nlohmann::json::parse(
            R"({"type": "MeshRendererBlinker", "blinkColor": [1, 0.5, 0, 1], "delay": 0.25, "totalBlinks": 7})"));
}

// What the game could not read back is refused, naming the entity, and nothing is saved.
TEST_F(XCryToolTest, AuthorRefusesWhatTheLevelTextCannotHold) {
    struct Case {
        std::string scene;
        const char* expected;
    };
    // Wraps the entity as the only child of "Level", which is why the expected paths start with
    // "Level/".
    auto child = [](const std::string& entity) {
        return R"({"name": "Level", "children": [)" + entity + "]}";
    };
    // The refused characters are the ones that give the level text its structure: a line feed ends
    // a level, :M@G#O: opens an entity, $ marks a block and ^ separates fields. Inside a name they
    // would cut the text in the wrong place when it is read. In these raw strings \n and \r are
    // JSON escapes and turn into real control characters on parsing. The "Barrier" in the
    // BarrierBlock_1 case is a grandchild, which does not count as a direct child.
    const Case cases[] = {
        {child(R"({"name": "Cone\n2"})"), "Level/Cone\n2: the name contains a line feed"},
        {child(R"({"name": "A^B"})"), "Level/A^B: the name contains \"^\""},
        {child(R"({"name": "A$trB"})"), "the name contains \"$\""},
        {child(R"({"name": "A:M@G#O:B"})"), "the name contains \":M@G#O:\""},
        {child(R"({"name": "T", "tag": "x^y"})"), "Level/T: the tag contains \"^\""},
        {child(R"({"name": "T", "tag": "two\rlines"})"), "the tag contains a carriage return"},
        {child(R"({"name": "R", "components": [{"type": "MeshRenderer", "materials": []}]})"),
         "Level/R, component 0 (MeshRenderer): a mesh renderer needs at least one material slot"},
        {child(R"({"name": "R", "components": [{"type": "MeshRenderer"}]})"),
         "needs at least one material slot"},
        {child(
             R"({"name": "BarrierBlock_1", "children": [{"name": "Post", "children": [{"name": "Barrier"}]}]})"),
         "Level/BarrierBlock_1: a barrier block needs a direct child named \"Barrier\""},
        {child(R"({"name": "B", "position": [1e39, 0, 0]})"), "out of range"},
        {child(R"({"name": "B", "layer": 4294967296})"), "out of range for a 32-bit whole number"},
    };
    // The last two cases are valid JSON numbers that do not fit their fields: 1e39 is above the
    // largest float, about 3.4e38, and 4294967296 is 2 to the power 32, which would become layer 0
    // if it were cut to 32 bits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Run(Author(c.scene, 0)), 1);
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(dir / "dta.txt"));
        EXPECT_FALSE(fs::exists(dir / "data.json"));
    }
    // A barrier block with its child is fine.
    EXPECT_EQ(
        Run(Author(child(R"({"name": "BarrierBlock_2", "children": [{"name": "Barrier"}]})"), 0)),
        0)
        << err.str();
}

// A chain of children far past the limit is an error naming the (shortened) path, not a crash;
// a chain at the limit is written and builds.
TEST_F(XCryToolTest, AuthorBoundsNesting) {
    // Builds the JSON by appending text in loops, so making a deep chain needs no recursion here.
    // Each entity opens a children list; the first closer ends the innermost one and the second
    // loop adds the remaining depth - 1. The depth must be at least 1 for the brackets to match.
    auto chain = [](int depth) {
        std::string json;
        for (int i = 0; i < depth; ++i)
            json += R"({"name": "E)" + std::to_string(i) + R"(", "children": [)";
        json += "]}";
        for (int i = 1; i < depth; ++i) json += "]}";
        return json;
    };
    EXPECT_EQ(Run(Author(chain(100000), 0)), 1);
    // The path holds the 10000 entities E0 to E9999: three at the front, 9993 left out and four at
    // the end. The error comes at the first level past the limit, 10001, not at the full depth of
    // 100000.
    EXPECT_NE(
        err.str().find(
            "E0/E1/E2/(9993 more)/E9996/E9997/E9998/E9999: its children would be nested 10001 "
            "entities deep; a level nests at most 10000"),
        std::string::npos)
        << err.str().substr(0, 500);
    EXPECT_FALSE(fs::exists(dir / "dta.txt"));

    // Each level of the chain holds one entity, so a chain at the limit reports as many entities
    // as its depth.
    ASSERT_EQ(Run(Author(chain(XCryManager::kMaxDepth), 0)), 0) << err.str().substr(0, 500);
    EXPECT_NE(out.str().find("10000 entities written"), std::string::npos) << out.str();
}

// The level text and the tables are saved together: a failing write of either leaves both as
// they were.
TEST_F(XCryToolTest, AuthorSavesTextAndTablesTogether) {
    ASSERT_EQ(Run(Author(kScene, 0)), 0) << err.str();
    const std::string dta = Read(dir / "dta.txt");
    const std::string tables = Read(dir / "data.json");

    // The tables cannot be written (their folder is a file): the text is not replaced either.
    Write("blocker", "a file where a folder should be");
    std::vector<std::string> args = Author(R"({"name": "Other"})", 0);
    // The last argument is the tables path. It now lies below a regular file, so neither the file
    // nor its folder can be created, while the text path remains writable.
    args.back() = (dir / "blocker" / "data.json").string();
    EXPECT_EQ(Run(args), 1);
    EXPECT_NE(err.str().find("nothing was saved"), std::string::npos) << err.str();
    EXPECT_EQ(Read(dir / "dta.txt"), dta);
    EXPECT_FALSE(fs::exists(dir / "dta.txt.tmp"));

    // The second file cannot be replaced (a folder stands in its place) after the first was:
    // the first is put back.
    fs::create_directories(dir / "folder");
    // Calls the save step directly, because the tool itself would not take a folder as a target.
    // The folder stands last, behind two files that can be replaced, and both are compared with
    // their earlier contents afterwards.
    EXPECT_THROW(
        SaveTogether(
            {{dir / "dta.txt", "new text"}, {dir / "data.json", "{}"}, {dir / "folder", "x"}}),
        std::runtime_error);
    EXPECT_EQ(Read(dir / "dta.txt"), dta);
    EXPECT_EQ(Read(dir / "data.json"), tables);
    // Neither a prepared new file nor a kept old one may stay behind after the failed save.
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.ends_with(".tmp") || name.ends_with(".old")) << name;
    }
    // The successful case mixes a file that gets replaced with one that does not exist yet.
    SaveTogether({{dir / "dta.txt", "new text"}, {dir / "fresh.json", "{}"}});
    EXPECT_EQ(Read(dir / "dta.txt"), "new text");
    EXPECT_EQ(Read(dir / "fresh.json"), "{}");
}

TEST_F(XCryToolTest, AssetsAreListedByKindThenId) {
    ASSERT_EQ(Run({"assets"}), 0);
    std::istringstream in(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Returns the position of a line, or lines.size() when it is absent, so a missing line on the
    // left of a comparison makes that comparison fail.
    auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_LT(at("mesh mesh/cube"), at("mesh mesh/wedge"));
    EXPECT_LT(at("mesh mesh/wedge"), at("material mat/cone_orange"));
    EXPECT_LT(at("material mat/cone_orange"), at("physics-material phys/rubber"));
    EXPECT_LT(at("physics-material phys/rubber"), at("texture tex/checker"));
    EXPECT_LT(at("texture tex/checker"), at("animation anim/barrier_1"));
    // A plain test of presence: an absent line would give lines.size() itself, which is not less.
    EXPECT_LT(at("animation anim/barrier_2"), static_cast<long>(lines.size()));
}

TEST_F(XCryToolTest, ShippedLevelsPass) {
    // No paths are passed, so the tool checks the levels it finds by default rather than files
    // from the test folder.
    EXPECT_EQ(Run({"check"}), 0) << out.str();
    // Searched for separately, because warnings do not change the exit code.
    EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("50 levels, 0 bad"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");               // no component of a built level failed in its callbacks
    for (const char* level : {"2", "3"}) {  // barriers; breakables and scenery
        EXPECT_EQ(Run({"dump", "--combine", level}), 0) << err.str();
        EXPECT_EQ(err.str(), "");
    }
}

}  // namespace
}  // namespace sd::testing

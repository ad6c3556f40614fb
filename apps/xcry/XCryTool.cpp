/*
 * Implements the four xcry commands on top of a headless engine. RunXCryTool wraps each command
 * body so that it runs under its own ToolLog; the body parses its options, points the level
 * resources at the chosen files, and only then reads or builds levels. Check and Dump build
 * existing lines through XCryManager, while Author turns a JSON scene into a line, proves that it
 * builds, and saves the level text and the data asset together. Builds share static state in
 * XCryManager, so an engine's lifetime and the clearing of that state have to be kept in step.
 */
#include "xcry/XCryTool.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/Resources.h"

#include "common/Cli.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "xcry/AuthorScene.h"
#include "xcry/LevelDump.h"
#include "xcry/XCryManager.h"
#include "xcry/XCryReturns.h"
#include "xcry/xCryLogic.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: {prog} COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  check [--dta FILE] [--data FILE]\n"
    "      build every level line headless; one line per bad level, exit 1 when any is bad\n"
    "  dump [--dta FILE] [--data FILE] [--combine] LEVEL\n"
    "      build level LEVEL headless and print one JSON object per created entity\n"
    "  author SCENE.json --level N [--dta FILE] [--data FILE] [--seed S]\n"
    "      write the authored scene as line N of the level text and save the updated tables\n"
    "  assets\n"
    "      every asset id of the asset database, one line \"KIND ID\"\n"
    "\n"
    "--dta and --data default to the packaged level text \"dta\" and data asset \"XCryData\".\n"
    "The authored scene format is described in docs/xcry-authored-scenes.md.\n"
    "Exit codes: 0 ok, 1 error, 2 bad usage.\n";

// LevelErrors and LevelWarnings both look these up; the error text in LevelErrors spells out the
// same names and has to change with them.
constexpr const char* kSpawnNames[] = {"SpawnPoint", "spawn point", "spawnpoint", "SPAWN POINT"};
constexpr const char* kBarrierAnimations[] = {"anim/barrier_1", "anim/barrier_2"};

using cli::UsageError;

// Options of all commands in one place. An empty optional means the option was not given, which
// lets Author insist on --level and choose its own defaults for the rest.
struct Options {
    std::optional<fs::path> dta;
    std::optional<fs::path> data;
    bool combine = false;
    std::optional<int> level;
    std::optional<uint32_t> seed;
    std::vector<std::string> positional;
};

template <class T>
T ParseNumber(const std::string& text, const char* what) {
    return cli::ParseWholeOrThrow<T>(text, what);
}

// `allowed` lists the options the command takes.
Options ParseOptions(const std::vector<std::string>& args,
                     std::initializer_list<cli::Option> allowed) {
    const cli::Arguments a = cli::Parse(args, allowed, true);
    Options o;
    if (auto v = a.Value("--dta")) o.dta = *v;
    if (auto v = a.Value("--data")) o.data = *v;
    if (auto v = a.Value("--level")) o.level = ParseNumber<int>(*v, "--level");
    if (auto v = a.Value("--seed")) o.seed = ParseNumber<uint32_t>(*v, "--seed");
    o.combine = a.Has("--combine");
    o.positional = a.Positional();
    return o;
}

// Points the level resources at the files given for check and dump; both must exist.
void RequireFile(const fs::path& path, const char* what) {
    // With an error code, status does not throw, so every outcome ends in one of the messages
    // below. It follows symbolic links, so a link to a regular file is accepted.
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::is_regular_file(status)) return;
    if (fs::is_directory(status))
        throw std::runtime_error(std::string(what) + " " + path.string() + " is a directory");
    if (!fs::exists(status))
        throw std::runtime_error(std::string(what) + " " + path.string() + " does not exist");
    throw std::runtime_error(std::string(what) + " " + path.string() + " is not a regular file");
}

// Has to run before anything reads the level text or the data asset: Check calls it ahead of
// LevelCount, Dump ahead of Generate. An option that was not given leaves its resource where it
// was.
void UseLevelFiles(const Options& o) {
    if (o.dta) {
        RequireFile(*o.dta, "level text");
        Resources::Redirect(MainData::kResourceName, *o.dta);
    }
    if (o.data) {
        RequireFile(*o.data, "data asset");
        Resources::Redirect(XCryData::kResourceName, *o.data);
    }
}

// An engine with a scene and a game manager holding the two barrier animations, as the level
// scene has them.
struct LevelScene {
    // Owns the scene and the entities built into it, so a LevelScene must outlive every use of
    // them. Check makes a new one for each level, which keeps one level's spawn point or finish
    // from being found while judging the next.
    Engine engine;
    LevelScene() {
        engine.CreateScene("Level");
        Entity& manager = engine.CreateEntity("GameManager");
        GameManager& gm = manager.AddComponent<GameManager>();
        for (const char* id : kBarrierAnimations)
            gm.anims.push_back(AssetDatabase::GetAnimation(id));
    }
};

// Levels are lines, counted as line feeds plus one: "a\nb" holds 2 levels, and "a\nb\n" holds 3,
// the last one empty. Author splits non-empty text the same way, so indexes agree between the
// commands.
int LevelCount() {
    std::string text = XCryReturns::Data()->mainData.DTA();
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

// What keeps a built level from being played: no spawn point, no finish.
std::vector<std::string> LevelErrors(Engine& engine) {
    std::vector<std::string> errors;
    bool spawn = false;
    for (const char* name : kSpawnNames) spawn = spawn || engine.FindEntity(name) != nullptr;
    if (!spawn)
        errors.push_back(
            "no active spawn point (SpawnPoint, spawn point, spawnpoint or SPAWN POINT)");
    if (!engine.FindFirst<LevelComplete>())
        errors.push_back("no active LevelComplete: the level cannot be finished");
    return errors;
}

// What a level can do without but likely should not: a route that bends with no waypoints,
// seen as something solid across the straight way from the spawn point to the finish.
std::vector<std::string> LevelWarnings(Engine& engine) {
    std::vector<std::string> warnings;
    // One waypoint is enough to skip the test, since the route is then no longer taken to be a
    // straight line.
    if (engine.FindEntity("Waypoint_0")) return warnings;
    Entity* spawn = nullptr;
    // There is no early exit, so if several of the names exist, the last one in kSpawnNames is
    // used.
    for (const char* name : kSpawnNames)
        if (Entity* e = engine.FindEntity(name)) spawn = e;
    LevelComplete* finish = engine.FindFirst<LevelComplete>();
    if (!spawn || !finish) return warnings;
    Vector3 to = finish->GetTransform().Position();
    // A box may sit away from its entity's origin, so the target is the box's centre, taken from
    // local to world space.
    if (auto* box = finish->GetEntity().GetComponent<BoxCollider>())
        to = finish->GetTransform().TransformPoint(box->center);
    const Vector3 from = spawn->GetTransform().Position();
    Vector3 way = to - from;
    way.y = 0;  // level, at the spawn point's height: the car drives, it does not fly
    // Spawn point and finish lie on top of each other when seen from above, which leaves no
    // direction to normalise. Otherwise, with a spawn point at (0, 1, 0) and a finish at (30, 5,
    // 40), the way is (30, 0, 40) and the ray runs 50 units at height 1.
    if (way.Magnitude() < 1e-3f) return warnings;
    PhysicsWorld& world = engine.Service<PhysicsWorld>();
    // Check steps no frame between building the level and casting this ray, so the physics world
    // is flushed by hand first.
    world.Flush();
    RaycastHit hit;
    if (world.Raycast(from, way.Normalized(), way.Magnitude(), &hit) && hit.collider) {
        warnings.push_back("the straight way from the spawn point to the finish is blocked by '" +
                           hit.collider->GetEntity().name +
                           "' and the level has no waypoints (Waypoint_0, Waypoint_1, ...): "
                           "a route that bends needs them");
    }
    return warnings;
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    Options o = ParseOptions(args, {{"--dta", 1}, {"--data", 1}});
    if (!o.positional.empty())
        throw UsageError("check takes no arguments, got \"" + o.positional[0] + "\"");
    UseLevelFiles(o);
    int count = LevelCount();
    int bad = 0;
    for (int level = 0; level < count; ++level) {
        LevelScene scene;
        // A level that fails to build is reported and counted, and the loop goes on, so one run
        // lists every bad level.
        try {
            XCryManager::Generate(level);
        } catch (const std::exception& e) {
            out << "level " << level << ": " << e.what() << "\n";
            ++bad;
            continue;
        }
        const std::vector<std::string> errors = LevelErrors(scene.engine);
        for (const std::string& e : errors) out << "level " << level << ": " << e << "\n";
        // Counts levels, not messages: a level lacking both spawn point and finish prints two
        // lines but adds 1. Warnings below never touch the count, so they do not change the exit
        // code.
        if (!errors.empty()) ++bad;
        for (const std::string& w : LevelWarnings(scene.engine))
            out << "level " << level << ": warning: " << w << "\n";
    }
    out << count << (count == 1 ? " level, " : " levels, ") << bad << " bad\n";
    return bad ? 1 : 0;
}

int Dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o = ParseOptions(args, {{"--dta", 1}, {"--data", 1}, {"--combine"}});
    if (o.positional.size() != 1) throw UsageError("dump takes one LEVEL");
    int level = ParseNumber<int>(o.positional[0], "LEVEL");
    // Only negative indexes are refused here; one past the last line is left to Generate, whose
    // exception is reported below with exit code 1.
    if (level < 0)
        throw UsageError("LEVEL: the level index must be 0 or more, got " + o.positional[0]);
    UseLevelFiles(o);
    // Declared before `created` so that the references are destroyed before the engine that owns
    // their entities.
    LevelScene scene;
    std::vector<Ref<Entity>> created;
    try {
        XCryManager::Generate(level, &created);
        if (o.combine) XCryManager::CombineLast();
    } catch (const std::exception& e) {
        err << "xcry dump: level " << level << ": " << e.what() << "\n";
        return 1;
    }
    // Remembers what the first loop printed, so the walk below adds only entities not yet listed
    // and none appears twice.
    std::set<const Entity*> listed;
    for (const Ref<Entity>& e : created) {
        if (!e) continue;
        out << EntityJson(*e, o.combine) << "\n";
        listed.insert(e.Get());
    }
    // Entities made by combining hang below the level's root.
    if (o.combine && XCryManager::lastObject) {
        XCryManager::lastObject->Walk(true, [&](Entity& e) {
            if (!listed.count(&e)) out << EntityJson(e, true) << "\n";
            return true;
        });
    }
    return 0;
}

// Where Author reads and saves a table when no path was given: the file the resource resolves to
// or, if there is none, a place in the assets folder where a new one can be created.
fs::path DefaultPath(const char* name, const char* fallback) {
    try {
        return Resources::FindPath(name);
    } catch (const ResourceError&) {
        return Resources::AssetsDir() / fallback;
    }
}

// The written line, built as a level scene builds it: what the game cannot read is not saved.
void CheckBuilds(const std::string& line, const XCryData& data) {
    LevelScene scene;
    // These are static and may still hold what an earlier build left, so they are emptied before
    // this line is built.
    XCryManager::xcmb.clear();
    XCryManager::lastObject = nullptr;
    try {
        XCryManager::BuildLine(line, data);
    } catch (const std::exception& e) {
        XCryManager::xcmb.clear();
        throw std::runtime_error(std::string("the written level line does not build: ") + e.what());
    }
    // The scene's engine is destroyed on return, so nothing static may go on pointing at its
    // entities.
    XCryManager::xcmb.clear();
    XCryManager::lastObject = nullptr;
}

// Nothing is written until SaveTogether at the end: a bad option, invalid JSON, a scene error or a
// line that does not build leaves both files untouched.
int Author(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    Options o = ParseOptions(args, {{"--dta", 1}, {"--data", 1}, {"--level", 1}, {"--seed", 1}});
    if (o.positional.size() != 1) throw UsageError("author takes one SCENE.json");
    if (!o.level) throw UsageError("author needs --level N");
    if (*o.level < 0) throw UsageError("--level must not be negative");
    constexpr int kMaxLevels = 100000;  // a typo must not write a huge file of empty lines
    // The largest index accepted is therefore 99999.
    if (*o.level >= kMaxLevels)
        throw UsageError("--level must be below " + std::to_string(kMaxLevels));

    fs::path scenePath = o.positional[0];
    fs::path dtaPath = o.dta ? *o.dta : DefaultPath(MainData::kResourceName, "levels/dta.txt");
    fs::path dataPath =
        o.data ? *o.data : DefaultPath(XCryData::kResourceName, "levels/XCryData.json");

    nlohmann::json scene;
    try {
        scene = nlohmann::json::parse(Resources::ReadFile(scenePath));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(scenePath.string() + " is not valid JSON: " + e.what());
    }
    // A missing level text counts as empty and a missing data asset as a new, empty one, so the
    // first authored level can create both files.
    std::string text = fs::exists(dtaPath) ? Resources::ReadFile(dtaPath) : std::string();
    if (fs::exists(dataPath)) {
        Resources::Redirect(XCryData::kResourceName, dataPath);
    } else {
        Resources::Put(XCryData::kResourceName, std::make_shared<XCryData>());
    }
    // Fetched only after the redirect or Put above, so that this is the table of the chosen file;
    // its text is saved below, after AuthorLevel has run.
    std::shared_ptr<XCryData> data = XCryReturns::Data();
    // Without --seed the generator starts from a fresh random_device value, so results that depend
    // on random numbers can differ between runs; a given seed makes it start the same way each
    // time.
    Random::Seed(o.seed ? *o.seed : std::random_device{}());

    AuthoredLevel level = AuthorLevel(scene, *data, scenePath.string());

    std::vector<std::string> lines;
    size_t start = 0;
    // Splits without losing anything: a final line feed yields an empty last line, so joining the
    // lines again restores the other levels exactly. Empty text gives no lines at all.
    while (!text.empty()) {
        size_t feed = text.find('\n', start);
        lines.push_back(
            text.substr(start, feed == std::string::npos ? std::string::npos : feed - start));
        if (feed == std::string::npos) break;
        start = feed + 1;
    }
    // Writing past the end fills the gap with empty lines. With "a\nb" and --level 4 the list
    // grows from 2 to 5 entries, and the joined text is "a\nb\n\n\n" followed by the new line. A
    // lower index replaces the line that was there.
    if (lines.size() <= static_cast<size_t>(*o.level))
        lines.resize(static_cast<size_t>(*o.level) + 1);
    lines[static_cast<size_t>(*o.level)] = level.line;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];

    SaveTogether({{dtaPath, joined}, {dataPath, data->ToText()}});
    out << "level " << *o.level << ": " << level.entities << " entities written to "
        << dtaPath.string() << "; tables saved to " << dataPath.string() << "\n";
    return 0;
}

int Assets(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    if (!args.empty()) throw UsageError("assets takes no arguments");
    for (const auto& [kind, id] : AssetDatabase::AllIds())
        out << AssetKindName(kind) << " " << id << "\n";
    return 0;
}

using CommandBody = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
constexpr std::pair<const char*, CommandBody> kCommands[] = {
    {"check", &Check}, {"dump", &Dump}, {"author", &Author}, {"assets", &Assets}};

// Error lines of the engine (callbacks that threw) go to stderr; the builder's information
// lines would bury the output.
class ToolLog {
public:
    // Saves the stderr setting before switching it off so that the destructor can restore it. The
    // sink keeps a reference to `err`, which must outlive this object.
    explicit ToolLog(std::ostream& err) : wasEnabled_(Log::StderrEnabled()) {
        Log::SetStderrEnabled(false);
        sink_ = Log::AddSink([&err](const LogLine& line) {
            if (line.level == LogLevel::Error) err << "xcry: error: " << line.text << "\n";
        });
    }
    ~ToolLog() {
        Log::RemoveSink(sink_);
        Log::SetStderrEnabled(wasEnabled_);
    }
    // A copy would remove the same sink a second time and restore the setting too early.
    ToolLog(const ToolLog&) = delete;
    ToolLog& operator=(const ToolLog&) = delete;

private:
    bool wasEnabled_;
    Log::SinkId sink_;
};

}  // namespace

AuthoredLevel AuthorLevel(const nlohmann::json& scene, XCryData& data, const std::string& source) {
    AuthoredLevel level;
    {
        // The inner block ends the authoring engine before CheckBuilds starts one of its own, so
        // the line is tested without the authored entities around. Only the line and the entity
        // count are carried out of it.
        Engine engine;
        Scene& authoring = engine.CreateScene("Authoring");
        Entity* root = nullptr;
        try {
            root = &BuildAuthoredScene(scene, authoring);
        } catch (const std::exception& e) {
            throw std::runtime_error(source + ": " + e.what());
        }
        xCryLogic& logic = root->AddComponent<xCryLogic>();
        // Must run before the next two lines, which read the encoded line and the entity list from
        // the same component.
        logic.GetData();
        level.line = logic.ENCData;
        level.entities = logic.xCryTools.size();
        // Cleared while the authoring engine still exists, so that the static does not point into
        // it afterwards.
        XCryManager::lastObject = nullptr;
    }
    try {
        CheckBuilds(level.line, data);
    } catch (const std::exception& e) {
        // A type of its own lets callers tell a line that cannot be read back from a mistake in
        // the scene, which is thrown above as a plain runtime_error. Both messages begin with
        // `source`.
        throw UnreadableLevel(source + ": " + e.what());
    }
    return level;
}

void SaveTogether(const std::vector<std::pair<fs::path, std::string>>& files) {
    // Appends to the whole file name, so "dta.txt" becomes "dta.txt.tmp" in the same folder.
    // Staying in that folder keeps the later renames and hard links within one file system.
    auto sibling = [](const fs::path& p, const char* suffix) {
        fs::path s = p;
        s += suffix;
        return s;
    };
    auto removeQuietly = [](const fs::path& p) {
        std::error_code ignored;
        fs::remove(p, ignored);
    };
    // 1. Every new text whole beside its file; a failure here changes nothing.
    std::vector<fs::path> temps;
    for (const auto& [path, text] : files) {
        fs::path temp = sibling(path, ".tmp");
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        bool ok = static_cast<bool>(f);
        if (ok) {
            // Recorded only once it is open, so the clean-up below removes just the files this
            // call has opened.
            temps.push_back(temp);
            f << text;
            // Buffered text may fail to reach the disk as late as the close, so the stream is
            // judged after it.
            f.close();
            ok = static_cast<bool>(f);
        }
        if (!ok) {
            for (const fs::path& t : temps) removeQuietly(t);
            throw std::runtime_error("cannot write " + temp.string() + "; nothing was saved");
        }
    }
    // 2. Each old file kept aside (a hard link, no copy), then the new ones renamed in; a failed
    //    rename puts the old files back, so the files stay in step.
    std::vector<fs::path> kept(files.size());
    // Runs parallel to `files`, as `kept` and `temps` do. True means that an old version is held
    // under the ".old" name and can be put back.
    std::vector<bool> existed(files.size());
    // `done` is how many files already carry their new text. With two files and a failure on the
    // second, rollBack(1) renames the first one's ".old" back over it or, if that file did not
    // exist before, deletes the new one. The second loop then clears the leftover temporary and
    // ".old" files; names already moved away are simply ignored.
    auto rollBack = [&](size_t done) {
        for (size_t k = 0; k < done; ++k) {
            std::error_code ignored;
            if (existed[k]) {
                fs::rename(kept[k], files[k].first, ignored);
            } else {
                fs::remove(files[k].first, ignored);
            }
        }
        for (size_t k = 0; k < files.size(); ++k) {
            removeQuietly(temps[k]);
            if (existed[k]) removeQuietly(kept[k]);
        }
    };
    for (size_t k = 0; k < files.size(); ++k) {
        std::error_code ec;
        existed[k] = fs::is_regular_file(files[k].first, ec);
        if (!existed[k]) continue;
        kept[k] = sibling(files[k].first, ".old");
        // A hard link cannot be created over an existing name, so an ".old" file left by an
        // interrupted run has to go first.
        removeQuietly(kept[k]);
        // The link is a second name for the same content, so the old text stays reachable after
        // the rename below takes over the first name.
        fs::create_hard_link(files[k].first, kept[k], ec);
        if (ec) {
            existed[k] = false;  // nothing to put back for this one
            for (size_t j = 0; j < k; ++j)
                if (existed[j]) removeQuietly(kept[j]);
            for (const fs::path& t : temps) removeQuietly(t);
            throw std::runtime_error("cannot keep " + files[k].first.string() +
                                     " aside: " + ec.message() + "; nothing was saved");
        }
    }
    // Starts only when every new text is complete and every old file has its second name, so from
    // here on a failure can be undone.
    for (size_t k = 0; k < files.size(); ++k) {
        std::error_code ec;
        fs::rename(temps[k], files[k].first, ec);
        if (ec) {
            rollBack(k);
            throw std::runtime_error("cannot replace " + files[k].first.string() + ": " +
                                     ec.message() + "; nothing was saved");
        }
    }
    // Reached only when all renames succeeded; dropping the ".old" names gives up the way back.
    for (size_t k = 0; k < files.size(); ++k)
        if (existed[k]) removeQuietly(kept[k]);
}

int RunXCryTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::string_view program) {
    std::vector<cli::Command> commands;
    for (const auto& [name, run] : kCommands) {
        // A copy: clang cannot capture a structured binding in a lambda.
        const CommandBody body = run;
        // The references to `out` and `err` stay valid because `commands` does not outlive this
        // call. The log is made per command run, so its stderr setting and sink are undone when
        // the body returns or throws.
        commands.push_back({name, [&out, &err, body](std::span<const std::string> words) {
                                ToolLog log(err);
                                return body({words.begin(), words.end()}, out, err);
                            }});
    }
    return cli::RunCommand(program, cli::WithProgram(kUsage, program), args, commands, out, err);
}

}  // namespace sd

/*
 * Runs the level generator's commands from a table of names and functions. RunLevelGenTool wraps
 * each function so that logging is off while it runs, then leaves the choice of command to
 * cli::RunCommand. A command parses its own options, does its work and reports progress on `out`;
 * those that produce files write them through WriteFile. Problems are thrown, except that Thumbs
 * counts levels it cannot build and carries on. Thumbs also differs in building its levels from
 * the level text with XCryManager, not from the generator.
 */
#include "levelgen/LevelGenTool.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/PngCodec.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/Resources.h"

#include "common/Cli.h"
#include "gameplay/GameManager.h"
#include "levelgen/LevelComposer.h"
#include "levelgen/LevelFiles.h"
#include "levelgen/LevelMeshes.h"
#include "levelgen/LevelPlan.h"
#include "levelgen/Thumbnail.h"
#include "xcry/XCryData.h"
#include "xcry/XCryManager.h"
#include "xcry/XCryReturns.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

// The level ranges and default folders are plain text here, while the commands use constants and
// paths of their own, so both have to change together.
constexpr const char* kUsage =
    "Usage: {prog} COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  scenes [--out DIR] [--level N]\n"
    "      write the scene of every level (0 to 49, or level N): 0 to 3 from their hand-made\n"
    "      scenes in assets/levels/authored, the rest generated as NN_generated.json; and\n"
    "      the meshes of their road and ground (levels/NN_road.json, levels/NN_ground.json);\n"
    "      default DIR: assets/levels/scenes for the scenes and assets/meshes for the meshes\n"
    "  meshes [--out DIR]\n"
    "      write the meshes the levels use (rock, roof, barrier arm); default DIR: assets/meshes\n"
    "  thumbs [--dta FILE] [--data FILE] [--out DIR] [--size PX]\n"
    "      build every level of the level text and draw it from above as DIR/NN.png\n"
    "      (default: the packaged level text, assets/levels/thumbs, 128 pixels)\n"
    "  plan\n"
    "      print the difficulty of every generated level, one line each\n"
    "  par [--out FILE]\n"
    "      write the par time of every level (0 to 49), for its star in level selection;\n"
    "      default FILE: assets/data/par.json\n"
    "\n"
    "The same repository gives the same files byte for byte.\n"
    "Exit codes: 0 ok, 1 error, 2 bad usage.\n";

using cli::UsageError;

// Shared by the commands. An empty value means the option was not given, which lets each command
// choose its own default.
struct Options {
    std::optional<fs::path> out, dta, data;
    std::optional<int> level, size;
};

// `allowed` lists the options the command takes; none takes other words.
Options ParseOptions(const std::vector<std::string>& args,
                     std::initializer_list<cli::Option> allowed) {
    const cli::Arguments a = cli::Parse(args, allowed);
    Options o;
    if (auto v = a.Value("--out")) o.out = *v;
    if (auto v = a.Value("--dta")) o.dta = *v;
    if (auto v = a.Value("--data")) o.data = *v;
    if (auto v = a.Value("--level")) o.level = cli::ParseWholeOrThrow<int>(*v, "--level");
    if (auto v = a.Value("--size")) o.size = cli::ParseWholeOrThrow<int>(*v, "--size");
    return o;
}

// Writes only when the bytes differ, so that an unchanged level keeps its file as it was.
void WriteFile(const fs::path& path, const std::string& text) {
    // The error code is not looked at: a bare file name has no parent folder to make, and if a
    // needed folder could not be made, opening the temporary file fails below and is reported
    // there.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (fs::exists(path) && Resources::ReadFile(path) == text) return;
    // The text goes to a neighbouring file first, such as par.json.tmp, and is then renamed over
    // the target. A write that fails halfway so leaves the old file whole, and the rename stays
    // within one folder.
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << text;
        // Closed before the test, because buffered bytes may fail to reach the disk only at this
        // point.
        f.close();
        if (!f) throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, path, ec);
    if (ec) throw std::runtime_error("cannot replace " + path.string() + ": " + ec.message());
}

std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// A level's scene of an earlier name (an authored scene replaced, or a generated level now
// authored) would be built in its place, or put the levels out of sequence: it goes.
void RemoveOtherScenes(const fs::path& dir, int level, const std::string& kept, std::ostream& out) {
    const std::string prefix = TwoDigits(level) + "_";
    // Collected first and removed afterwards, since deleting entries while a directory is being
    // listed may or may not affect the listing.
    std::vector<fs::path> stale;
    for (const fs::directory_entry& f : fs::directory_iterator(dir)) {
        const std::string name = f.path().filename().string();
        // With --out, scenes and surface meshes share one folder. The meshes carry the same
        // number, as in levels/07_road.json, but they lie in a subfolder that this listing does
        // not enter, so they are kept.
        if (f.is_regular_file() && name.starts_with(prefix) && name.ends_with(".json") &&
            name != kept)
            stale.push_back(f.path());
    }
    for (const fs::path& p : stale) {
        fs::remove(p);
        out << "level " << level << ": removed the stale scene " << p.string() << "\n";
    }
}

int Scenes(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    Options o = ParseOptions(args, {{"--out", 1}, {"--level", 1}});
    const fs::path dir = o.out ? *o.out : Resources::AssetsDir() / "levels" / "scenes";
    const fs::path meshDir = o.out ? *o.out : Resources::AssetsDir() / "meshes";
    int first = 0, last = kLastGeneratedLevel;
    if (o.level) {
        if (*o.level < 0 || *o.level > kLastGeneratedLevel)
            throw UsageError("--level must be 0 to " + std::to_string(kLastGeneratedLevel));
        first = last = *o.level;
    }
    for (int level = first; level <= last; ++level) {
        const LevelFiles files = MakeLevelFiles(level);
        const fs::path path = dir / files.sceneFileName;
        // The order matters: WriteFile creates the folder that RemoveOtherScenes lists, and an old
        // scene goes only once its replacement is in place.
        WriteFile(path, files.sceneText);
        RemoveOtherScenes(dir, level, files.sceneFileName, out);
        for (const MeshFile& m : files.meshes) WriteFile(meshDir / m.fileName, m.text);
        out << "level " << level << ": " << files.entities << " entities, " << files.meshes.size()
            << " surface meshes -> " << path.string() << "\n";
    }
    return 0;
}

int Meshes(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    Options o = ParseOptions(args, {{"--out", 1}});
    const fs::path dir = o.out ? *o.out : Resources::AssetsDir() / "meshes";
    for (const MeshFile& m : MakeLevelMeshes()) {
        WriteFile(dir / m.fileName, m.text);
        out << (dir / m.fileName).string() << "\n";
    }
    return 0;
}

// The level text holds one level per line, with newlines between them: two newlines mean three
// levels. An empty text still counts as one.
int LevelCount() {
    const std::string text = XCryReturns::Data()->mainData.DTA();
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

int Thumbs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o = ParseOptions(args, {{"--out", 1}, {"--dta", 1}, {"--data", 1}, {"--size", 1}});
    const fs::path dir = o.out ? *o.out : Resources::AssetsDir() / "levels" / "thumbs";
    const int size = o.size ? *o.size : 128;
    if (size < 16 || size > 1024) throw UsageError("--size must be 16 to 1024");
    // Both redirects have to be set before LevelCount loads the data, or the packaged level text
    // would be counted instead of the given one.
    if (o.dta) {
        if (!fs::is_regular_file(*o.dta))
            throw std::runtime_error("level text " + o.dta->string() + " does not exist");
        Resources::Redirect(MainData::kResourceName, *o.dta);
    }
    if (o.data) {
        if (!fs::is_regular_file(*o.data))
            throw std::runtime_error("data asset " + o.data->string() + " does not exist");
        Resources::Redirect(XCryData::kResourceName, *o.data);
    }
    const int count = LevelCount();
    int bad = 0;
    for (int level = 0; level < count; ++level) {
        // A new engine for each level keeps the entities of one out of the picture of the next.
        // `created` is declared after it and so is released first.
        Engine engine;
        engine.CreateScene("Level");
        GameManager& gm = engine.CreateEntity("GameManager").AddComponent<GameManager>();
        for (const char* id : {"anim/barrier_1", "anim/barrier_2"})
            gm.anims.push_back(AssetDatabase::GetAnimation(id));
        std::vector<Ref<Entity>> created;
        // A level that cannot be built is reported and skipped, so the others still get their
        // pictures, and the command returns 1 at the end. Only building is covered: a failure in
        // drawing or writing ends the whole command.
        try {
            XCryManager::Generate(level, &created);
        } catch (const std::exception& e) {
            err << "levelgen thumbs: level " << level << ": " << e.what() << "\n";
            ++bad;
            continue;
        }
        const fs::path path = dir / (TwoDigits(level) + ".png");
        const std::vector<uint8_t> png = EncodePng(DrawTopDown(created, size));
        WriteFile(path, std::string(png.begin(), png.end()));
        out << "level " << level << " -> " << path.string() << "\n";
    }
    return bad ? 1 : 0;
}

int Plan(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    if (!args.empty()) throw UsageError("plan takes no arguments");
    out << "level length_m width_m bends bend_deg radius_m gate_every_m gap_m crossing hills "
           "height_m kinds\n";
    // Authored levels are left out, as their scenes do not come from PlanFor.
    for (int level = kFirstGeneratedLevel; level <= kLastGeneratedLevel; ++level) {
        const LevelPlan p = PlanFor(level);
        // The values must keep the order of the header above. Kinds are joined by commas without
        // spaces so that they stay one column.
        out << std::fixed << std::setprecision(1) << level << " " << p.length << " " << p.roadWidth
            << " " << p.bends << " " << p.minBend << "-" << p.maxBend << " " << p.bendRadius << " "
            << p.gateSpacing << " " << p.gap << " " << (p.crossing ? "yes" : "no") << " " << p.hills
            << " " << p.hillHeight << " ";
        for (size_t i = 0; i < p.kinds.size(); ++i)
            out << (i ? "," : "") << ObstacleKindName(p.kinds[i]);
        out << "\n";
    }
    return 0;
}

int Par(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    Options o = ParseOptions(args, {{"--out", 1}});
    const fs::path path = o.out ? *o.out : Resources::AssetsDir() / "data" / "par.json";
    // A level's place in the array is its number, so the list starts at 0 and includes the
    // authored levels.
    std::string json = "{\n  \"ParSeconds\": [";
    for (int level = 0; level <= kLastGeneratedLevel; ++level)
        json += (level ? ", " : "") + std::to_string(ParSeconds(level));
    json += "]\n}\n";
    WriteFile(path, json);
    out << "par times -> " << path.string() << "\n";
    return 0;
}

using CommandBody = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
// A new command needs an entry here and its description in kUsage.
constexpr std::pair<const char*, CommandBody> kCommands[] = {
    {"scenes", &Scenes}, {"meshes", &Meshes}, {"thumbs", &Thumbs}, {"plan", &Plan}, {"par", &Par}};

}  // namespace

int RunLevelGenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    std::string_view program) {
    std::vector<cli::Command> commands;
    for (const auto& [name, run] : kCommands) {
        // A copy: clang cannot capture a structured binding in a lambda.
        const CommandBody body = run;
        commands.push_back({name, [&out, &err, body](std::span<const std::string> words) {
                                // The builder's information lines would bury the output.
                                const bool wasEnabled = Log::StderrEnabled();
                                Log::SetStderrEnabled(false);
                                // The destructor puts the log setting back even when the command
                                // throws, so a caller in the same process, such as a test, finds
                                // it unchanged.
                                struct Restore {
                                    bool was;
                                    ~Restore() { Log::SetStderrEnabled(was); }
                                } restore{wasEnabled};
                                return body({words.begin(), words.end()}, out, err);
                            }});
    }
    return cli::RunCommand(program, cli::WithProgram(kUsage, program), args, commands, out, err);
}

}  // namespace sd

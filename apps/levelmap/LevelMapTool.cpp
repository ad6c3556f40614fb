/*
 * Command-line tool that runs the game's own level generators without a window and prints the
 * result as text. Run hands the arguments to Build, Export or Track; each parses its options,
 * loads its input, and then sets up a generator component on an inactive entity before activating
 * it. Build and Track step engine frames until the generator finishes or the frame budget runs
 * out, while Export has its result as soon as the component is enabled. A ToolLog watches each
 * run, and an error logged during it turns into a failing exit status.
 */
#include "levelmap/LevelMapTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/PngCodec.h"

#include "common/Cli.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "tracks/LevelGrid.h"
#include "tracks/LevelsData.h"
#include "tracks/PathManager.h"
#include "tracks/PixelLevelPresets.h"
#include "tracks/SegmentPreset.h"
#include "tracks/TemplateLibrary.h"

namespace sd::levelmap {
namespace {

constexpr std::string_view kUsage =
    "usage: {prog} COMMAND [options]\n"
    "\n"
    "Builds level maps and path-segment tracks headless and prints what they place.\n"
    "\n"
    "commands:\n"
    "  build MAP.png [--presets FILE] [--seed S]\n"
    "      Builds the pixel map as the level grid does in test mode and prints one line per\n"
    "      piece, NAME TEMPLATE X Y Z YAW, then 'pose X Y Z YAW' for the player's car.\n"
    "  export --out DIR MAP.png...\n"
    "      Writes each map as text to DIR/<map name>.txt (DIR must exist): one line per pixel\n"
    "      row from the bottom, pixels 'r,g,b,a' joined by '-'.\n"
    "  track --level L [--seed S] [--presets FILE]\n"
    "      Lays out and spawns a path-segment track for stored level L and prints one line per\n"
    "      segment, INDEX ID DIRECTION START_X START_Z LENGTH CORNER_X CORNER_Z CORNER_YAW,\n"
    "      then one line per piece, TEMPLATE X Z YAW, then 'pose X Y Z YAW'.\n"
    "\n"
    "options:\n"
    "  --presets FILE  presets file (default: the packaged ones under assets/tracks/)\n"
    "  --seed S        seed of the random generator, 0 to 4294967295 (default: a fixed one)\n"
    "  --help          show this help\n"
    "\n"
    "Yaw is in degrees about the up axis. Exit status: 0 done, 1 error, 2 bad usage.\n";

// Bad usage: the message is printed with a pointer to --help and the tool exits with 2.
using cli::UsageError;

// The parsed command line of one subcommand.
struct Options {
    // Options that were not given stay empty, so a missing --level can be told from level 0 and a
    // missing --seed leaves the generator's seed alone.
    std::vector<std::string> positional;
    std::optional<std::string> presets;
    std::optional<std::string> out;
    std::optional<uint32_t> seed;
    std::optional<int> level;
};

// Shared by the subcommands, each passing the options it accepts. Text that is not a whole number
// of the right type raises UsageError instead of counting as absent.
Options Parse(std::span<const std::string> args, std::initializer_list<cli::Option> allowed) {
    const cli::Arguments a = cli::Parse(args, allowed, true);
    Options o;
    o.positional = a.Positional();
    o.presets = a.Value("--presets");
    o.out = a.Value("--out");
    if (auto v = a.Value("--seed")) {
        o.seed = cli::ParseWhole<uint32_t>(*v);
        if (!o.seed) throw UsageError("--seed needs a whole number from 0 to 4294967295");
    }
    if (auto v = a.Value("--level")) {
        o.level = cli::ParseWhole<int>(*v);
        if (!o.level) throw UsageError("--level needs a whole number");
    }
    return o;
}

// Mutes the log's own stderr output and passes on warnings and errors, counting the errors:
// an error logged while a generator runs is a failed run.
class ToolLog {
public:
    // The old stderr setting is read in the initialiser list, before the body switches it off, so
    // the destructor can put it back. The sink captures this object's address, which is why
    // copying is deleted.
    explicit ToolLog(std::ostream& err) : err_(err), wasEnabled_(Log::StderrEnabled()) {
        Log::SetStderrEnabled(false);
        sink_ = Log::AddSink([this](const LogLine& line) {
            if (line.level == LogLevel::Info || line.level == LogLevel::Debug) return;
            // Only errors are counted; warnings are printed but don't fail the run.
            if (line.level == LogLevel::Error) ++errors_;
            err_ << "levelmap: " << (line.level == LogLevel::Error ? "" : "warning: ") << line.text
                 << "\n";
        });
    }
    ~ToolLog() {
        Log::RemoveSink(sink_);
        Log::SetStderrEnabled(wasEnabled_);
    }
    ToolLog(const ToolLog&) = delete;
    ToolLog& operator=(const ToolLog&) = delete;
    int Errors() const { return errors_; }

private:
    std::ostream& err_;
    bool wasEnabled_;
    Log::SinkId sink_;
    int errors_ = 0;
};

// A pose raised by one of the static generator events, unsubscribed when done.
template <class Event>
class PoseListener {
public:
    // Subscribe before the generator is activated, or a pose raised during activation is missed.
    // The callback holds this object's address, so the listener can't be copied and unsubscribes
    // in its destructor. If the event is raised more than once, the last pose is kept.
    explicit PoseListener(Event& event) : event_(event) {
        id_ = event_.Subscribe([this](Vector3 p, Quaternion r) {
            position = p;
            rotation = r;
            fired = true;
        });
    }
    ~PoseListener() { event_.Unsubscribe(id_); }
    PoseListener(const PoseListener&) = delete;
    PoseListener& operator=(const PoseListener&) = delete;

    // Tells a pose at the origin from no pose at all.
    bool fired = false;
    Vector3 position;
    Quaternion rotation;

private:
    Event& event_;
    ListenerId id_;
};

// Yaw about the up axis in (-180, 180], as the generators ask for it.
float YawOf(Quaternion rotation) {
    float yaw = rotation.EulerAngles().y;
    // The margin is half of the last printed decimal. 270 becomes -90, but 180.0003 stays and
    // prints as 180; without the margin it would turn into -179.9997 and print as -180.
    if (yaw > 180.0005f) yaw -= 360;
    return yaw;
}

std::string PoseLine(Vector3 p, Quaternion r) {
    return "pose " + FormatNumber(p.x) + " " + FormatNumber(p.y) + " " + FormatNumber(p.z) + " " +
           FormatNumber(YawOf(r));
}

std::shared_ptr<Texture> LoadMap(const std::string& path) {
    return std::make_shared<Texture>(LoadTextureFile(path));
}

// Steps frames until `done` holds or an error is logged; false when the frame budget runs out.
template <class Done>
bool RunUntil(Engine& engine, const ToolLog& log, long maxFrames, Done done) {
    // The test comes before each step, so a run that is already finished costs no frame, and once
    // more after the loop to count the last frame. True also means that an error was logged, so
    // callers look at the error count first.
    for (long f = 0; f < maxFrames; ++f) {
        if (done() || log.Errors() > 0) return true;
        engine.StepFrame();
    }
    return done() || log.Errors() > 0;
}

int Build(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const Options o = Parse(args, {{"--presets", 1}, {"--seed", 1}});
    if (o.positional.size() != 1) throw UsageError("build needs exactly one MAP.png");
    const PixelPresetSet presets = PixelPresetSet::Load(
        o.presets ? std::filesystem::path(*o.presets) : PixelPresetSet::PackagedPath());
    const std::shared_ptr<Texture> map = LoadMap(o.positional[0]);
    // Seeded before the engine and the grid exist, so their random draws start from the given
    // seed.
    if (o.seed) Random::Seed(*o.seed);

    // Declared before the engine, and so destroyed after it: messages logged while the engine
    // shuts down still go through this sink.
    ToolLog log(err);
    Engine engine;
    Entity& host = engine.CreateScene("LevelMap").CreateEntity("LevelGrid");
    host.SetActive(false);  // settings first, then the component starts
    LevelGrid& grid = host.AddComponent<LevelGrid>();
    grid.testMode = true;
    grid.levelMap = map;
    grid.Levels = {map};
    grid.Presets = presets.Presets;
    grid.PresetsLevels = presets.PresetsLevels;
    // Must exist before the host is activated on the next line, because the grid may raise the
    // event from then on.
    PoseListener pose(LevelGrid::TrackGenerated);
    host.SetActive(true);

    // One row per frame, and a few frames to start and finish.
    const bool inTime = RunUntil(engine, log, 2L * map->Height() + 60, [&] { return pose.fired; });
    // The message has already been printed by the log sink, so only the status is left to return.
    if (log.Errors() > 0) return ExitError;
    // With errors ruled out, this is a run that used up its frames. A map 40 pixels high gets 2 *
    // 40 + 60 = 140 of them.
    if (!inTime || !pose.fired) {
        err << "levelmap: the level grid did not finish building '" << o.positional[0] << "'\n";
        return ExitError;
    }
    for (const Ref<Entity>& piece : grid.LevelTiles) {
        // The list can hold references whose entity is gone; they print no line.
        if (!piece) continue;
        const Transform& t = piece->GetTransform();
        const Vector3 p = t.Position();
        out << piece->name << " " << TemplateNameOf(*piece) << " " << FormatNumber(p.x) << " "
            << FormatNumber(p.y) << " " << FormatNumber(p.z) << " "
            << FormatNumber(YawOf(t.Rotation())) << "\n";
    }
    out << PoseLine(pose.position, pose.rotation) << "\n";
    return ExitOk;
}

int Export(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const Options o = Parse(args, {{"--out", 1}});
    if (!o.out) throw UsageError("export needs --out DIR");
    if (o.positional.empty()) throw UsageError("export needs at least one MAP.png");
    std::error_code code;
    // The error_code form makes a failed lookup count as "not a directory" instead of throwing.
    if (!std::filesystem::is_directory(*o.out, code)) {
        err << "levelmap: output folder '" << *o.out << "' does not exist (it is not created)\n";
        return ExitError;
    }
    // Every map is read before anything is written, so a bad map writes nothing.
    std::vector<std::shared_ptr<Texture>> maps;
    for (const std::string& path : o.positional) maps.push_back(LoadMap(path));

    ToolLog log(err);
    Engine engine;
    Entity& host = engine.CreateScene("LevelMap").CreateEntity("LevelsData");
    host.SetActive(false);
    LevelsData& data = host.AddComponent<LevelsData>();
    data.Levels = maps;
    // Requests the export. The flag is read again after activation: if it is still set, the export
    // did not complete and the command fails.
    data.Fetch = true;
    data.OutputFolder = *o.out;
    host.SetActive(true);  // the export runs as the component is enabled
    if (log.Errors() > 0 || data.Fetch) return ExitError;
    // Paths are printed only after success. The file name comes from the texture's own name, not
    // from the path given on the command line.
    for (const auto& map : maps)
        out << (std::filesystem::path(*o.out) / (map->Name() + ".txt")).string() << "\n";
    return ExitOk;
}

int Track(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const Options o = Parse(args, {{"--level", 1}, {"--seed", 1}, {"--presets", 1}});
    if (!o.positional.empty())
        throw UsageError("track takes no argument '" + o.positional[0] + "'");
    if (!o.level) throw UsageError("track needs --level L");
    const SegmentPresetSet presets = SegmentPresetSet::Load(
        o.presets ? std::filesystem::path(*o.presets) : SegmentPresetSet::PackagedPath());
    if (o.seed) Random::Seed(*o.seed);

    ToolLog log(err);
    // The level is read from the preference store: an in-memory one, never the player's file.
    PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory());
    PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, *o.level);

    Engine engine;
    Scene& scene = engine.CreateScene("LevelMap");
    Entity& track = scene.CreateEntity("Track");
    Entity& host = scene.CreateEntity("PathManager");
    host.SetActive(false);
    PathManager& manager = host.AddComponent<PathManager>();
    manager.presets = presets.presets;
    manager.PresetsLevels = presets.PresetsLevels;
    manager.TrackParent = &track;
    PoseListener pose(PathManager::TrackGenerated);
    host.SetActive(true);

    // Looked up here only to size the frame budget below. A TrackLength of 50 with a MaxSegment of
    // 10 gives 300 + 30 + 120 = 450 frames.
    const SegmentPreset& chosen = *manager.ChoosePreset(*o.level);
    // A segment every 0.1 s, then the longest segment's side objects every 0.025 s (two
    // frames each at 60 frames a second), and a margin.
    const long frames =
        static_cast<long>(chosen.TrackLength) * 6 + 2L * std::max(chosen.MaxSegment, 15) + 120;
    // The routine count is also zero before the manager has started, so IsStarted is needed to
    // keep the wait from ending at once.
    const bool inTime = RunUntil(engine, log, frames, [&] {
        return manager.IsStarted() && manager.RunningRoutineCount() == 0;
    });
    if (log.Errors() > 0) return ExitError;
    // The wait above watches routines and not the event, so a track that ended without raising its
    // pose is caught here.
    if (!inTime || !pose.fired) {
        err << "levelmap: the track did not finish\n";
        return ExitError;
    }
    for (std::size_t i = 0; i < manager.pathSegments.size(); ++i) {
        const PathSegment& s = manager.pathSegments[i];
        out << i << " " << s.ID << " " << ToString(s.SegmentDirection) << " "
            << FormatNumber(s.StartPosition.x) << " " << FormatNumber(s.StartPosition.z) << " "
            << s.SegmentLength << " " << FormatNumber(s.CornerPosition.x) << " "
            << FormatNumber(s.CornerPosition.z) << " " << FormatNumber(s.CornerRotation.y) << "\n";
    }
    // These are the placed pieces, a separate list from the segments printed above; empty
    // references are skipped.
    for (const Ref<Entity>& piece : manager.ListOfTotalObjects) {
        if (!piece) continue;
        const Transform& t = piece->GetTransform();
        out << TemplateNameOf(*piece) << " " << FormatNumber(t.Position().x) << " "
            << FormatNumber(t.Position().z) << " " << FormatNumber(YawOf(t.Rotation())) << "\n";
    }
    out << PoseLine(pose.position, pose.rotation) << "\n";
    return ExitOk;
}

}  // namespace

std::string FormatNumber(float value) {
    // Rounding is done in double so that scaling by 1000 adds no float error of its own.
    double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
    // Negative zero compares equal to 0 and is replaced by plain zero. For example, -0.0004 rounds
    // to -0 and prints as "0".
    if (rounded == 0) rounded = 0;  // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", rounded);
    // The text has three decimals at this point, so stripping zeros stops at the point at the
    // latest and whole-number zeros survive: "100.000" becomes "100." and then "100", and "1.500"
    // becomes "1.5".
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err,
        std::string_view program) {
    // Adapts a subcommand to the one-argument form the command table takes. The function pointer
    // is captured by value because the parameter is gone once the outer lambda returns; the
    // streams are captured by reference and outlive the table.
    auto command = [&](int (*body)(std::span<const std::string>, std::ostream&, std::ostream&)) {
        return [&out, &err, body](std::span<const std::string> words) {
            return body(words, out, err);
        };
    };
    const cli::Command commands[] = {
        {"build", command(&Build)}, {"export", command(&Export)}, {"track", command(&Track)}};
    // The usage text holds a {prog} placeholder, so it goes through WithProgram with the name this
    // run was started under.
    return cli::RunCommand(program, cli::WithProgram(kUsage, program), args, commands, out, err);
}

}  // namespace sd::levelmap

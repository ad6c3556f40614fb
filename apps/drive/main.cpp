// The game executable: runs the scene build list in a window, or headless.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/AppServices.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/GlDriverWarmUp.h"
#include "platform/render/QualityPresets.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/PackagedImages.h"
#include "platform/resources/Resources.h"

#include "common/Cli.h"
#include "drive/AutopilotCommand.h"
#include "drive/ReplayCommand.h"
#include "drive/WindowRun.h"
#include "scenes/BuildList.h"
#include "scenes/QualityChoice.h"
#include "scenes/SceneAudio.h"

namespace {

constexpr const char* kUsage =
    "usage: drive [options]\n"
    "\n"
    "Steady Drive: pick a mode, a level and a car, and drive to the finish.\n"
    "\n"
    "options:\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "  --prefs PATH    preference file (default: $SD_PREFS, else\n"
    "                  $XDG_DATA_HOME/steady-drive/prefs.sqlite)\n"
    "  --seed N        seed of the shared random generator (repeatable runs)\n"
    "  --headless      run without a window, at a fixed frame time of 1/60 s\n"
    "  --frames N      run N frames, then exit (headless default: 600)\n"
    "  --screenshot FILE\n"
    "                  draw N frames (--frames, default 60) in the window, write the\n"
    "                  last one to FILE as a PNG and exit\n"
    "  --quality Q     draw with the preset Q (low, medium, high) for this run; not\n"
    "                  stored, and the first start's measurement is skipped\n"
    "  --frame-report  in the window, print at exit one line \"frames=N median_ms=X\n"
    "                  p95_ms=Y worst_ms=Z quality=Q\" over the frames after the first\n"
    "                  second, then one \"scene=NAME frames=...\" line per scene shown\n"
    "  --tap NAME      in the window, tap the middle of the button of that name as a\n"
    "                  player would, so not through a popup (repeatable; one every\n"
    "                  20 frames from frame 60), e.g. to reach a screen for a\n"
    "                  screenshot\n"
    "\n"
    "in the window: F11 or Alt+Enter fullscreen, F3 debug drawing, F12 screenshot\n"
    "(saved in the pictures folder under steady-drive/)\n"
    "\n"
    "assets: the game's files are looked for beside the program first (in\n"
    "../share/games/steady-drive from the program's folder, as installed), then in the\n"
    "folder named by $SD_ASSETS, then in the source folder it was built from\n"
    "\n"
    "  --autopilot ... play one level with the autopilot (drive --autopilot --help)\n"
    "  --replay FILE   play an input log back (drive --replay --help)\n"
    "  validate ...    play every level with the autopilot (drive validate --help)\n"
    "  difficulty ...  play every level with simulated drivers (drive difficulty --help)\n";

// "drive" in the build folder, "steady-drive" as installed: the help names the one run.
std::string ProgramName(const char* argv0) {
    const std::string_view path = argv0 ? argv0 : "drive";
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.empty() ? "drive" : std::string(name);
}

std::string Usage(const char* argv0) {
    std::string text = kUsage;
    const std::string name = ProgramName(argv0);
    for (const std::string from : {"usage: drive ", "(drive "}) {
        const std::string to = from.substr(0, from.size() - 6) + name + " ";
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), to);
    }
    return text;
}

bool ParseNumber(std::string_view text, long long& out) {
    auto v = sd::cli::ParseWhole<long long>(text);
    if (v) out = *v;
    return v.has_value();
}

int BadUsage(const std::string& message) {
    std::fprintf(stderr, "drive: %s\n(see drive --help)\n", message.c_str());
    return sd::cli::ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    if (argc > 1 && std::string_view(argv[1]) == "validate")
        return sd::drive::RunValidate(argc - 1, argv + 1);
    if (argc > 1 && std::string_view(argv[1]) == "difficulty")
        return sd::drive::RunDifficulty(argc - 1, argv + 1);
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--autopilot")
            return sd::drive::RunAutopilotCommand(argc, argv);
        if (std::string_view(argv[i]) == "--replay") return sd::drive::RunReplayCommand(argc, argv);
    }
    std::string prefsPath;
    long long seed = -1;
    long long frames = -1;
    bool headless = false;
    bool frameReport = false;
    std::string screenshot;
    std::vector<std::string> taps;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage(argv[0]).c_str(), stdout);
            return sd::cli::ExitOk;
        } else if (arg == "--version") {
            std::printf("%s %s\n", ProgramName(argv[0]).c_str(), SD_VERSION);
            return sd::cli::ExitOk;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frame-report") {
            frameReport = true;
        } else if (arg == "--quality") {
            const char* v = value("--quality");
            const auto preset = v ? sd::FindQualityPreset(v) : std::nullopt;
            if (!preset) return BadUsage("--quality needs low, medium or high");
            sd::QualityChoice::ForceForRun(*preset);
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v || !*v) return BadUsage("--screenshot needs a file name");
            screenshot = v;
        } else if (arg == "--tap") {
            const char* v = value("--tap");
            if (!v || !*v) return BadUsage("--tap needs a button's name");
            taps.emplace_back(v);
        } else if (arg == "--prefs") {
            const char* v = value("--prefs");
            if (!v || !*v) return BadUsage("--prefs needs a path");
            prefsPath = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v || !ParseNumber(v, seed) || seed < 0 || seed > 0xFFFFFFFFll)
                return BadUsage("--seed needs a whole number from 0 to 4294967295");
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v || !ParseNumber(v, frames) || frames < 0)
                return BadUsage("--frames needs a whole number of 0 or more");
        } else {
            return BadUsage("unknown option '" + std::string(arg) + "'");
        }
    }

    if (headless && !screenshot.empty())
        return BadUsage("--screenshot needs the window, not --headless");
    if (headless && frameReport) return BadUsage("--frame-report needs the window, not --headless");

    // The GL driver loads, and the menu's music and level pictures decode, while the menu is
    // built.
    if (!headless) sd::StartGlDriverWarmUp();
    sd::PrefetchPackagedClip(sd::SceneClips::MenuMusic);
    sd::PrefetchPackagedImages("levels/thumbs");
    // A texture file that is missing or damaged is drawn as a placeholder, not a lost level.
    sd::AssetDatabase::SetTexturePlaceholders(true);
    try {
        sd::PreferenceStore::SetCurrent(sd::PreferenceStore::OpenDefaultForGame(prefsPath));
        if (seed >= 0) sd::Random::Seed(static_cast<uint32_t>(seed));
        const sd::Resources::AssetsLocation assets = sd::Resources::LocateAssets();
        sd::Log::Info("assets: " + assets.dir.string() + " (" + assets.source + ")");

        sd::Engine engine;
        // A player's window hands links to the desktop; tool runs (headless, screenshots)
        // only record them.
        if (!headless && screenshot.empty()) sd::AppServices::SetOpener(sd::LinkOpener::System);
        engine.SetBuildList(sd::GameBuildList());
        engine.LoadSceneNow(sd::kMenuScene);
        if (!headless)
            return sd::drive::RunWindowed(engine, {frames, screenshot, started, frameReport, taps});
        if (frames < 0) frames = 600;
        for (long long f = 0; f < frames && !sd::AppServices::QuitRequested(); ++f)
            engine.StepFrame();
        sd::Log::Info("ran " + std::to_string(frames) + " frames in scene '" +
                      engine.ActiveSceneName() + "'");
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "drive: %s\n", ex.what());
        return sd::cli::ExitError;
    }
    return sd::cli::ExitOk;
}

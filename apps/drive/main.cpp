// The game executable: runs the scene build list in a window, or headless.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <span>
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
#include "xcry/XCryData.h"

namespace {

// Turns the command line into one run of the game and its exit code. The sub-commands are split
// off first and get the words to parse for themselves; what remains is read into a handful of
// locals by one callback. After that come process-wide settings (placeholders, preferences, random
// seed, link opener), then the engine with its build list and the menu scene. That order matters,
// because loading the menu already runs under those settings. The run then goes either to
// RunWindowed, whose result is the exit code, or through a plain loop of engine steps.
constexpr const char* kUsage =
    "usage: {prog} [options]\n"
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
    "  --autopilot ... play one level with the autopilot ({prog} --autopilot --help)\n"
    "  --replay FILE   play an input log back ({prog} --replay --help)\n"
    "  validate ...    play every level with the autopilot ({prog} validate --help)\n"
    "  difficulty ...  play every level with simulated drivers ({prog} difficulty --help)\n";

}  // namespace

int main(int argc, char** argv) {
    // Taken before any other work, so the time to the first frame, which the window run measures
    // from here, includes parsing and loading.
    const auto started = std::chrono::steady_clock::now();
    const std::string program = sd::cli::ProgramName(argv[0], "drive");
    const std::vector<std::string> words = sd::cli::Words(argc, argv);
    // These two are commands only as the very first word, which is cut off before the rest is
    // handed on. The emptiness test has to come first, since words[0] does not exist when the
    // program is started bare.
    if (!words.empty() && words[0] == "validate")
        return sd::drive::RunValidate(program, std::span(words).subspan(1));
    if (!words.empty() && words[0] == "difficulty")
        return sd::drive::RunDifficulty(program, std::span(words).subspan(1));
    // Unlike the commands above, these two count at any position, and the earlier one wins if both
    // are given. The whole list is passed on, the matching word included, so options standing
    // before it are kept.
    for (const std::string& word : words) {
        if (word == "--autopilot") return sd::drive::RunAutopilotCommand(program, words);
        if (word == "--replay") return sd::drive::RunReplayCommand(program, words);
    }
    std::string prefsPath;
    // -1 means not given. The type is wider than the 32-bit seed so that all seeds from 0 to
    // 4294967295 stay distinct from that mark.
    long long seed = -1;
    // -1 means not given here too: a window then runs until the player quits, and a headless run
    // falls back to its own default further down.
    long long frames = -1;
    bool headless = false;
    bool frameReport = false;
    std::string screenshot;
    std::vector<std::string> taps;
    // The callback fills the locals above by reference. The result is tested right after the call:
    // when it holds a value, that is the exit code and nothing is started.
    const auto ended = sd::cli::ReadCommandLine(
        program, sd::cli::WithProgram(kUsage, program), words,
        {{"--version"},
         {"--headless"},
         {"--frame-report"},
         {"--quality", 1},
         {"--screenshot", 1},
         {"--tap", 1},
         {"--prefs", 1},
         {"--seed", 1},
         {"--frames", 1}},
        [&](const sd::cli::Arguments& a) {
            // Answered before the other values are looked at, so a bad value elsewhere is not
            // reported by the checks below. Returning false stops the program from going on to a
            // run.
            if (a.Has("--version")) {
                std::cout << program << " " << SD_VERSION << "\n";
                return false;
            }
            headless = a.Has("--headless");
            frameReport = a.Has("--frame-report");
            // The preset is forced here, during parsing, and so is in place before the engine
            // exists.
            if (auto v = a.Value("--quality")) {
                const auto preset = sd::FindQualityPreset(*v);
                if (!preset) throw sd::cli::UsageError("--quality needs low, medium or high");
                sd::QualityChoice::ForceForRun(*preset);
            }
            if (auto v = a.Value("--screenshot")) {
                if (v->empty()) throw sd::cli::UsageError("--screenshot needs a file name");
                screenshot = *v;
            }
            for (const auto& v : a.Each("--tap")) {
                if (v[0].empty()) throw sd::cli::UsageError("--tap needs a button's name");
                taps.push_back(v[0]);
            }
            if (auto v = a.Value("--prefs")) {
                if (v->empty()) throw sd::cli::UsageError("--prefs needs a path");
                prefsPath = *v;
            }
            if (auto v = a.Value("--seed")) {
                // Parsing as uint32_t sets the accepted range; a negative seed can never reach the
                // variable and be taken for the not-given mark.
                const auto n = sd::cli::ParseWhole<uint32_t>(*v);
                if (!n)
                    throw sd::cli::UsageError("--seed needs a whole number from 0 to 4294967295");
                seed = *n;
            }
            if (auto v = a.Value("--frames")) {
                const auto n = sd::cli::ParseWhole<long long>(*v);
                // Zero is accepted: a headless run then loads the menu, steps no frame and exits
                // normally. Negative numbers are refused, which keeps -1 free as the mark.
                if (!n || *n < 0)
                    throw sd::cli::UsageError("--frames needs a whole number of 0 or more");
                frames = *n;
            }
            // The clashes are checked once both options have been read, so their order on the
            // command line makes no difference.
            if (headless && !screenshot.empty())
                throw sd::cli::UsageError("--screenshot needs the window, not --headless");
            if (headless && frameReport)
                throw sd::cli::UsageError("--frame-report needs the window, not --headless");
            return true;
        });
    if (ended) return *ended;

    // The GL driver loads, and the menu's music and level pictures decode, while the menu is
    // built.
    if (!headless) sd::StartGlDriverWarmUp();
    sd::PrefetchPackagedClip(sd::SceneClips::MenuMusic);
    sd::PrefetchPackagedImages("levels/thumbs");
    // A texture file that is missing or damaged is drawn as a placeholder, not a lost level;
    // a level's own mesh that is fails that level alone.
    sd::AssetDatabase::SetTexturePlaceholders(true);
    sd::XCryData::SetBrokenMeshesFailTheirLevels(true);
    try {
        // Set before the engine is made, so that scene code finds the chosen store from the start.
        // Without --prefs the path is empty and the choice of file is left to OpenDefaultForGame.
        sd::PreferenceStore::SetCurrent(sd::PreferenceStore::OpenDefaultForGame(prefsPath));
        // Seeded ahead of the scene load, so numbers drawn from the shared generator while the
        // menu is built repeat as well. The cast loses nothing, as the value was parsed as 32
        // bits.
        if (seed >= 0) sd::Random::Seed(static_cast<uint32_t>(seed));
        const sd::Resources::AssetsLocation assets = sd::Resources::LocateAssets();
        sd::Log::Info("assets: " + assets.dir.string() + " (" + assets.source + ")");

        // Lives inside the try block and is only lent to RunWindowed, so it outlasts the window
        // and is destroyed before an exception is reported below.
        sd::Engine engine;
        // A player's window hands links to the desktop; tool runs (headless, screenshots)
        // only record them.
        if (!headless && screenshot.empty()) sd::AppServices::SetOpener(sd::LinkOpener::System);
        engine.SetBuildList(sd::GameBuildList());
        engine.LoadSceneNow(sd::kMenuScene);
        if (!headless)
            return sd::drive::RunWindowed(engine, {frames, screenshot, started, frameReport, taps});
        // 600 frames at the fixed 1/60 s make 10 seconds of game time.
        if (frames < 0) frames = 600;
        // A quit requested by the game ends the loop before the next step, even with frames left.
        for (long long f = 0; f < frames && !sd::AppServices::QuitRequested(); ++f)
            engine.StepFrame();
        sd::Log::Info("ran " + std::to_string(frames) + " frames in scene '" +
                      engine.ActiveSceneName() + "'");
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), ex.what());
        return sd::cli::ExitError;
    }
    // Reached only by headless runs, since a window run has already returned its own code.
    return sd::cli::ExitOk;
}

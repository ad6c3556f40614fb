// The game in its window over a copy of the installed files with one file of each kind
// damaged or missing: every run shows a working screen or the error screen (the taps a player
// would make land on them), and quitting from the error screen ends the game with exit 0.
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/prefs/PreferenceStore.h"

#include "support/TempFolder.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

// A copy of the assets folder made of links to the real files, so that a case replaces one
// file without touching the tree or copying 16 MB.
void LinkTree(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_symlink(entry.path(), target);
        }
    }
}

enum class Damage {
    Junk,          // bytes of no kind
    Missing,       // deleted
    Cut,           // its first half only
    CutFirstLine,  // the first line (the first level's) cut in half
};

struct Broken {
    const char* file;  // below assets/
    Damage damage;
};

struct Case {
    const char* kind;
    std::vector<Broken> files;
    std::vector<std::string> taps;  // as a player would, ending where the run is judged
    bool quits;                     // the last tap quits; else the run ends after its frames
    const char* says = "";          // a line of the run's output must hold this
};

// A tap of no button: the run waits 20 frames (the level scene loads over several).
constexpr const char* kWait = "WaitAFewFrames";

// To the first level, from a returning player's main menu (with the day's reward, when the
// game offers it, out of the way), and until it is up.
const std::vector<std::string> kToLevel = {"ClaimDailyRewardButton",
                                           "PlayButton",
                                           "ModeButton0",
                                           "LevelButton0",
                                           "LevelPlayButton",
                                           "CarStartButton",
                                           kWait,
                                           kWait,
                                           kWait,
                                           kWait,
                                           kWait,
                                           kWait,
                                           kWait,
                                           kWait,
                                           kWait,
                                           kWait};

std::vector<std::string> Then(std::vector<std::string> first, std::vector<std::string> more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// One row per kind of file; what each shows is in the closing comment of its taps.
const Case kCases[] = {
    // Optional, all at once (each would only cost a run more): the game plays on, and the
    // level's pause button is there to tap. With no font file at all (the system's are kept
    // out of every run) the text is drawn with the font built into the program.
    {"optional files",
     {{"levels/thumbs/06.png", Damage::Junk},     // a level picture
      {"textures/Asphalt.png", Damage::Junk},     // a texture
      {"Audio/ButtonTap.wav", Damage::Missing},   // a sound
      {"Audio/MenuMusic.ogg", Damage::Junk},      // music
      {"ui/ButtonPrimary.png", Damage::Junk},     // interface art
      {"fonts/DejaVuSans.ttf", Damage::Missing},  // the fonts
      {"fonts/DejaVuSans-Bold.ttf", Damage::Junk}},
     Then(kToLevel, {"PauseButton"}),
     false,
     "drawing every text with the bold font built into the game"},
    // Required by the menu: its error screen, and QUIT.
    {"data table", {{"data/levels.json", Damage::Cut}}, {"AssetErrorQuitButton"}, true},
    {"asset catalogue",
     {{"database/AssetCatalog.json", Damage::Cut}},
     {"AssetErrorQuitButton"},
     true},
    {"car mesh",
     {{"meshes/car_hatchback_body.json", Damage::Missing}},
     {"AssetErrorQuitButton"},
     true},
    // Required by the level scene: its error screen, and QUIT.
    {"mode table",
     {{"data/modes.json", Damage::Cut}},
     Then(kToLevel, {"AssetErrorQuitButton"}),
     true},
    // Required by one level: back at level selection with the message, then out of the game.
    {"level text",
     {{"levels/dta.txt", Damage::CutFirstLine}},
     Then(kToLevel, {"LevelProblemOkButton", "ClaimDailyRewardButton", "LevelsBackButton",
                     "ModesBackButton", "QuitButton", "ExitYesButton"}),
     true},
    // A level's own mesh: that level says so, and the next one plays.
    {"a level's road mesh",
     {{"meshes/levels/00_road.json", Damage::Missing}},
     Then(kToLevel, {"LevelProblemOkButton", "ClaimDailyRewardButton", "LevelButton1",
                     "LevelPlayButton", "CarStartButton", kWait, kWait, kWait, kWait, kWait, kWait,
                     kWait, kWait, kWait, kWait, "PauseButton"}),
     false,
     "cannot be played"},
    // The tables every level shares: every level says so until they are mended.
    {"level tables",
     {{"levels/XCryData.json", Damage::Cut}},
     Then(kToLevel, {"LevelProblemOkButton", "ClaimDailyRewardButton", "LevelsBackButton",
                     "ModesBackButton", "QuitButton", "ExitYesButton"}),
     true},
};

class BrokenInstallTest : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenInstallTest, ShowsAWorkingScreenOrTheErrorScreenAndQuitsCleanly) {
    const Case& c = GetParam();
    testing::TempFolder folder;
    const fs::path assets = folder.Path() / "assets";
    LinkTree(SD_ASSETS_DIR, assets);
    for (const Broken& broken : c.files) {
        const fs::path file = assets / broken.file;
        const std::string bytes = testing::ReadBytes(file.string());
        fs::remove(file);
        if (broken.damage == Damage::Junk) testing::WriteBytes(file.string(), "not what it is");
        if (broken.damage == Damage::Cut)
            testing::WriteBytes(file.string(), bytes.substr(0, bytes.size() / 2));
        if (broken.damage == Damage::CutFirstLine) {
            const size_t end = bytes.find('\n');
            testing::WriteBytes(file.string(), bytes.substr(0, end / 2) + bytes.substr(end));
        }
    }

    const std::string prefs = folder.File("prefs.sqlite");
    {
        auto store = PreferenceStore::Open(prefs);
        store->SetString("QZVCCUSER", "Ada");                           // registered
        store->SetString("QZVTS", std::to_string(std::time(nullptr)));  // reward claimed
        store->SetString("lvl1_0", "false");                            // level 2 is open
    }
    std::string command = "SD_ASSETS='" + assets.string() +
                          "' SD_FONT_DIR=/nonexistent-font-folder LIBGL_ALWAYS_SOFTWARE=1 "
                          "timeout 60 '" SD_DRIVE_PATH "' --prefs '" +
                          prefs + "'";
    // Quitting ends the run long before these frames; a run that does not quit ends with them.
    command +=
        c.quits ? " --frames 100000" : " --frames " + std::to_string(60 + 20 * c.taps.size() + 60);
    for (const std::string& tap : c.taps) command += " --tap " + tap;
    command += " 2>&1";

    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = ::pclose(pipe);
    if (out.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no display";
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;  // 124: it never quit
    std::string missed;
    for (size_t at = out.find("nothing tapped"); at != std::string::npos;
         at = out.find("nothing tapped", at + 1)) {
        const size_t start = out.rfind('\n', at) + 1;
        const std::string line = out.substr(start, at - start);
        if (line.find("ClaimDailyRewardButton") == std::string::npos &&
            line.find(kWait) == std::string::npos)
            missed += line + "\n";
    }
    EXPECT_TRUE(missed.empty()) << "a screen was not there:\n" << missed << "in:\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(OneFileOfEachKind, BrokenInstallTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.kind; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
}  // namespace sd

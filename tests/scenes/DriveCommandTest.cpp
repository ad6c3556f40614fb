// The game executable as a player runs it: the autopilot leaves the progress a player's run
// would leave, and taps by name land only where a player's tap would.
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/prefs/PreferenceStore.h"

#include "gameplay/InputLog.h"
#include "gameplay/ModesData.h"
#include "support/Display.h"
#include "support/ScriptedRuns.h"
#include "support/TempFolder.h"

namespace sd {
namespace {

struct DriveRun {
    int exitCode = -1;
    std::string out;
};

// A window run keeps the leak check off in the game: the GL driver and the X libraries keep
// allocations to the end of the process (as for the window test programs).
DriveRun RunDrive(const std::string& args, bool withErrors = false, bool window = false) {
    DriveRun run;
    const std::string command =
        std::string(window ? "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " : "") +
        "LIBGL_ALWAYS_SOFTWARE=1 '" + SD_DRIVE_PATH + "' " + args +
        (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DriveCommandTest, AutopilotOnTheFirstLevelStoresItsProgress) {
    testing::TempFolder folder;
    const std::string prefs = folder.File("prefs.sqlite");
    const DriveRun run =
        RunDrive("--headless --autopilot --mode 0 --level 0 --prefs '" + prefs + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.rfind("completed collisions=", 0), 0u) << run.out;

    auto store = PreferenceStore::Open(prefs);
    EXPECT_EQ(store->GetString("lvl0_0"), "false");
    EXPECT_EQ(store->GetInt("currentLevel"), 1);
    EXPECT_EQ(store->GetInt("allLevels"), 1);
    // The completion is the level's best run: "collisions centiseconds stars", and its log.
    EXPECT_EQ(store->GetString("BEST_RUN_0_0").value_or("").rfind("0 ", 0), 0u);
    EXPECT_FALSE(store->GetString("BEST_LOG_0_0").value_or("").empty());
    // The starting reward's 1000, and 300 for a first finish with three stars.
    EXPECT_EQ(store->GetInt("CANKLSN8"), 1300);
}

// A window run that taps: the popup over the main menu takes a tap aimed at Play behind it.
TEST(DriveCommandTest, TapsGoThroughThePointerAndStopAtPopups) {
    testing::TempFolder folder;
    const std::string prefs = folder.File("prefs.sqlite");
    {
        auto store = PreferenceStore::Open(prefs);
        store->SetString("QZVCCUSER", "Ada");  // registered, last seen long ago: daily reward
        store->SetString("QZVTS", "1");
    }
    const DriveRun run =
        RunDrive("--prefs '" + prefs + "' --screenshot '" + folder.File("shot.png") +
                     "' --tap PlayButton --tap ClaimDailyRewardButton",
                 true, true);
    if (run.out.find("cannot open a window") != std::string::npos)
        SD_SKIP_WITHOUT_DISPLAY("no display");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("'PlayButton' is covered by 'DailyRewardPopup'; nothing tapped"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("'ClaimDailyRewardButton'"), std::string::npos) << run.out;

    auto store = PreferenceStore::Open(prefs);
    EXPECT_EQ(store->GetInt("VCAKLJCW8S"), 100);  // the day's reward, claimed by the tap
}

// The frame report of a window run: the level's frames, one line per scene shown, and the
// loading line over the frames the loading screen was drawn in, each in its own format; the
// level's median is kept as the preset's frame time for the settings.
TEST(DriveCommandTest, FrameReportSummarisesTheLevelEachSceneAndTheLoading) {
    testing::TempFolder folder;
    const DriveRun run = RunDrive(
        "--autopilot --mode 0 --level 0 --unlock-all --frames 200 "
        "--frame-report --quality low --prefs '" +
            folder.File("prefs.sqlite") + "'",
        false, true);
    if (run.exitCode != 0 && run.out.empty()) SD_SKIP_WITHOUT_DISPLAY("no display");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const char* number = "[0-9]+(\\.[0-9]+)?";
    const std::string summary = std::string("frames=[1-9][0-9]* median_ms=") + number +
                                " p95_ms=" + number + " worst_ms=" + number;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(summary + " quality=low"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("scene=Menu " + summary))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("scene=Game " + summary))) << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("loading " + summary + " total_ms=[0-9]+")))
        << lines[3];

    auto store = PreferenceStore::Open(folder.File("prefs.sqlite"));
    const std::string played = store->GetString("renderQualityPlayed").value_or("");
    EXPECT_TRUE(std::regex_match(played, std::regex(std::string("low=") + number))) << played;
}

// A run is its inputs: the log of an autopilot run replays to the same line, twice over, from
// the log alone; a log of another level line or build is refused, saying why.
TEST(DriveCommandTest, RecordedRunReplaysExactlyAndForeignLogsAreRefused) {
    testing::TempFolder folder;
    const std::string prefs = folder.File("prefs.sqlite"), log = folder.File("run.log");
    const DriveRun recorded = RunDrive(
        "--headless --autopilot --mode 1 --level 3 --unlock-all "
        "--prefs '" +
        prefs + "' --record '" + log + "'");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    const DriveRun first = RunDrive("--replay '" + log + "' --headless");
    const DriveRun second = RunDrive("--replay '" + log + "' --headless");
    EXPECT_EQ(first.exitCode, 0) << first.out;
    EXPECT_EQ(first.out, recorded.out);
    EXPECT_EQ(second.out, first.out);  // byte for byte

    InputLog parsed = InputLog::Load(log);
    struct Case {
        const char* what;
        void (*change)(InputLog&);
        const char* message;
    } cases[] = {
        {"the level line changed", [](InputLog& l) { l.levelHash = LevelLineHash("another"); },
         "level 4 has changed since the replay was recorded"},
        {"another build", [](InputLog& l) { l.version = "0.0.1"; },
         "recorded by version 0.0.1 of the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputLog changed = parsed;
        c.change(changed);
        changed.Save(log);
        const DriveRun refused = RunDrive("--replay '" + log + "' --headless", true);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.out.find(c.message), std::string::npos) << refused.out;
        EXPECT_EQ(refused.out.find("collisions="), std::string::npos) << refused.out;
    }
}

// A scripted run (from wall to wall, backing out between) fails at the mode's limit, and
// --explain names each counted hit in order: number, time, speed, what was hit.
TEST(DriveCommandTest, ExplainNamesEveryCountedHitOfAFailedRun) {
    testing::TempFolder folder;
    const std::string prefs = folder.File("prefs.sqlite"), log = folder.File("run.log");
    ASSERT_EQ(RunDrive("--headless --autopilot --mode 2 --level 0 --unlock-all --prefs '" + prefs +
                       "' --record '" + log + "'")
                  .exitCode,
              0);
    const InputLog recorded = InputLog::Load(log);
    // The recording's level and build, new inputs.
    InputLog script = testing::WallToWallRun(recorded.mode, recorded.level, recorded.levelHash);
    script.Save(log);

    const DriveRun run = RunDrive("--replay '" + log + "' --headless --explain");
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    // The mode's collision limit, as the mode table sets it.
    const int limit = ModesData::LoadPackaged().ForMode(recorded.mode).MaxCollisionCount;
    ASSERT_EQ(lines[0].rfind("failed collisions=" + std::to_string(limit) + " ", 0), 0u) << run.out;
    ASSERT_EQ(lines.size(), static_cast<size_t>(limit) + 1) << run.out;
    double last = 0;
    for (int i = 1; i <= limit; ++i) {
        SCOPED_TRACE(lines[static_cast<size_t>(i)]);
        int number = 0, speed = -1;
        double seconds = 0;
        char kind[64] = {};
        ASSERT_EQ(
            std::sscanf(lines[static_cast<size_t>(i)].c_str(),
                        "hit %d at %lf s, %d km/h: %63[a-z ]", &number, &seconds, &speed, kind),
            4);
        EXPECT_EQ(number, i);
        EXPECT_GT(seconds, last);
        last = seconds;
        EXPECT_GE(speed, 0);
        std::string named = kind;
        while (!named.empty() && named.back() == ' ') named.pop_back();
        EXPECT_EQ(named, "concrete barrier");  // the road's walls, as a player calls them
    }
    EXPECT_GE(std::stoi(lines[1].substr(lines[1].find(", ") + 2)), 5);  // driven into it
    EXPECT_NE(lines[static_cast<size_t>(limit)].find("(the limit: the level failed)"),
              std::string::npos);
}

}  // namespace
}  // namespace sd

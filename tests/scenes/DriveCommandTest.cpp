// The game executable as a player runs it: the autopilot leaves the progress a player's run
// would leave, and taps by name land only where a player's tap would.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/prefs/PreferenceStore.h"

#include "support/Display.h"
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

}  // namespace
}  // namespace sd

// The game executable's autopilot run leaves the progress a player's run would leave.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "support/TempFolder.h"

namespace sd {
namespace {

struct DriveRun {
    int exitCode = -1;
    std::string out;
};

DriveRun RunDrive(const std::string& args) {
    DriveRun run;
    const std::string command = std::string("'") + SD_DRIVE_PATH + "' " + args + " 2>/dev/null";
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
    const DriveRun run = RunDrive("--headless --autopilot --mode 0 --level 0 --prefs '" + prefs + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.rfind("completed collisions=", 0), 0u) << run.out;

    auto store = PreferenceStore::Open(prefs);
    EXPECT_EQ(store->GetString("lvl0_0"), "false");
    EXPECT_EQ(store->GetInt("currentLevel"), 1);
    EXPECT_EQ(store->GetInt("allLevels"), 1);
}

}  // namespace
}  // namespace sd

#pragma once
#include <string_view>

namespace sd::drive {

// The value of a --mode option: 0 NEWBIE, 1 TALENTED or 2 SKILLED, else a usage error.
int ParseModeOption(std::string_view text);

// `drive --autopilot --mode M --level N [--car C] [--unlock-all] [--headless] [--prefs PATH]
// [--seed N]`: through the menu to the level, played by the autopilot. Exit 0 completed,
// 1 failed or an error, 2 bad usage.
int RunAutopilotCommand(int argc, char** argv);

// `drive validate [--mode M] [--prefs-dir DIR]`: every level of every mode (or one) played
// headless by the autopilot in a throwaway preference store. Exit 0 when all are completed.
int RunValidate(int argc, char** argv);
// `drive difficulty [--mode M] [--level N] [--drivers K] [--seed S]`: every level (or one) of
// every mode (or one) played by K simulated drivers; one line per level and a summary per mode.
int RunDifficulty(int argc, char** argv);

}  // namespace sd::drive

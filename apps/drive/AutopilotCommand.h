#pragma once
#include <span>
#include <string>
#include <string_view>

namespace sd::drive {

// Each command gets the program's name as it was run (for its help and messages) and the words
// of its command line after the program's name ("drive --autopilot ...") or after its own
// ("drive validate ...").

// The value of a --mode option: 0 NEWBIE, 1 TALENTED or 2 SKILLED, else a usage error.
int ParseModeOption(std::string_view text);

// `drive --autopilot --mode M --level N [--car C] [--unlock-all] [--headless] [--prefs PATH]
// [--seed N]`: through the menu to the level, played by the autopilot. Exit 0 completed,
// 1 failed or an error, 2 bad usage.
int RunAutopilotCommand(const std::string& program, std::span<const std::string> words);

// `drive validate [--mode M] [--prefs-dir DIR]`: every level of every mode (or one) played
// headless by the autopilot in a throwaway preference store. Exit 0 when all are completed.
int RunValidate(const std::string& program, std::span<const std::string> words);
// `drive difficulty [--mode M] [--level N] [--drivers K] [--seed S]`: every level (or one) of
// every mode (or one) played by K simulated drivers; one line per level and a summary per mode.
int RunDifficulty(const std::string& program, std::span<const std::string> words);

}  // namespace sd::drive

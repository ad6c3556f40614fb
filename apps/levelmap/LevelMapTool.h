#pragma once
#include <ostream>
#include <span>
#include <string>

namespace sd::levelmap {

// Exit codes of the tool.
enum ExitCode : int { ExitOk = 0, ExitError = 1, ExitUsage = 2 };

// Runs `levelmap` with the arguments after the program name: results go to `out`, errors to
// `err`. Headless; the preference file of the game is never touched.
int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// A number as the tool prints it: rounded to 3 decimals, without trailing zeros, never "-0".
std::string FormatNumber(float value);

}  // namespace sd::levelmap

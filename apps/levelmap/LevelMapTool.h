#pragma once
#include <ostream>
#include <span>
#include <string>

#include "common/Cli.h"

namespace sd::levelmap {

using cli::ExitCode;
using cli::ExitError;
using cli::ExitOk;
using cli::ExitUsage;

// Runs `levelmap` with the arguments after the program name: results go to `out`, errors to
// `err`. Headless; the preference file of the game is never touched.
int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err,
        std::string_view program = "levelmap");

// A number as the tool prints it: rounded to 3 decimals, without trailing zeros, never "-0".
std::string FormatNumber(float value);

}  // namespace sd::levelmap

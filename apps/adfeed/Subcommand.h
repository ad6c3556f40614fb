#pragma once
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/Cli.h"

namespace sd::adfeed {

using cli::ExitCode;
using cli::ExitError;
using cli::ExitOk;
using cli::ExitUsage;
// Bad usage of a subcommand; main prints the message and the usage, and exits with ExitUsage.
using cli::UsageError;

// One subcommand of adfeed: what --help shows of it and what it runs.
struct Subcommand {
    std::string_view Name;
    std::string_view Usage;    // arguments after "adfeed NAME"
    std::string_view Summary;  // one line
    std::string_view Details;  // lines under the usage in "adfeed NAME --help"
    // Gets the arguments after the name; prints results to stdout and errors to stderr; returns
    // the exit code. Throws UsageError on bad usage.
    int (*Run)(std::span<const std::string> args);
};

// Every subcommand, in the order --help lists them (explicit list in Subcommands.cpp).
const std::vector<Subcommand>& Subcommands();

// CryptCommands.cpp
Subcommand DecryptSubcommand();
Subcommand EncryptSubcommand();

// FeedCommands.cpp
Subcommand MakeSubcommand();
Subcommand ReadSubcommand();

}  // namespace sd::adfeed

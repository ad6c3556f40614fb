#pragma once
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sd::adfeed {

// Exit codes shared by every subcommand.
enum ExitCode : int { ExitOk = 0, ExitError = 1, ExitUsage = 2 };

// Bad usage of a subcommand; main prints the message and the usage, and exits with ExitUsage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

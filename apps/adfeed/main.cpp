// adfeed: tool for whoever runs the ad feed; prepares and checks what the game reads.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "adfeed/Subcommand.h"

namespace sd::adfeed {
namespace {

// The caller picks the stream: stdout when help was asked for, stderr after bad usage, so that an
// error does not mix with piped results.
void PrintUsage(std::ostream& out) {
    out << "Usage: adfeed SUBCOMMAND [OPTIONS] ARGS...\n\nSubcommands:\n";
    for (const Subcommand& subcommand : Subcommands())
        out << "  " << subcommand.Name << " " << subcommand.Usage << "\n      "
            << subcommand.Summary << "\n";
    out << "\nThe pass phrase comes from --pass-phrase-file F (first line of F), else from the\n"
           "environment: SD_AD_PASS_PHRASE, or SD_AD_PASS_PHRASE_FILE naming a file.\n"
           "\"adfeed SUBCOMMAND --help\" tells more. Exit codes: 0 ok, 1 error, 2 bad usage.\n";
}

void PrintUsage(std::ostream& out, const Subcommand& subcommand) {
    out << "Usage: adfeed " << subcommand.Name << " " << subcommand.Usage << "\n"
        << "  " << subcommand.Summary << "\n"
        << subcommand.Details;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintUsage(std::cerr);
        return ExitUsage;
    }
    // Tests the first word alone; a help option after a subcommand's name is handled in the loop
    // below.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(std::cout);
        return ExitOk;
    }
    for (const Subcommand& subcommand : Subcommands()) {
        if (args[0] != subcommand.Name) continue;
        // A view without the subcommand's name; it borrows from args, which outlives the call to
        // Run.
        const std::span<const std::string> rest = std::span(args).subspan(1);
        // Looking for help before the subcommand parses lets it work with incomplete usage: "make
        // --ad --help" prints the help. After "--" the word is ordinary text, so "encrypt --
        // --help" encrypts it.
        for (const std::string& arg : rest) {
            if (arg == "--") break;
            if (arg == "--help" || arg == "-h") {
                PrintUsage(std::cout, subcommand);
                return ExitOk;
            }
        }
        // UsageError is caught here, where the subcommand is known and its own usage can follow
        // the message. Other exceptions pass on to main, which prints them without usage and
        // returns ExitError.
        try {
            return subcommand.Run(rest);
        } catch (const UsageError& error) {
            std::cerr << "adfeed " << subcommand.Name << ": " << error.what() << "\n";
            PrintUsage(std::cerr, subcommand);
            return ExitUsage;
        }
    }
    std::cerr << "adfeed: unknown subcommand \"" << args[0] << "\"\n";
    PrintUsage(std::cerr);
    return ExitUsage;
}

}  // namespace
}  // namespace sd::adfeed

int main(int argc, char** argv) {
    try {
        return sd::adfeed::Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "adfeed: " << error.what() << "\n";
        return sd::adfeed::ExitError;
    }
}

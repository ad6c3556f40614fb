// adfeed: tool for whoever runs the ad feed; prepares and checks what the game reads.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "adfeed/Subcommand.h"

namespace sd::adfeed {
namespace {

// Builds the tool's help from Subcommands(), so a new entry there shows up here by itself. Only
// the closing text goes through WithProgram; a "{prog}" in a subcommand's own Usage or Summary
// would be printed as it stands.
std::string Usage(std::string_view program) {
    std::string text =
        "Usage: " + std::string(program) + " SUBCOMMAND [OPTIONS] ARGS...\n\nSubcommands:\n";
    for (const Subcommand& subcommand : Subcommands())
        text += "  " + std::string(subcommand.Name) + " " + std::string(subcommand.Usage) +
                "\n      " + std::string(subcommand.Summary) + "\n";
    return text + cli::WithProgram(
                      "\nThe pass phrase comes from --pass-phrase-file F (first line of F), else "
                      "from the\n"
                      "environment: SD_AD_PASS_PHRASE, or SD_AD_PASS_PHRASE_FILE naming a file.\n"
                      "\"{prog} SUBCOMMAND --help\" tells more. Exit codes: 0 ok, 1 error, 2 bad "
                      "usage.\n",
                      program);
}

std::string Usage(std::string_view program, const Subcommand& subcommand) {
    return "Usage: " + std::string(program) + " " + std::string(subcommand.Name) + " " +
           std::string(subcommand.Usage) + "\n  " + std::string(subcommand.Summary) + "\n" +
           std::string(subcommand.Details);
}

// Maps each Subcommand to a cli::Command with its help already built. RunCommand then answers
// --help itself, which is why the runners do not test Help(), and turns a UsageError into exit
// code 2.
int Run(std::string_view program, const std::vector<std::string>& args) {
    std::vector<cli::Command> commands;
    for (const Subcommand& subcommand : Subcommands())
        commands.push_back({subcommand.Name, subcommand.Run, Usage(program, subcommand)});
    return cli::RunCommand(program, Usage(program), args, commands, std::cout, std::cerr);
}

}  // namespace
}  // namespace sd::adfeed

// RunCommand already handles what a subcommand throws; this catch is for exceptions outside that,
// such as one thrown while the help texts are built.
int main(int argc, char** argv) {
    try {
        return sd::adfeed::Run(sd::cli::ProgramName(argv[0], "adfeed"), sd::cli::Words(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "adfeed: " << error.what() << "\n";
        return sd::adfeed::ExitError;
    }
}

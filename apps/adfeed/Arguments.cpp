/*
 * Splits a subcommand's words into flags, options with a value and positional texts, and applies
 * the pass phrase option. ParseArguments sorts the words by the option names its caller passes in;
 * ApplyPassPhraseFile then looks its option up through Value, so it has to run before the caller
 * encrypts or decrypts.
 */
#include "adfeed/Arguments.h"

#include <iostream>

#include "adfeed/Subcommand.h"
#include "ads/NewCrypt.h"
#include "ads/Secure.h"

namespace sd::adfeed {

std::optional<std::string> Arguments::Value(std::string_view option) const {
    const auto it = Values.find(option);
    if (it == Values.end()) return {};
    return it->second;
}

Arguments ParseArguments(std::span<const std::string> args, std::set<std::string_view> flags,
                         std::set<std::string_view> valued) {
    Arguments result;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty string and a lone "-" count as positional, and so does whatever follows "--":
        // "-- --strict" gives the text "--strict", not the flag.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            result.Positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            result.Help = true;
        } else if (flags.contains(arg)) {
            result.Flags.insert(arg);
        } else if (valued.contains(arg)) {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            // The next word is taken whatever it looks like, and a repeated option keeps its last
            // value.
            result.Values[arg] = args[++i];
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return result;
}

bool ApplyPassPhraseFile(const Arguments& arguments, std::string_view subcommand) {
    const std::optional<std::string> file = arguments.Value(PassPhraseFileOption);
    if (!file) return true;
    try {
        NewCrypt::SetPassPhraseFromFile(*file);
        return true;
    } catch (const CryptError& error) {
        std::cerr << "adfeed " << subcommand << ": " << error.what() << "\n";
        return false;
    }
}

}  // namespace sd::adfeed

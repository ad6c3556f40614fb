#pragma once
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sd::adfeed {

// A subcommand's arguments split into options and positional arguments.
struct Arguments {
    std::set<std::string, std::less<>> Flags;                // given flags, e.g. "--strict"
    std::map<std::string, std::string, std::less<>> Values;  // options with a value
    std::vector<std::string> Positional;
    bool Help = false;  // --help or -h

    bool Has(std::string_view flag) const { return Flags.contains(flag); }
    std::optional<std::string> Value(std::string_view option) const;
};

// Splits args; "--" ends the options. Throws UsageError on an unknown option or a missing value.
Arguments ParseArguments(std::span<const std::string> args, std::set<std::string_view> flags,
                         std::set<std::string_view> valued);

// The option every subcommand takes: --pass-phrase-file F replaces the configured pass phrase.
inline constexpr std::string_view PassPhraseFileOption = "--pass-phrase-file";
// Applies --pass-phrase-file when given; false (after printing why) when the file is unusable.
bool ApplyPassPhraseFile(const Arguments& arguments, std::string_view subcommand);

}  // namespace sd::adfeed

#pragma once
#include <string_view>

#include "common/Cli.h"

namespace sd::adfeed {

// The option every subcommand takes: --pass-phrase-file F replaces the configured pass phrase.
inline constexpr std::string_view PassPhraseFileOption = "--pass-phrase-file";
// Applies --pass-phrase-file when given; false (after printing why) when the file is unusable.
bool ApplyPassPhraseFile(const cli::Arguments& arguments, std::string_view subcommand);

}  // namespace sd::adfeed

/*
 * Applies the shared pass phrase option: a missing option counts as success and leaves the
 * configured pass phrase, while a CryptError is printed under the subcommand's name and becomes
 * false.
 */
#include "adfeed/PassPhraseOption.h"

#include <iostream>

#include "adfeed/Subcommand.h"
#include "ads/NewCrypt.h"
#include "ads/Secure.h"

namespace sd::adfeed {

bool ApplyPassPhraseFile(const cli::Arguments& arguments, std::string_view subcommand) {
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

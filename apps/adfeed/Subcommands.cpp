/*
 * Builds the list of subcommands that both the help text and the dispatch walk.
 */
#include "adfeed/Subcommand.h"

namespace sd::adfeed {

const std::vector<Subcommand>& Subcommands() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Subcommand> list = {
        DecryptSubcommand(),
        EncryptSubcommand(),
        MakeSubcommand(),
        ReadSubcommand(),
    };
    return list;
}

}  // namespace sd::adfeed

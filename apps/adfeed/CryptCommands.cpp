/*
 * Turns TEXT arguments into plain or cipher text, one result per TEXT. Both runners keep the same
 * order: parse, insist on a TEXT, apply the pass phrase file, then work through the texts. The
 * pass phrase has to be set first because the NewCrypt calls take only the text.
 */
#include <iostream>

#include "adfeed/PassPhraseOption.h"
#include "adfeed/Subcommand.h"
#include "ads/NewCrypt.h"
#include "ads/Secure.h"

namespace sd::adfeed {
namespace {

int RunDecrypt(std::span<const std::string> args) {
    const cli::Arguments arguments =
        cli::Parse(args, {{"--strict"}, {PassPhraseFileOption, 1}}, true);
    if (arguments.Positional().empty()) throw UsageError("give at least one TEXT");
    if (!ApplyPassPhraseFile(arguments, "decrypt")) return ExitError;
    const bool strict = arguments.Has("--strict");
    int exitCode = ExitOk;
    for (std::size_t i = 0; i < arguments.Positional().size(); ++i) {
        const NewCrypt::Result result = NewCrypt::TryDecrypt(arguments.Positional()[i]);
        // Without --strict a failure prints its message on stdout, so results stay in step with
        // the arguments. With it, the loop still goes on: for good, bad, good, stdout gets two
        // results, stderr names TEXT 2 and the exit code is 1.
        if (!result.Ok && strict) {
            std::cerr << "adfeed decrypt: TEXT " << i + 1 << ": " << result.Text << "\n";
            exitCode = ExitError;
        } else {
            std::cout << result.Text << "\n";
        }
    }
    return exitCode;
}

int RunEncrypt(std::span<const std::string> args) {
    const cli::Arguments arguments = cli::Parse(args, {{PassPhraseFileOption, 1}}, true);
    if (arguments.Positional().empty()) throw UsageError("give at least one TEXT");
    if (!ApplyPassPhraseFile(arguments, "encrypt")) return ExitError;
    // Unlike decrypt, the first CryptError ends the run; cipher texts printed before it stay on
    // stdout.
    try {
        for (const std::string& text : arguments.Positional())
            std::cout << NewCrypt::Encrypt(text) << "\n";
    } catch (const CryptError& error) {
        std::cerr << "adfeed encrypt: " << error.what() << "\n";
        return ExitError;
    }
    return ExitOk;
}

}  // namespace

Subcommand DecryptSubcommand() {
    return {"decrypt", "[--pass-phrase-file F] [--strict] TEXT...",
            "decrypt marked cipher texts as the game does, one result line per TEXT",
            "  Each TEXT may carry the markers \"?-#-?\" (for K) and \"*_*\" (ignored).\n"
            "  A TEXT that does not decrypt prints the game's failure message in its place;\n"
            "  with --strict the message goes to stderr instead and the exit code is 1.\n",
            RunDecrypt};
}

Subcommand EncryptSubcommand() {
    return {"encrypt", "[--pass-phrase-file F] TEXT...",
            "encrypt texts for the feed, one Base64 cipher text per TEXT (no markers)",
            "  Every cipher text gets a fresh random salt and IV.\n", RunEncrypt};
}

}  // namespace sd::adfeed

/*
 * Turns marked feed texts into plain text by removing the markers and passing the rest to Secure
 * with the configured pass phrase. The pass phrase is static state, filled from the environment at
 * first use or by a setter, and configurationRead tells whether the environment still has to be
 * consulted. No lock guards that state, so a worker thread decrypts through a Snapshot taken
 * beforehand. Both routes meet in DecryptWith, which turns exceptions into message texts.
 */
#include "ads/NewCrypt.h"

#include <cstdlib>
#include <fstream>

#include <openssl/crypto.h>

#include "platform/core/Log.h"

#include "ads/Secure.h"

namespace sd {
namespace {

constexpr std::string_view kNotConfigured =
    "ad decryption failed: the ad pass phrase is not configured (set SD_AD_PASS_PHRASE or "
    "SD_AD_PASS_PHRASE_FILE)";

constexpr std::size_t kMaxPassPhraseLine = 4096;  // bytes; a pass phrase file holds one short line

// Scans once from left to right and never looks again at text it has produced; deleting "*_*" from
// "*_*_*" leaves "_*". from must not be empty, or the search would never advance.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result.append(to);
        start = at + from.size();
    }
    result.append(text, start);
    text = std::move(result);
}

// The feed's pass phrase is 31 characters of A-Z, 0-9 and #@$*&; anything else is most likely a
// configuration slip (a stray space or line ending). Said without showing the value.
void WarnIfUnusual(std::string_view passPhrase) {
    bool usual = passPhrase.size() == 31;
    for (char c : passPhrase) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' ||
                             c == '@' || c == '$' || c == '*' || c == '&';
        usual = usual && allowed;
    }
    if (!usual) {
        Log::Warning(
            "The configured ad pass phrase is not 31 characters of A-Z, 0-9 and #@$*&; ad texts "
            "will not decrypt unless the feed uses the same pass phrase");
    }
}

std::string ReadFirstLine(const std::filesystem::path& file) {
    std::error_code ignored;
    // On Linux a directory can open as a stream and fail only when read, so it is told apart
    // first. With the error code, a missing path yields false here and is reported by the open
    // below.
    if (std::filesystem::is_directory(file, ignored))
        throw CryptError("the ad pass phrase file " + file.string() + " is a directory");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CryptError("cannot open the ad pass phrase file " + file.string());
    std::string line;
    char c = 0;
    while (in.get(c) && c != '\n') {
        // Tested before the append: 4096 bytes pass, one more throws. A trailing '\r' counts too.
        if (line.size() == kMaxPassPhraseLine)
            throw CryptError("the first line of the ad pass phrase file " + file.string() +
                             " is too long");
        line.push_back(c);
    }
    // A last line without a line break ends the loop at end of file, which does not set bad();
    // only a real read error does.
    if (in.bad()) throw CryptError("cannot read the ad pass phrase file " + file.string());
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty())
        throw CryptError("the ad pass phrase file " + file.string() + " has an empty first line");
    return line;
}

}  // namespace

std::string NewCrypt::Unmark(std::string_view data) {
    std::string text(data);
    // The order shows in "?-*_*#-?": it ends as "?-#-?", whereas deleting first would make it "K".
    ReplaceAll(text, "?-#-?", "K");
    ReplaceAll(text, "*_*", "");
    return text;
}

NewCrypt::Result NewCrypt::TryDecrypt(std::string_view data) {
    if (!ConfigurePassPhrase()) return {false, std::string(kNotConfigured)};
    return DecryptWith(data, myepcode);
}

// Uses only its arguments, not the static pass phrase, which is what lets a Snapshot call it on
// another thread.
NewCrypt::Result NewCrypt::DecryptWith(std::string_view data, const std::string& passPhrase) {
    try {
        if (passPhrase.empty()) return {false, std::string(kNotConfigured)};
        return {true, Secure::Decrypt(Unmark(data), passPhrase)};
    } catch (const CryptError& error) {
        return {false, error.what()};
    } catch (const std::bad_alloc&) {
        return {false, "ad decryption failed: out of memory"};
    } catch (...) {
        return {false, "ad decryption failed"};
    }
}

std::string NewCrypt::Decrypt(std::string_view data) { return TryDecrypt(data).Text; }

NewCrypt::Snapshot::~Snapshot() { OPENSSL_cleanse(passPhrase_.data(), passPhrase_.size()); }

std::string NewCrypt::Snapshot::Decrypt(std::string_view data) const {
    return DecryptWith(data, passPhrase_).Text;
}

// Call this on the thread that owns the configuration, as it may read the environment. Without a
// pass phrase the snapshot stays empty and its Decrypt returns the "not configured" message.
std::shared_ptr<const NewCrypt::Snapshot> NewCrypt::TakeSnapshot() {
    auto snapshot = std::make_shared<Snapshot>();
    if (ConfigurePassPhrase()) snapshot->passPhrase_ = myepcode;
    return snapshot;
}

std::string NewCrypt::Encrypt(std::string_view plainText) {
    if (!ConfigurePassPhrase()) {
        throw CryptError(
            "ad encryption failed: the ad pass phrase is not configured (set SD_AD_PASS_PHRASE "
            "or SD_AD_PASS_PHRASE_FILE)");
    }
    return Secure::Encrypt(plainText, myepcode);
}

bool NewCrypt::ConfigurePassPhrase() {
    if (!configurationRead) {
        // Set before the attempt, so an unreadable file is warned about once and not retried at
        // each decryption.
        configurationRead = true;
        const char* value = std::getenv(PassPhraseVariable);
        const char* file = std::getenv(PassPhraseFileVariable);
        if (value != nullptr && *value != '\0') {
            Store(value);
        } else if (file != nullptr && *file != '\0') {
            try {
                Store(ReadFirstLine(file));
            } catch (const CryptError& error) {
                Log::Warning(std::string("SD_AD_PASS_PHRASE_FILE: ") + error.what());
            }
        }
        if (!myepcode.empty()) WarnIfUnusual(myepcode);
    }
    return !myepcode.empty();
}

void NewCrypt::SetPassPhraseFromFile(const std::filesystem::path& file) {
    // Read first: if this throws, the previous pass phrase and the flag stay as they were.
    std::string passPhrase = ReadFirstLine(file);
    configurationRead = true;
    Store(passPhrase);
    OPENSSL_cleanse(passPhrase.data(), passPhrase.size());
    WarnIfUnusual(myepcode);
}

void NewCrypt::SetPassPhrase(std::string_view passPhrase) {
    configurationRead = true;
    Store(passPhrase);
}

void NewCrypt::ClearPassPhrase() {
    configurationRead = true;
    Store({});
}

void NewCrypt::ReloadPassPhrase() {
    Store({});
    configurationRead = false;
}

bool NewCrypt::HasPassPhrase() { return ConfigurePassPhrase(); }

// The argument must not be a view of myepcode, whose bytes are zeroed before the copy.
void NewCrypt::Store(std::string_view passPhrase) {
    // Wipe the old value in place before its buffer is reused or freed.
    OPENSSL_cleanse(myepcode.data(), myepcode.size());
    myepcode.assign(passPhrase);
}

}  // namespace sd

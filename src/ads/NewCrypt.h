#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace sd {

// The ad client's front end to decryption: undoes the markers of the feed's texts, supplies the
// pass phrase and turns every failure into its message text, so callers always get a string.
class NewCrypt {
public:
    // Configuration: the pass phrase itself, or a file whose first line is the pass phrase.
    static constexpr const char* PassPhraseVariable = "SD_AD_PASS_PHRASE";
    static constexpr const char* PassPhraseFileVariable = "SD_AD_PASS_PHRASE_FILE";

    struct Result {
        bool Ok = false;
        std::string Text;  // the plain text, or the failure's message
    };

    // The plain text of a marked text, or the message text of the failure.
    static std::string Decrypt(std::string_view data);
    // The same, telling a failure from a plain text (for tools).
    static Result TryDecrypt(std::string_view data);
    // A Base64 message (no markers) of plainText; throws CryptError without a pass phrase.
    static std::string Encrypt(std::string_view plainText);

    // The pass phrase as configured now, for decrypting on another thread: its Decrypt does
    // what NewCrypt::Decrypt did when it was taken, without touching the shared configuration.
    class Snapshot {
    public:
        Snapshot() = default;
        ~Snapshot();  // wipes its copy of the pass phrase
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        std::string Decrypt(std::string_view data) const;

    private:
        friend class NewCrypt;
        std::string passPhrase_;
    };
    static std::shared_ptr<const Snapshot> TakeSnapshot();

    // "?-#-?" becomes "K", then every "*_*" is deleted; in that order.
    static std::string Unmark(std::string_view data);

    // Fills the pass phrase from the environment the first time it is called (later calls and
    // the setters below win over it); true when a pass phrase is set. Decrypt calls it.
    static bool ConfigurePassPhrase();
    // First line of the file, line break stripped; throws CryptError naming the file when it
    // cannot be read or the line is empty.
    static void SetPassPhraseFromFile(const std::filesystem::path& file);
    static void SetPassPhrase(std::string_view passPhrase);
    // Back to "not configured"; the environment is not read again.
    static void ClearPassPhrase();
    // Forgets the pass phrase and reads the environment again at the next use.
    static void ReloadPassPhrase();
    static bool HasPassPhrase();

private:
    static void Store(std::string_view passPhrase);
    static Result DecryptWith(std::string_view data, const std::string& passPhrase);

    // The pass phrase; never logged and never part of a message.
    inline static std::string myepcode;
    inline static bool configurationRead = false;
};

}  // namespace sd

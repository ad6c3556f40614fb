#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sd {

// The kind stored beside every value; the numbers are written to the file, never renumber them.
enum class PrefKind : int { Int = 0, Float = 1, String = 2 };

using PrefValue = std::variant<int, float, std::string>;

// Thrown when a preference file can be neither used nor moved aside (a folder that cannot be
// written, a path that is not a regular file, a file held locked past the busy timeout).
class PreferenceStoreError : public std::exception {
public:
    explicit PreferenceStoreError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The file was written by a newer version of the game: refused and left as it is.
class PreferenceStoreNewerError : public PreferenceStoreError {
public:
    using PreferenceStoreError::PreferenceStoreError;
};

// The disk holding the file is full (or the user's quota used up): nothing can be written.
class PreferenceStoreDiskFullError : public PreferenceStoreError {
public:
    using PreferenceStoreError::PreferenceStoreError;
};

// The platform's key-value preference store: string keys with an int, float or string value,
// kept in one SQLite file (or in memory) where every write is committed at once.
//
// Each value is stored with its kind. A read with another kind than the stored one yields
// nothing (the caller's default), as does an absent key; HasKey is true whatever the kind.
// Writing a key with a new kind replaces value and kind. A row edited outside the game whose
// value does not fit its kind reads as nothing too, with a warning naming the key.
// Use from one thread only (the frame loop); other processes may share the file.
class PreferenceStore {
public:
    // A store edited outside the game is untrusted: no text or key longer than this is read
    // or written.
    static constexpr int kMaxValueBytes = 1 << 20;  // bytes
    // How long a write waits for another process holding the file.
    static constexpr int kBusyTimeoutMs = 5000;  // milliseconds

    // Opens or creates the store file. A file that is not a usable store (not SQLite, damaged
    // as a full integrity check finds it, another schema) is renamed aside to "<path>.corrupt-<unix
    // seconds>", a warning names both paths and a fresh store starts empty. Throws
    // PreferenceStoreError when the file can be neither used nor moved aside.
    static std::unique_ptr<PreferenceStore> Open(const std::string& path);
    // A store that lives as long as the object; the same rules, nothing persisted.
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    // What the game opens: Open, and where the file cannot be written (a read-only file or
    // folder, a full disk, a file held locked by another program) a store in memory that
    // starts with every value the file still lets us read, whose UnsavedReason says why
    // nothing will be saved. The file is then never changed or moved. A file of a newer game
    // (PreferenceStoreNewerError) is still refused.
    static std::unique_ptr<PreferenceStore> OpenForGame(const std::string& path);
    // What the game opens at start: OpenForGame on DefaultPrefsPath(cliOverride); with no
    // place for the file at all (no home folder, a home where the folder cannot be made) a
    // store in memory whose UnsavedReason says why. Only a newer game's file throws.
    static std::unique_ptr<PreferenceStore> OpenDefaultForGame(const std::string& cliOverride = {});

    // The process-wide store the game reads and writes: an in-memory store until one is
    // installed. Installing nullptr goes back to a fresh in-memory store.
    static PreferenceStore& Current();
    static void SetCurrent(std::unique_ptr<PreferenceStore> store);
    // Makes `store` current and hands back the one that was (null when none was).
    static std::unique_ptr<PreferenceStore> ExchangeCurrent(std::unique_ptr<PreferenceStore> store);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // True for any stored row, whatever its kind.
    bool HasKey(std::string_view key);

    // Each write is one committed upsert; false (and an error logged) when it did not reach
    // the store, which then still holds the earlier value.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    std::optional<int> GetInt(std::string_view key);
    std::optional<float> GetFloat(std::string_view key);
    std::optional<std::string> GetString(std::string_view key);
    // The value whatever its kind.
    std::optional<PrefValue> Get(std::string_view key);

    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Why progress is not being saved (the file could not be opened for writing, or a write
    // failed); empty while every write reaches the file. Told once, as a warning, when it
    // first happens.
    const std::string& UnsavedReason() const { return unsavedReason_; }
    // What the player is to be told about how this store started: a damaged file was moved
    // aside (the text names where), or could be neither trusted nor moved; empty when the file
    // opened as it was.
    const std::string& StartNotice() const { return startNotice_; }

    // Groups writes into one commit: all of them reach the file or none does, whether the
    // game is killed in between or one of them fails. Transactions inside one join it.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction();  // rolls back what was not committed
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // False (and nothing of the group kept) when a write of the group or the commit failed.
        bool Commit();

    private:
        PreferenceStore& store_;
        bool open_ = false;
    };

    // Tests only: called after every write that reached the database (committed or not yet).
    void SetWriteObserver(std::function<void(std::string_view key)> observer) {
        writeObserver_ = std::move(observer);
    }

    // The file path, or ":memory:".
    const std::string& Path() const { return path_; }

private:
    PreferenceStore(std::string path, sqlite3* db);
    static std::unique_ptr<PreferenceStore> OpenChecked(const std::string& path, bool inMemory);
    bool Write(std::string_view key, PrefKind kind, const PrefValue& value);
    bool RunDone(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
    void NoteUnsaved(const std::string& reason);
    bool Step(PrefKind kind, std::string_view key, const PrefValue& value);
    // Moves the run onto a copy in memory of what the file holds; false when already there.
    bool SwitchToMemory();
    // Copies every row that a read-only look at `path` finds; nothing is written there.
    void CopyReadableRows(const std::string& path);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    struct PendingWrite {
        std::string key;
        PrefKind kind;
        PrefValue value;
    };
    std::string unsavedReason_;
    std::string startNotice_;
    bool inMemory_ = false;
    std::vector<PendingWrite> pending_;  // this group's writes, replayed if the file fails
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;
    std::function<void(std::string_view)> writeObserver_;
};

// Where the game keeps its preference file: cliOverride when not empty, else the environment
// variable SD_PREFS, else $XDG_DATA_HOME/steady-drive/prefs.sqlite (XDG_DATA_HOME defaults to
// ~/.local/share). The folder of the result is created when missing.
std::string DefaultPrefsPath(const std::string& cliOverride = {});

}  // namespace sd

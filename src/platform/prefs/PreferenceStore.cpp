#include "platform/prefs/PreferenceStore.h"

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

// Marks a file as ours, so that another program's SQLite file is never mistaken for a store.
constexpr int kApplicationId = 0x53445046;  // "SDPF"
constexpr int kSchemaVersion = 1;
constexpr const char* kMemoryPath = ":memory:";

// The file's content cannot serve as a store: the caller moves it aside and starts fresh.
struct UnusableFile {
    std::string reason;
};

// SQLite binds a null pointer as NULL; an empty key or text must stay an empty text.
const char* TextPtr(std::string_view text) { return text.data() ? text.data() : ""; }

std::string Quoted(std::string_view key) {
    std::string out = "\"";
    out.append(key.substr(0, 80));
    if (key.size() > 80) out += "...";
    out += "\"";
    return out;
}

// Raises the right failure for an SQLite result met while opening: damaged content means the
// file is moved aside, anything else (locks, permissions, a full disk) must leave it alone.
[[noreturn]] void FailOpen(sqlite3* db, int rc, const std::string& path, const char* step) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH:
            throw UnusableFile{std::string(step) + ": " + message};
        default:
            throw PreferenceStoreError("Preference file " + path + ": " + step +
                                       " failed: " + message);
    }
}

void Exec(sqlite3* db, const std::string& path, const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (error) sqlite3_free(error);
    if (rc != SQLITE_OK) FailOpen(db, rc, path, sql);
}

// Runs a statement that yields one text or number in its first row.
int TryQueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    text.clear();
    if (rc == SQLITE_ROW) {
        const unsigned char* p = sqlite3_column_text(stmt, 0);
        if (p) text.assign(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt, 0));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string QueryText(sqlite3* db, const std::string& path, const char* sql) {
    std::string text;
    int rc = TryQueryText(db, sql, text);
    if (rc != SQLITE_OK) FailOpen(db, rc, path, sql);
    return text;
}

// Switching the journal needs the file to itself, and SQLite does not wait for that through
// the busy timeout; two games starting at once retry here instead.
std::string SwitchToWal(sqlite3* db, const std::string& path) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(PreferenceStore::kBusyTimeoutMs);
    for (;;) {
        std::string mode;
        int rc = TryQueryText(db, "PRAGMA journal_mode=WAL", mode);
        if (rc == SQLITE_OK) return mode;
        bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (!busy || std::chrono::steady_clock::now() > deadline) {
            FailOpen(db, rc, path, "PRAGMA journal_mode=WAL");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& path, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // A table or column missing from a file that claims to be ours.
        if ((rc & 0xff) == SQLITE_ERROR) {
            throw UnusableFile{std::string("wrong schema: ") + sqlite3_errmsg(db)};
        }
        FailOpen(db, rc, path, sql);
    }
    return stmt;
}

// Closes a connection that did not become a store.
struct DbGuard {
    sqlite3* db = nullptr;
    ~DbGuard() {
        if (db) sqlite3_close_v2(db);
    }
    sqlite3* Release() {
        sqlite3* out = db;
        db = nullptr;
        return out;
    }
};

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool exists = false;
    bool operator==(const FileId&) const = default;
};

FileId IdOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, true};
}

// Renames from -> to unless "to" exists; false only when "to" exists.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without the flag: check, then rename.
        std::error_code ec;
        if (fs::exists(to, ec)) return false;
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    throw PreferenceStoreError("Preference file " + from + " could not be moved to " + to + ": " +
                               std::strerror(errno));
}

// Moves an unusable file (and any journal files beside it) to a free "<path>.corrupt-<time>"
// name; never deletes anything.
std::string MoveAside(const std::string& path) {
    std::string base =
        path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside;
    for (int n = 0;; ++n) {
        if (n == 1000) throw PreferenceStoreError("No free name to move " + path + " aside");
        aside = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, aside)) break;
    }
    // A stale journal would otherwise be replayed into the fresh store.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ec;
        if (fs::exists(path + suffix, ec)) {
            if (::rename((path + suffix).c_str(), (aside + suffix).c_str()) != 0) {
                throw PreferenceStoreError("Preference journal " + path + suffix +
                                           " could not be moved to " + aside + suffix + ": " +
                                           std::strerror(errno));
            }
        }
    }
    return aside;
}

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";

enum class FileState { Empty, Ours };

// An empty database becomes a store; anything else must be ours, of our version, with the
// statements we run. Only reads.
FileState Classify(sqlite3* db, const std::string& path) {
    int appId = std::atoi(QueryText(db, path, "PRAGMA application_id").c_str());
    int version = std::atoi(QueryText(db, path, "PRAGMA user_version").c_str());
    int objects = std::atoi(QueryText(db, path, "SELECT count(*) FROM sqlite_master").c_str());
    if (appId == 0 && version == 0 && objects == 0) return FileState::Empty;
    if (appId != kApplicationId) throw UnusableFile{"not a preference file of this game"};
    if (version > kSchemaVersion) {
        // A later game's file: ours to leave alone, not to judge as damaged.
        throw PreferenceStoreNewerError(
            "Preference file " + path + " was written by a newer version of the game (schema " +
            std::to_string(version) + "; this one reads schema " + std::to_string(kSchemaVersion) +
            "). It is left as it is: run the newer game, or choose another file with --prefs.");
    }
    if (version != kSchemaVersion) {
        throw UnusableFile{"unknown schema version " + std::to_string(version)};
    }
    for (const char* sql : {kUpsert, kSelect}) sqlite3_finalize(Prepare(db, path, sql));
    return FileState::Ours;
}

// A rollback journal beside the file is what a game killed in the middle of its first open
// leaves. Only a connection that can write rolls it back, so it runs before the read-only probe
// (which would otherwise fail on it for ever). Restoring the last commit is no change to what
// the file holds.
void RecoverJournal(const std::string& path) {
    DbGuard guard;
    int rc = sqlite3_open_v2(path.c_str(), &guard.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) FailOpen(guard.db, rc, path, "open to recover its journal");
    sqlite3_extended_result_codes(guard.db, 1);
    sqlite3_busy_timeout(guard.db, PreferenceStore::kBusyTimeoutMs);
    QueryText(guard.db, path, "SELECT count(*) FROM sqlite_master");
}

// Judges an existing file through a read-only connection, which neither rewrites the file
// nor removes a journal beside it, so that a file moved aside keeps every byte.
void Probe(const std::string& path) {
    DbGuard guard;
    int rc = sqlite3_open_v2(path.c_str(), &guard.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) FailOpen(guard.db, rc, path, "open");
    sqlite3_busy_timeout(guard.db, PreferenceStore::kBusyTimeoutMs);
    sqlite3_limit(guard.db, SQLITE_LIMIT_LENGTH, 2 * PreferenceStore::kMaxValueBytes + 1024);
    // The full check: the quick one misses keys out of order, and then a lookup by key finds
    // another row or none, so a write would "succeed" where no read finds it. On a store of
    // every key the game writes it costs well under a millisecond (bench_engine).
    std::string check = QueryText(guard.db, path, "PRAGMA integrity_check(1)");
    if (check != "ok") throw UnusableFile{"damaged: " + check.substr(0, 200)};
    Classify(guard.db, path);
}

std::unique_ptr<PreferenceStore>& CurrentSlot() {
    static std::unique_ptr<PreferenceStore> current;
    return current;
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

PreferenceStore::~PreferenceStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(select_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    sqlite3_close_v2(db_);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return OpenChecked(kMemoryPath, true);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
    if (path.empty()) throw PreferenceStoreError("Empty preference file path");
    // SQLite reads "file:" paths as URIs with options and ":memory:" as no file at all; a
    // path given on the command line must always name a plain file.
    std::string sqlitePath =
        path == kMemoryPath || path.rfind("file:", 0) == 0 ? "./" + path : path;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        throw PreferenceStoreError("Preference path " + path + " is not a regular file");
    }
    std::string notice;
    for (int attempt = 0;; ++attempt) {
        FileId examined = IdOf(path);
        try {
            std::uintmax_t size = fs::file_size(path, ec);
            if (fs::exists(path + "-journal", ec)) RecoverJournal(sqlitePath);
            size = fs::file_size(path, ec);
            if (!ec && size > 0) Probe(sqlitePath);
            auto store = OpenChecked(sqlitePath, false);
            store->path_ = path;
            store->startNotice_ = notice;
            return store;
        } catch (const UnusableFile& unusable) {
            if (attempt == 2) {
                throw PreferenceStoreError("Preference file " + path +
                                           " is unusable even when fresh: " + unusable.reason);
            }
            // Another game may have replaced or moved the file meanwhile: judge that one.
            FileId now = IdOf(path);
            if (!now.exists || now != examined) continue;
            std::string aside = MoveAside(path);
            Log::Warning("Preference file " + path + " is not a usable store (" + unusable.reason +
                         "); moved it to " + aside + " and starting with defaults");
            notice =
                "Saved progress could not be read, so the game starts afresh; the old file is "
                "kept as " +
                aside;
        }
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenChecked(const std::string& path,
                                                              bool inMemory) {
    DbGuard guard;
    int rc = sqlite3_open_v2(path.c_str(), &guard.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) FailOpen(guard.db, rc, path, "open");
    sqlite3* db = guard.db;
    sqlite3_extended_result_codes(db, 1);
    // Two games started at once wait for each other instead of failing.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Room for the longest key and the longest value of one row.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 2 * kMaxValueBytes + 1024);

    if (!inMemory) {
        if (sqlite3_db_readonly(db, "main") == 1) {
            throw PreferenceStoreError("Preference file " + path + " is read-only");
        }
        // A rollback journal costs a frame per commit; never write without the WAL.
        std::string mode = SwitchToWal(db, path);
        if (mode != "wal") {
            throw PreferenceStoreError("Preference file " + path +
                                       " cannot use a write-ahead journal (journal mode '" + mode +
                                       "')");
        }
        // With the WAL a crash of the game loses nothing committed; only power loss can drop
        // the last commits, and it never damages the file.
        Exec(db, path, "PRAGMA synchronous=NORMAL");
    }

    // Judged again and created under the write lock, so two games creating one file agree.
    Exec(db, path, "BEGIN IMMEDIATE");
    sqlite3_stmt* stmts[4] = {};
    try {
        if (Classify(db, path) == FileState::Empty) {
            Exec(db, path, kCreateSchema);
            Exec(db, path, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
            Exec(db, path, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        }
        stmts[0] = Prepare(db, path, kUpsert);
        stmts[1] = Prepare(db, path, kSelect);
        stmts[2] = Prepare(db, path, "DELETE FROM prefs WHERE key = ?1");
        stmts[3] = Prepare(db, path, "DELETE FROM prefs");
        Exec(db, path, "COMMIT");
    } catch (...) {
        for (sqlite3_stmt* stmt : stmts) sqlite3_finalize(stmt);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore(path, guard.Release()));
    store->upsert_ = stmts[0];
    store->select_ = stmts[1];
    store->delete_ = stmts[2];
    store->deleteAll_ = stmts[3];
    store->inMemory_ = inMemory;
    return store;
}

namespace {

// A plain reason for a failure to open for writing, from the file system where it can tell
// (SQLite says only "attempt to write a readonly database" or "unable to open").
std::string WriteProblemOf(const std::string& path, const std::string& fallback) {
    std::error_code ec;
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (fs::exists(file, ec) && ::access(path.c_str(), W_OK) != 0) {
        return "the file " + path + " is read-only";
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        return "the folder " + folder.string() + " cannot be written";
    }
    return fallback;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenForGame(const std::string& path) {
    try {
        return Open(path);
    } catch (const PreferenceStoreNewerError&) {
        throw;
    } catch (const PreferenceStoreError& e) {
        auto store = OpenInMemory();
        store->CopyReadableRows(path);
        store->path_ = path + " (in memory)";
        store->NoteUnsaved(WriteProblemOf(path, e.what()));
        return store;
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenDefaultForGame(
    const std::string& cliOverride) {
    std::string path;
    try {
        path = DefaultPrefsPath(cliOverride);
    } catch (const PreferenceStoreError& e) {
        auto store = OpenInMemory();
        store->path_ = "(in memory: no preference file)";
        store->NoteUnsaved(e.what());
        return store;
    }
    return OpenForGame(path);
}

void PreferenceStore::CopyReadableRows(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return;
    // Read-only first; a write-ahead log in a folder we cannot write needs the immutable mode,
    // which reads the main file alone (the newest commits may then be missing).
    for (const char* uri : {"file:%s?mode=ro", "file:%s?immutable=1"}) {
        std::string escaped;
        for (char c : path) {
            if (c == '?' || c == '#' || c == '%') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                escaped += hex;
            } else {
                escaped += c;
            }
        }
        std::string name(uri);
        name.replace(name.find("%s"), 2, escaped);
        DbGuard guard;
        if (sqlite3_open_v2(name.c_str(), &guard.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK) {
            continue;
        }
        sqlite3_busy_timeout(guard.db, 200);
        sqlite3_limit(guard.db, SQLITE_LIMIT_LENGTH, 2 * kMaxValueBytes + 1024);
        std::string check;
        if (TryQueryText(guard.db, "PRAGMA integrity_check(1)", check) != SQLITE_OK) continue;
        if (check != "ok") {
            // Damaged, and we may not move it: none of its rows is trusted.
            Log::Warning("Preference file " + path + " is damaged (" + check.substr(0, 200) +
                         ") and cannot be moved aside; starting with defaults");
            startNotice_ =
                "Saved progress could not be read, so the game starts afresh; the damaged file " +
                path + " is left as it is";
            return;
        }
        try {
            if (Classify(guard.db, path) != FileState::Ours) return;
        } catch (const PreferenceStoreNewerError&) {
            throw;
        } catch (...) {
            continue;
        }
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(guard.db, "SELECT key, kind, value FROM prefs", -1, &rows,
                               nullptr) != SQLITE_OK) {
            continue;
        }
        std::vector<std::pair<std::string, PrefValue>> found;
        int rc;
        while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            std::string key(k ? k : "", sqlite3_column_bytes(rows, 0));
            const int kind = sqlite3_column_int(rows, 1);
            const int type = sqlite3_column_type(rows, 2);
            if (kind == static_cast<int>(PrefKind::Int) && type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(rows, 2);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    found.emplace_back(std::move(key), static_cast<int>(v));
            } else if (kind == static_cast<int>(PrefKind::Float) &&
                       (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                found.emplace_back(std::move(key),
                                   static_cast<float>(sqlite3_column_double(rows, 2)));
            } else if (kind == static_cast<int>(PrefKind::String) && type == SQLITE_TEXT) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
                found.emplace_back(std::move(key),
                                   std::string(t ? t : "", sqlite3_column_bytes(rows, 2)));
            }
        }
        sqlite3_finalize(rows);
        if (rc != SQLITE_DONE) continue;
        for (auto& [key, value] : found) {
            if (auto* i = std::get_if<int>(&value)) SetInt(key, *i);
            if (auto* f = std::get_if<float>(&value)) SetFloat(key, *f);
            if (auto* t = std::get_if<std::string>(&value)) SetString(key, *t);
        }
        return;
    }
}

void PreferenceStore::NoteUnsaved(const std::string& reason) {
    if (!unsavedReason_.empty()) return;
    unsavedReason_ = reason;
    Log::Warning("Progress will not be saved: " + reason);
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
    if (store_.transactionDepth_++ > 0) return;  // joins the outer group
    store_.transactionFailed_ = false;
    store_.pending_.clear();
    char* error = nullptr;
    const int rc = sqlite3_exec(store_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, &error);
    if (rc == SQLITE_OK) {
        open_ = true;
    } else {
        // The writes still go, one commit each, rather than not at all.
        Log::Error("Preference store " + store_.path_ +
                   ": could not group writes: " + (error ? error : sqlite3_errstr(rc)));
    }
    sqlite3_free(error);
}

bool PreferenceStore::Transaction::Commit() {
    if (store_.transactionDepth_ > 1) return !store_.transactionFailed_;
    if (!open_) return !store_.transactionFailed_;
    open_ = false;
    const char* sql = store_.transactionFailed_ ? "ROLLBACK" : "COMMIT";
    const int rc = sqlite3_exec(store_.db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        store_.NoteUnsaved(std::string("a write failed: ") + sqlite3_errmsg(store_.db_));
        std::vector<PendingWrite> group = std::move(store_.pending_);
        store_.pending_.clear();
        // The group goes on in memory, whole, as the writes before it did.
        if (store_.SwitchToMemory()) {
            sqlite3_exec(store_.db_, "BEGIN", nullptr, nullptr, nullptr);
            for (const PendingWrite& w : group) store_.Step(w.kind, w.key, w.value);
            sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    }
    store_.pending_.clear();
    return !store_.transactionFailed_;
}

PreferenceStore::Transaction::~Transaction() {
    if (store_.transactionDepth_ == 1 && open_) {
        sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    --store_.transactionDepth_;
}

PreferenceStore& PreferenceStore::Current() {
    auto& current = CurrentSlot();
    if (!current) current = OpenInMemory();
    return *current;
}

void PreferenceStore::SetCurrent(std::unique_ptr<PreferenceStore> store) {
    CurrentSlot() = std::move(store);
}

std::unique_ptr<PreferenceStore> PreferenceStore::ExchangeCurrent(
    std::unique_ptr<PreferenceStore> store) {
    std::unique_ptr<PreferenceStore> was = std::move(CurrentSlot());
    CurrentSlot() = std::move(store);
    return was;
}

bool PreferenceStore::RunDone(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) {
        if (writeObserver_) writeObserver_(key);
        return true;
    }
    Log::Error("Preference store " + path_ + ": " + std::string(what) + " of key " + Quoted(key) +
               " failed: " + sqlite3_errstr(rc));
    if (transactionDepth_ > 0) transactionFailed_ = true;
    NoteUnsaved(std::string("a write failed: ") + sqlite3_errstr(rc));
    return false;
}

bool PreferenceStore::SwitchToMemory() {
    if (inMemory_) return false;
    // What the failed group wrote is replayed by the caller; the file keeps its last commit.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    std::unique_ptr<PreferenceStore> memory;
    try {
        memory = OpenChecked(kMemoryPath, true);
    } catch (const std::exception& e) {
        Log::Error("Preference store " + path_ + ": no memory store to fall back on: " + e.what());
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(memory->db_, "main", db_, "main");
    if (backup) {
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    std::swap(db_, memory->db_);
    std::swap(upsert_, memory->upsert_);
    std::swap(select_, memory->select_);
    std::swap(delete_, memory->delete_);
    std::swap(deleteAll_, memory->deleteAll_);
    inMemory_ = true;
    path_ += " (in memory)";
    return true;  // `memory` now holds the file's connection and closes it
}

bool PreferenceStore::Step(PrefKind kind, std::string_view key, const PrefValue& value) {
    sqlite3_bind_text(upsert_, 1, TextPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
    switch (kind) {
        case PrefKind::Int:
            sqlite3_bind_int(upsert_, 3, std::get<int>(value));
            break;
        // SQLite stores NaN as NULL; a NULL float reads back as NaN.
        case PrefKind::Float:
            sqlite3_bind_double(upsert_, 3, std::get<float>(value));
            break;
        case PrefKind::String: {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text(upsert_, 3, TextPtr(text), static_cast<int>(text.size()),
                              SQLITE_STATIC);
            break;
        }
    }
    return RunDone(upsert_, "write", key);
}

bool PreferenceStore::Write(std::string_view key, PrefKind kind, const PrefValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (key.size() > kMaxValueBytes || (text && text->size() > kMaxValueBytes)) {
        Log::Error("Preference store " + path_ + ": key " + Quoted(key) +
                   " or its value is longer than " + std::to_string(kMaxValueBytes) +
                   " bytes; not written");
        return false;
    }
    if (Step(kind, key, value)) {
        if (transactionDepth_ > 0 && !inMemory_)
            pending_.push_back({std::string(key), kind, value});
        return true;
    }
    // The file stopped taking writes (full disk, taken read-only, locked): the run goes on in
    // memory with everything the file held and this run's writes, the file keeps its last commit.
    if (!SwitchToMemory()) return false;
    if (transactionDepth_ > 0) {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        transactionFailed_ = false;
        for (const PendingWrite& w : pending_) Step(w.kind, w.key, w.value);
        pending_.clear();
    }
    return Step(kind, key, value);
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Write(key, PrefKind::Int, value);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return Write(key, PrefKind::Float, value);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, PrefKind::String, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) {
    sqlite3_bind_text(select_, 1, TextPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    sqlite3_reset(select_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        Log::Error("Preference store " + path_ + ": lookup of key " + Quoted(key) +
                   " failed: " + sqlite3_errstr(rc));
    }
    return false;
}

std::optional<PrefValue> PreferenceStore::Get(std::string_view key) {
    sqlite3_bind_text(select_, 1, TextPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(select_);
        if (rc != SQLITE_DONE) {
            Log::Error("Preference store " + path_ + ": read of key " + Quoted(key) +
                       " failed: " + sqlite3_errstr(rc));
        }
        return std::nullopt;
    }
    std::optional<PrefValue> result;
    sqlite3_int64 kind = sqlite3_column_int64(select_, 0);
    int type = sqlite3_column_type(select_, 1);
    if (kind == static_cast<int>(PrefKind::Int) && type == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            result = static_cast<int>(v);
        }
    } else if (kind == static_cast<int>(PrefKind::Float)) {
        if (type == SQLITE_NULL) {
            result = std::numeric_limits<float>::quiet_NaN();
        } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            double v = sqlite3_column_double(select_, 1);
            if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) result = static_cast<float>(v);
        }
    } else if (kind == static_cast<int>(PrefKind::String) && type == SQLITE_TEXT) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
        result = std::string(p ? p : "", sqlite3_column_bytes(select_, 1));
    }
    sqlite3_reset(select_);
    if (!result) {
        Log::Warning("Preference store " + path_ + ": key " + Quoted(key) +
                     " holds a value that does not fit its kind " + std::to_string(kind) +
                     "; reading it as absent");
    }
    return result;
}

std::optional<int> PreferenceStore::GetInt(std::string_view key) {
    std::optional<PrefValue> value = Get(key);
    if (value && std::holds_alternative<int>(*value)) return std::get<int>(*value);
    return std::nullopt;
}

std::optional<float> PreferenceStore::GetFloat(std::string_view key) {
    std::optional<PrefValue> value = Get(key);
    if (value && std::holds_alternative<float>(*value)) return std::get<float>(*value);
    return std::nullopt;
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) {
    std::optional<PrefValue> value = Get(key);
    if (value && std::holds_alternative<std::string>(*value)) {
        return std::move(std::get<std::string>(*value));
    }
    return std::nullopt;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    sqlite3_bind_text(delete_, 1, TextPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return RunDone(delete_, "delete", key);
}

bool PreferenceStore::DeleteAll() { return RunDone(deleteAll_, "delete", "(all keys)"); }

std::string DefaultPrefsPath(const std::string& cliOverride) {
    fs::path path;
    const char* env = std::getenv("SD_PREFS");
    if (!cliOverride.empty()) {
        path = cliOverride;
    } else if (env && *env) {
        path = env;
    } else {
        fs::path base;
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // Relative values are to be ignored, as the XDG rules say.
        if (xdg && *xdg && fs::path(xdg).is_absolute()) {
            base = xdg;
        } else {
            const char* home = std::getenv("HOME");
            if (!home || !*home) {
                const passwd* pw = ::getpwuid(::getuid());
                home = pw ? pw->pw_dir : nullptr;
            }
            if (!home || !*home) {
                throw PreferenceStoreError(
                    "there is no home folder for the preference file (pass --prefs PATH or set "
                    "SD_PREFS)");
            }
            base = fs::path(home) / ".local" / "share";
        }
        path = base / "steady-drive" / "prefs.sqlite";
    }
    if (path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            throw PreferenceStoreError("the preference folder " + path.parent_path().string() +
                                       " cannot be made (" + ec.message() + ")");
        }
    }
    return path.string();
}

}  // namespace sd

/*
 * Keeps typed key and value pairs in one SQLite table, through four statements compiled once when
 * the database is opened. Setters pass through Write and Step to RunDone; typed getters go through
 * Get, which checks the stored kind against the type SQLite reports. When a set fails, the store
 * swaps its file connection for a copy in memory and tries again there. Transactions nest through
 * a depth counter on the store, and the sets of a group are remembered so that they can be
 * replayed after such a swap. A static slot holds the store that the rest of the program reaches
 * through Current.
 */
#include "platform/prefs/PreferenceStore.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFile.h"

namespace sd {
namespace {

namespace fs = std::filesystem;
using namespace preffile;

// SQLite binds a null pointer as NULL; an empty key or text must stay an empty text.
const char* TextPtr(std::string_view text) { return text.data() ? text.data() : ""; }

// Keeps log lines short: a key of 81 bytes shows its first 80 and then three dots, one of 80 is
// shown whole.
std::string Quoted(std::string_view key) {
    std::string out = "\"";
    out.append(key.substr(0, 80));
    if (key.size() > 80) out += "...";
    out += "\"";
    return out;
}

// Switching the journal needs the file to itself, and SQLite does not wait for that through
// the busy timeout; two games starting at once retry here instead.
std::string SwitchToWal(sqlite3* db, const std::string& path) {
    // One deadline covers all attempts, on a clock that changes of the system time do not move.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(PreferenceStore::kBusyTimeoutMs);
    for (;;) {
        std::string mode;
        int rc = TryQueryText(db, "PRAGMA journal_mode=WAL", mode);
        if (rc == SQLITE_OK) return mode;
        bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (!busy || std::chrono::steady_clock::now() > deadline) {
            // FailOpen does not return, so the sleep is reached only for a busy or locked file
            // with time left.
            FailOpen(db, rc, path, "PRAGMA journal_mode=WAL");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Why a write did not reach the file, as the player is told it.
std::string WriteFailure(sqlite3* db, int rc, const char* message) {
    if (IsDiskFull(db, rc)) return DiskFullReason();
    return std::string("a write failed: ") + message;
}

// Built on first use, so it does not depend on the order in which static objects of other source
// files are initialised.
std::unique_ptr<PreferenceStore>& CurrentSlot() {
    static std::unique_ptr<PreferenceStore> current;
    return current;
}

}  // namespace

// Takes over the open connection. The statements are filled in afterwards by OpenChecked.
PreferenceStore::PreferenceStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

// Statements go before their connection; closed first, it would linger until the last of them was
// finalized. After SwitchToMemory this also closes the file's connection, which the temporary
// store then holds.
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

std::unique_ptr<PreferenceStore> PreferenceStore::OpenChecked(const std::string& path,
                                                              bool inMemory) {
    // Closes the connection if a step below throws, until Release hands it to the store.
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
        // SQLite may open a write-protected file read-only and still report success, so the
        // connection has to be asked.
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
    // Null at first, so that the catch block can finalize all four wherever the failure came;
    // finalizing null does nothing.
    sqlite3_stmt* stmts[4] = {};
    try {
        if (Classify(db, path) == FileState::Empty) {
            Exec(db, path, kCreateSchema);
            Exec(db, path, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
            Exec(db, path, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        }
        // Must follow the creation of the table, since compiling looks up its columns.
        stmts[0] = Prepare(db, path, kUpsert);
        stmts[1] = Prepare(db, path, kSelect);
        stmts[2] = Prepare(db, path, "DELETE FROM prefs WHERE key = ?1");
        stmts[3] = Prepare(db, path, "DELETE FROM prefs");
        Exec(db, path, "COMMIT");
    } catch (...) {
        for (sqlite3_stmt* stmt : stmts) sqlite3_finalize(stmt);
        // The result is ignored: the first error is the one to pass on.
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

void PreferenceStore::NoteUnsaved(const std::string& reason) {
    // Only the first reason is kept and logged, so a series of failing writes gives one notice.
    if (!unsavedReason_.empty()) return;
    unsavedReason_ = reason;
    Log::Warning("Progress will not be saved: " + reason);
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
    // The depth counts this object too: the outermost sees 0 before the increment, and an inner
    // one returns with open_ unset.
    if (store_.transactionDepth_++ > 0) return;  // joins the outer group
    store_.transactionFailed_ = false;
    store_.pending_.clear();
    char* error = nullptr;
    // IMMEDIATE takes the write lock now, so a file held by another game shows here and not
    // halfway through the group.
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
    // An inner group only reports whether a write has failed so far; the outermost one ends the
    // SQLite transaction.
    if (store_.transactionDepth_ > 1) return !store_.transactionFailed_;
    // Without a BEGIN each write has already been committed by itself, so nothing is left to end.
    if (!open_) return !store_.transactionFailed_;
    // Cleared first, so that the destructor does not roll back a second time.
    open_ = false;
    const char* sql = store_.transactionFailed_ ? "ROLLBACK" : "COMMIT";
    const int rc = sqlite3_exec(store_.db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("Preference store " + store_.path_ +
                   ": commit of a group of writes failed: " + sqlite3_errmsg(store_.db_));
        // Noted before the switch, which replaces db_ and with it the error text and system error
        // of the failed commit.
        store_.NoteUnsaved(WriteFailure(store_.db_, rc, sqlite3_errmsg(store_.db_)));
        std::vector<PendingWrite> group = std::move(store_.pending_);
        store_.pending_.clear();
        // The group goes on in memory, whole, as the writes before it did.
        if (store_.SwitchToMemory()) {
            sqlite3_exec(store_.db_, "BEGIN", nullptr, nullptr, nullptr);
            // The memory copy starts from the file's last commit, so the remembered sets are
            // applied again, in their order: the last one for a key wins.
            for (const PendingWrite& w : group) store_.Step(w.kind, w.key, w.value);
            sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr);
        } else {
            // Matters for a store already in memory: SwitchToMemory then returns before its own
            // rollback, and the transaction would stay open.
            sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        // False although the values may live on in memory: the group did not reach the file.
        return false;
    }
    store_.pending_.clear();
    return !store_.transactionFailed_;
}

PreferenceStore::Transaction::~Transaction() {
    // Leaving the outermost group without Commit undoes it. An inner group left that way only
    // lowers the depth, and its writes stand or fall with the outer one.
    if (store_.transactionDepth_ == 1 && open_) {
        sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    --store_.transactionDepth_;
}

// Until a store is set, callers get one in memory, made on the first call, so they need no check
// for null.
PreferenceStore& PreferenceStore::Current() {
    auto& current = CurrentSlot();
    if (!current) current = OpenInMemory();
    return *current;
}

// Destroys the store held before, so references taken earlier from Current must no longer be used.
void PreferenceStore::SetCurrent(std::unique_ptr<PreferenceStore> store) {
    CurrentSlot() = std::move(store);
}

// Hands the previous store back alive, so that it can be put in place again later. After a null
// argument, Current makes a new store in memory.
std::unique_ptr<PreferenceStore> PreferenceStore::ExchangeCurrent(
    std::unique_ptr<PreferenceStore> store) {
    std::unique_ptr<PreferenceStore> was = std::move(CurrentSlot());
    CurrentSlot() = std::move(store);
    return was;
}

bool PreferenceStore::RunDone(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(stmt);
    // Reset at once, on failure too, so that the statement holds no lock and can be bound again.
    // The code from the step already names the error.
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) {
        // Called only after a success, and again for sets that are replayed in memory.
        if (writeObserver_) writeObserver_(key);
        return true;
    }
    Log::Error("Preference store " + path_ + ": " + std::string(what) + " of key " + Quoted(key) +
               " failed: " + sqlite3_errstr(rc));
    // Makes Commit roll the group back, unless Write moves it to memory and clears the mark.
    if (transactionDepth_ > 0) transactionFailed_ = true;
    NoteUnsaved(WriteFailure(db_, rc, sqlite3_errstr(rc)));
    return false;
}

bool PreferenceStore::Step(PrefKind kind, std::string_view key, const PrefValue& value) {
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy: key and value must stay
    // alive until RunDone has stepped the statement, as they do here.
    sqlite3_bind_text(upsert_, 1, TextPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
    // The kind must match the type held in the value, or std::get throws. The setters below pair
    // them.
    switch (kind) {
        case PrefKind::Int:
            sqlite3_bind_int(upsert_, 3, std::get<int>(value));
            break;
        // SQLite stores NaN as NULL; a NULL float reads back as NaN.
        case PrefKind::Float:
            // Widening a float to double is exact, so the same number comes back on reading.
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
    // Checked here because SQLite's own limit covers the row as a whole. A refused write does not
    // mark the group as failed, so the rest of it can still commit.
    if (key.size() > kMaxValueBytes || (text && text->size() > kMaxValueBytes)) {
        Log::Error("Preference store " + path_ + ": key " + Quoted(key) +
                   " or its value is longer than " + std::to_string(kMaxValueBytes) +
                   " bytes; not written");
        return false;
    }
    if (Step(kind, key, value)) {
        // Remembered only while the store is on a file, since a memory store has nothing further
        // to fall back on.
        if (transactionDepth_ > 0 && !inMemory_)
            pending_.push_back({std::string(key), kind, value});
        return true;
    }
    // The file stopped taking writes (full disk, taken read-only, locked): the run goes on in
    // memory with everything the file held and this run's writes, the file keeps its last commit.
    if (!SwitchToMemory()) return false;
    // The switch rolled back the file's part of the group, but a Transaction that began there
    // still sends its COMMIT, now to memory, so a new BEGIN must stand ready. If a=1 went through
    // and b=2 failed, a is replayed here and b is written by the last line; Commit then succeeds.
    if (transactionDepth_ > 0) {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        transactionFailed_ = false;
        for (const PendingWrite& w : pending_) Step(w.kind, w.key, w.value);
        pending_.clear();
    }
    // The failed write was never added to the remembered ones, so it is tried again here, after
    // them and in its place.
    return Step(kind, key, value);
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Write(key, PrefKind::Int, value);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return Write(key, PrefKind::Float, value);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    // Copied into a string, because the value may be remembered for a replay after the caller's
    // text is gone.
    return Write(key, PrefKind::String, std::string(value));
}

// Looks only for the row: a key whose value does not fit its kind counts as present here, while
// Get reads it as absent.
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
    // Read as 64 bits, so that an outsized kind is not cut down to a valid one: 2^32 would become
    // 0.
    sqlite3_int64 kind = sqlite3_column_int64(select_, 0);
    int type = sqlite3_column_type(select_, 1);
    if (kind == static_cast<int>(PrefKind::Int) && type == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        // A number outside int, such as 3000000000 where int has 32 bits, leaves the result empty
        // instead of wrapping.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            result = static_cast<int>(v);
        }
    } else if (kind == static_cast<int>(PrefKind::Float)) {
        if (type == SQLITE_NULL) {
            result = std::numeric_limits<float>::quiet_NaN();
        } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            double v = sqlite3_column_double(select_, 1);
            // Infinities pass, as float has them too. A finite 1e39 is above FLT_MAX, about
            // 3.4e38, and is refused, since converting it would be undefined.
            if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) result = static_cast<float>(v);
        }
    } else if (kind == static_cast<int>(PrefKind::String) && type == SQLITE_TEXT) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
        result = std::string(p ? p : "", sqlite3_column_bytes(select_, 1));
    }
    // Only now, after the text has been copied: a reset ends the life of the column pointers.
    sqlite3_reset(select_);
    if (!result) {
        Log::Warning("Preference store " + path_ + ": key " + Quoted(key) +
                     " holds a value that does not fit its kind " + std::to_string(kind) +
                     "; reading it as absent");
    }
    return result;
}

// Kinds are not converted: a key written as a float gives nothing here, just like a missing one.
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

// Deleting an absent key succeeds as well, because SQLite reports a DELETE that matches no row as
// done.
bool PreferenceStore::DeleteKey(std::string_view key) {
    sqlite3_bind_text(delete_, 1, TextPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return RunDone(delete_, "delete", key);
}

// A write observer gets the text "(all keys)" in place of a key.
bool PreferenceStore::DeleteAll() { return RunDone(deleteAll_, "delete", "(all keys)"); }

std::string DefaultPrefsPath(const std::string& cliOverride) {
    fs::path path;
    const char* env = std::getenv("SD_PREFS");
    // The first that is not empty wins: command line, SD_PREFS, XDG_DATA_HOME, HOME, then the
    // password database. With HOME=/h alone the result is
    // /h/.local/share/steady-drive/prefs.sqlite.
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
    // A bare file name has no parent and needs no folder. A folder that already exists is no
    // error.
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

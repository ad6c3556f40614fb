#pragma once
// What the preference store's source files share: the file's schema, and the SQLite calls that
// open a file and judge whether it is ours.
#include <string>

#include <sqlite3.h>

namespace sd::preffile {

// Marks a file as ours, so that another program's SQLite file is never mistaken for a store.
inline constexpr int kApplicationId = 0x53445046;  // "SDPF"
inline constexpr int kSchemaVersion = 1;
inline constexpr const char* kMemoryPath = ":memory:";

inline constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
inline constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
inline constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";

// The file's content cannot serve as a store: the caller moves it aside and starts fresh.
struct UnusableFile {
    std::string reason;
};

// Raises the right failure for an SQLite result met while opening: damaged content means the
// file is moved aside, anything else (locks, permissions, a full disk) must leave it alone.
[[noreturn]] void FailOpen(sqlite3* db, int rc, const std::string& path, const char* step);

void Exec(sqlite3* db, const std::string& path, const char* sql);

// A full disk as SQLite reports it: SQLITE_FULL where a write could not grow a file, or an
// I/O error whose system error is "no space" or "quota exceeded" (the shared index of the
// write-ahead log failing to grow, a quota).
bool IsDiskFull(sqlite3* db, int rc);
// What the player is told then: in plain words, and that the run goes on (short enough for
// the menu's notice; the log names the file).
std::string DiskFullReason();

// Runs a statement that yields one text or number in its first row.
int TryQueryText(sqlite3* db, const char* sql, std::string& text);
std::string QueryText(sqlite3* db, const std::string& path, const char* sql);

sqlite3_stmt* Prepare(sqlite3* db, const std::string& path, const char* sql);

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

enum class FileState { Empty, Ours };

// An empty database becomes a store; anything else must be ours, of our version, with the
// statements we run. Only reads.
FileState Classify(sqlite3* db, const std::string& path);

}  // namespace sd::preffile

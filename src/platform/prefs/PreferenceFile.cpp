/*
 * Turns the SQLite results met while opening a preference database into failures its callers can
 * act on, and decides whether a database is empty or ours. Exec, QueryText and Prepare each handle
 * one statement and pass failures on to FailOpen, which throws UnusableFile for damaged content
 * and store errors for the rest. TryQueryText returns the result code instead, for callers that
 * retry or give up quietly. Classify builds on these: it reads the file's marks first, then
 * compiles the store's statements against its tables.
 */
#include "platform/prefs/PreferenceFile.h"

#include <cerrno>
#include <cstdlib>

#include "platform/prefs/PreferenceStore.h"

namespace sd::preffile {

bool IsDiskFull(sqlite3* db, int rc) {
    // An extended code keeps its primary code in the low byte: SQLITE_IOERR_WRITE is 778, and 778
    // & 0xff is 10, SQLITE_IOERR.
    if ((rc & 0xff) == SQLITE_FULL) return true;
    if ((rc & 0xff) != SQLITE_IOERR || !db) return false;
    const int systemError = sqlite3_system_errno(db);
    return systemError == ENOSPC || systemError == EDQUOT;
}

std::string DiskFullReason() {
    return "the disk is full; the game plays on without saving. Free some space and start the "
           "game again to save";
}

[[noreturn]] void FailOpen(sqlite3* db, int rc, const std::string& path, const char* step) {
    // Copied at once, since the text belongs to the connection, which the caller's guard closes as
    // the exception passes.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (IsDiskFull(db, rc)) {
        throw PreferenceStoreDiskFullError("Preference file " + path + ": " + step +
                                           " failed, the disk is full: " + message);
    }
    switch (rc & 0xff) {
        // Here the content itself is at fault. A busy or locked file goes to the default branch
        // and so is not moved aside.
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

int TryQueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    text.clear();
    if (rc == SQLITE_ROW) {
        const unsigned char* p = sqlite3_column_text(stmt, 0);
        // The byte count is asked for after the text, because fetching the text may convert the
        // value and change its length.
        if (p) text.assign(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt, 0));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        // No row is a success with empty text.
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

FileState Classify(sqlite3* db, const std::string& path) {
    int appId = std::atoi(QueryText(db, path, "PRAGMA application_id").c_str());
    int version = std::atoi(QueryText(db, path, "PRAGMA user_version").c_str());
    int objects = std::atoi(QueryText(db, path, "SELECT count(*) FROM sqlite_master").c_str());
    // All three must be zero: a file with tables but no application id belongs to another program
    // and is refused below.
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
    // Compiling runs nothing, but fails if the table or a column is missing.
    for (const char* sql : {kUpsert, kSelect}) sqlite3_finalize(Prepare(db, path, sql));
    return FileState::Ours;
}

}  // namespace sd::preffile

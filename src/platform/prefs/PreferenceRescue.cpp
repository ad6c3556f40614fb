// The rescue of a file the store cannot use as it is: the integrity check before it is opened,
// moving a damaged file aside, and the store in memory when the file cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFile.h"
#include "platform/prefs/PreferenceStore.h"

namespace sd {
namespace {

using namespace preffile;
namespace fs = std::filesystem;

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

}  // namespace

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
        const bool full = dynamic_cast<const PreferenceStoreDiskFullError*>(&e) != nullptr;
        if (full) Log::Error(e.what());
        store->NoteUnsaved(full ? DiskFullReason() : WriteProblemOf(path, e.what()));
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

}  // namespace sd

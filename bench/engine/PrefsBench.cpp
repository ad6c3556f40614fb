// A committed preference write through the game's front end against a bare SQLite upsert
// with the same journal settings, the same table and the same data; goal: at most 1.2x.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include "platform/prefs/PreferenceStore.h"

#include "progress/PrefStore.h"

namespace {

namespace fs = std::filesystem;

// A temp folder that lives for one benchmark run.
struct BenchFolder {
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer; afterwards the
    // pattern holds the real folder name.
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "sd-prefs-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

constexpr const char* kKey = "currentLevel";

void BM_PrefWrite(benchmark::State& state) {
    BenchFolder folder;
    sd::PreferenceStore::SetCurrent(
        sd::PreferenceStore::Open((folder.path / "prefs.sqlite").string()));
    int value = 0;
    // The key stays the same, so after the first write each one replaces an existing value, as in
    // the raw upsert below.
    for (auto _ : state) sd::PrefStore::SetInt(kKey, ++value);
    if (sd::PrefStore::GetInt(kKey) != value) state.SkipWithError("write lost");
    // Unset while the folder still exists: its destructor deletes the files only when the function
    // returns.
    sd::PreferenceStore::SetCurrent(nullptr);
}
BENCHMARK(BM_PrefWrite);

void Check(int rc, sqlite3* db, benchmark::State& state) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        state.SkipWithError(sqlite3_errmsg(db));
}

void BM_SqliteUpsertRaw(benchmark::State& state) {
    BenchFolder folder;
    sqlite3* db = nullptr;
    Check(sqlite3_open((folder.path / "raw.sqlite").string().c_str(), &db), db, state);
    Check(sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                       " value) WITHOUT ROWID",
                       nullptr, nullptr, nullptr),
          db, state);
    sqlite3_busy_timeout(db, sd::PreferenceStore::kBusyTimeoutMs);
    sqlite3_stmt* upsert = nullptr;
    // Prepared once, so the loop pays for binding and running the statement but not for parsing
    // it. The first run inserts the row and later ones take the conflict branch.
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                             " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind,"
                             " value = excluded.value",
                             -1, &upsert, nullptr),
          db, state);
    int value = 0;
    for (auto _ : state) {
        // SQLITE_STATIC lets SQLite use the key without copying it, which holds because the
        // constant outlives the statement.
        sqlite3_bind_text(upsert, 1, kKey, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, ++value);
        int rc = sqlite3_step(upsert);
        // A stepped statement must be reset before it can be bound again. The step's result is
        // kept in rc first, so the check below judges the step.
        sqlite3_reset(upsert);
        if (rc != SQLITE_DONE) state.SkipWithError("upsert failed");
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteUpsertRaw);

}  // namespace

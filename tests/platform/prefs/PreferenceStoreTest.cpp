/*
 * Checks a preference store kept in an SQLite file, through its own calls and from outside: a
 * second SQLite connection, the raw bytes of the file, or a forked process. The usual path is to
 * write through one store, close it, then judge the file by reopening it, comparing bytes and
 * listing names that contain ".corrupt-". Open throws when it cannot have the file, while
 * OpenForGame goes on in memory and explains itself in UnsavedReason. Kills, user changes and size
 * limits touch a whole process, so those tests fork, and the children end by _exit or a signal and
 * never run on into the parent's test code.
 */
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include "support/FullDiskVfs.h"
#include "support/TempFolder.h"

namespace sd {
namespace {

namespace fs = std::filesystem;
using sd::testing::ReadBytes;
using sd::testing::TempFolder;
using sd::testing::WriteBytes;

// Runs SQL on a file with a plain connection, as another program editing it would.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opening creates the file if it is absent, which is how the builders of foreign and versioned
    // files below get theirs. A failed ASSERT returns from this helper only, so the calling test
    // still runs on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // EXPECT rather than ASSERT, so that the message is freed and the connection closed even after
    // a failed statement. An open connection left behind could hold up the store that the test
    // opens next.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The journal mode recorded in the file header: 1 rollback journal, 2 write-ahead log.
int HeaderJournalVersion(const std::string& path) {
    std::string bytes = ReadBytes(path);
    // Byte 18 of the SQLite header is the write version and byte 19 the read version, hence the
    // minimum of 20 bytes. The cast keeps a byte above 127 from turning negative and being
    // confused with the -1 for a file that is too short.
    return bytes.size() >= 20 ? static_cast<unsigned char>(bytes[18]) : -1;
}

// Lists what the store has moved aside in a folder. Without a suffix it returns the main files
// alone: a name such as "prefs.sqlite.corrupt-1-wal" is left out, so one bad file counts once even
// if its journal went with it. With "-wal" it returns just the names that end so.
std::vector<fs::path> AsideFiles(const TempFolder& folder, const std::string& suffix = "") {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        std::string name = entry.path().filename().string();
        bool corrupt = name.find(".corrupt-") != std::string::npos;
        // The size test has to come before compare: for a name shorter than the suffix the
        // subtraction would wrap to a huge position and compare would throw.
        bool wanted =
            suffix.empty()
                ? name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos
                : name.size() > suffix.size() &&
                      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (corrupt && wanted) found.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Gives each test its own temporary folder and a path in it, and keeps the expected warnings and
// errors off stderr while the test runs.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderrEnabled(false); }
    void TearDown() override {
        // The current store is shared by the whole process, so one left installed would leak into
        // the next test. TearDown runs before the members are destroyed, so this happens while the
        // folder still exists.
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }

    TempFolder folder_;
    // Has to stay below folder_: members are initialized in the order of their declaration, and
    // this initializer uses the folder.
    std::string path_ = folder_.File("prefs.sqlite");
};

// One row of the round-trip table. The type held in the value decides which setter is used and
// which kind must come back.
struct ValueCase {
    const char* note;
    std::string key;
    PrefValue value;
};

const std::vector<ValueCase>& ValueCases() {
    // Built once, so the writing pass and the reading pass use the very same rows. The keys must
    // stay distinct, because the test compares the number of rows in the file with the size of
    // this list. The text with a NUL gives its length of 3, since a string built from the bare
    // literal would stop after "a".
    static const std::vector<ValueCase> cases = {
        {"int zero", "i0", 0},
        {"int max", "imax", std::numeric_limits<int>::max()},
        {"int min", "imin", std::numeric_limits<int>::min()},
        {"float one", "f1", 1.0f},
        {"float smallest subnormal", "fsub", std::numeric_limits<float>::denorm_min()},
        {"float max", "fmax", std::numeric_limits<float>::max()},
        {"float negative zero", "fnz", -0.0f},
        {"float infinity", "finf", -std::numeric_limits<float>::infinity()},
        {"float NaN (SQLite keeps it as NULL)", "fnan", std::numeric_limits<float>::quiet_NaN()},
        {"empty string", "sempty", std::string()},
        {"UTF-8 text", "sutf", std::string("Åsa \xe2\x9c\x93 ^:M@G#O:")},
        {"text with a NUL byte", "snul", std::string("a\0b", 3)},
        {"text that looks like SQL", "ssql", std::string("'); DROP TABLE prefs; --")},
        {"empty key", "", std::string("empty key works")},
        {"key with quotes and spaces", "it's a \"key\"", 7},
    };
    return cases;
}

// Compares kind first and value second. Plain equality is not enough for floats: NaN differs from
// itself, and negative zero equals positive zero.
void ExpectSame(const PrefValue& expected, const std::optional<PrefValue>& actual) {
    ASSERT_TRUE(actual.has_value());
    // An ASSERT, because the std::get below throws if the stored value came back as another kind.
    ASSERT_EQ(expected.index(), actual->index());
    if (const float* f = std::get_if<float>(&expected)) {
        float got = std::get<float>(*actual);
        if (std::isnan(*f)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(*f, got);
            // -0.0f == 0.0f holds, so a lost sign would pass the line above; only the sign bit
            // shows it.
            EXPECT_EQ(std::signbit(*f), std::signbit(got));
        }
    } else {
        EXPECT_EQ(expected, *actual);
    }
}

// Picks the setter from the type the variant holds, so a table of mixed kinds can be written in
// one loop. The kinds are matched exactly; otherwise an int could slip into SetFloat by
// conversion.
void Store(PreferenceStore& store, const std::string& key, const PrefValue& value) {
    bool ok = std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // In each instantiation the branches for the other types are discarded before they are
            // compiled. A new kind in PrefValue without a branch here would leave the lambda
            // returning void, and the visit would no longer compile.
            if constexpr (std::is_same_v<T, int>) return store.SetInt(key, v);
            if constexpr (std::is_same_v<T, float>) return store.SetFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) return store.SetString(key, v);
        },
        value);
    EXPECT_TRUE(ok);
}

TEST_F(PreferenceStoreTest, EveryKindRoundTripsAndPersistsAcrossReopening) {
    {
        // The inner block closes this store before the second half of the test, so the values
        // compared there can only come from the file.
        auto store = PreferenceStore::Open(path_);
        for (const ValueCase& c : ValueCases()) Store(*store, c.key, c.value);
        // Committed at once: a plain second connection sees the writes while the store is open.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(raw, "SELECT count(*) FROM prefs", -1, &count, nullptr);
        // If the table were missing, the prepare would leave the statement null and this step
        // would fail, so the unchecked prepare is covered here.
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(count, 0), static_cast<int>(ValueCases().size()));
        // The statement goes before its connection: sqlite3_close refuses to close while a
        // statement is still alive.
        sqlite3_finalize(count);
        sqlite3_close(raw);
    }
    auto store = PreferenceStore::Open(path_);
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.note);
        EXPECT_TRUE(store->HasKey(c.key));
        ExpectSame(c.value, store->Get(c.key));
    }
    EXPECT_EQ(store->GetInt("imin"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetString("snul"), std::string("a\0b", 3));
    EXPECT_EQ(store->GetFloat("f1"), 1.0f);
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->Get("absent"), std::nullopt);
}

// Kinds are never converted on reading: the text "12" gives nothing to GetInt although it would
// parse as a number. A key has one row, so writing it with another setter replaces the kind along
// with the value, and the former kind then reads as absent.
TEST_F(PreferenceStoreTest, ReadWithAnotherKindYieldsNothingAndRewriteChangesKind) {
    auto store = PreferenceStore::Open(path_);
    store->SetString("k", "12");
    EXPECT_EQ(store->GetInt("k"), std::nullopt);
    EXPECT_EQ(store->GetFloat("k"), std::nullopt);
    EXPECT_EQ(store->GetString("k"), "12");
    // HasKey asks whether the key is there at all, whatever its kind.
    EXPECT_TRUE(store->HasKey("k"));

    store->SetInt("k", 5);
    EXPECT_EQ(store->GetString("k"), std::nullopt);
    EXPECT_EQ(store->GetInt("k"), 5);
    store->SetFloat("k", 2.5f);
    EXPECT_EQ(store->GetInt("k"), std::nullopt);
    EXPECT_EQ(store->GetFloat("k"), 2.5f);
}

TEST_F(PreferenceStoreTest, DeletesOneKeyOrAllAndTheDeletionPersists) {
    {
        auto store = PreferenceStore::Open(path_);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        EXPECT_TRUE(store->DeleteKey("b"));
        // Deleting a key that does not exist counts as success; the result tells whether the store
        // failed, not whether a row was removed.
        EXPECT_TRUE(store->DeleteKey("never there"));
    }
    {
        auto store = PreferenceStore::Open(path_);
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_TRUE(store->DeleteAll());
    }
    auto store = PreferenceStore::Open(path_);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
}

TEST_F(PreferenceStoreTest, FileUsesTheWriteAheadLogEvenWhenFoundInRollbackMode) {
    // The returned store is a temporary that dies at the end of the statement, so the file is
    // already closed when its header is read. The journal mode below can only be switched back by
    // a connection that has the file to itself.
    PreferenceStore::Open(path_)->SetInt("a", 1);
    EXPECT_EQ(HeaderJournalVersion(path_), 2);
    RawExec(path_, "PRAGMA journal_mode=DELETE");
    ASSERT_EQ(HeaderJournalVersion(path_), 1);

    auto store = PreferenceStore::Open(path_);
    // Opening alone must have switched the mode, as nothing has been written yet through this
    // store.
    EXPECT_EQ(HeaderJournalVersion(path_), 2);
    EXPECT_EQ(store->GetInt("a"), 1);
}

// Bytes for the unusable-file cases.
std::string ForeignDatabase(const TempFolder& folder) {
    std::string path = folder.File("foreign.sqlite");
    // A perfectly valid SQLite file, so it is told apart by its content and not by a read error:
    // it has tables, but not ours, and none of our marks.
    RawExec(path,
            "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
    return ReadBytes(path);
}

// Makes a file that carries the store's application id with a schema version of choice. Version 0
// serves as an unknown earlier schema, 2 as one from a newer game, and withTable false gives the
// right marks over the wrong tables.
std::string OurSchema(const TempFolder& folder, int version, bool withTable) {
    std::string path = folder.File("ours.sqlite");
    // The name is the same for each call, so the file of an earlier call has to go first.
    // Otherwise its prefs table would still be there in the case that is meant to have none.
    fs::remove(path);
    RawExec(path, std::string(withTable ? "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind, value);"
                                        : "CREATE TABLE other(x);") +
                      "PRAGMA application_id=" + std::to_string(0x53445046) +
                      "; PRAGMA user_version=" + std::to_string(version));
    return ReadBytes(path);
}

std::string DamagedStore(const TempFolder& folder) {
    std::string path = folder.File("damaged.sqlite");
    {
        // The block closes the store before the bytes are read: SQLite folds the write-ahead log
        // into the file when the last connection closes, and until then rows may be in the log
        // alone.
        auto store = PreferenceStore::Open(path);
        // 300 values of 100 bytes make some 30,000 bytes, far more than one page of 4096, so the
        // second page is sure to be in use. The first page with the header and marks stays whole,
        // and the damage shows only when the table is read.
        for (int i = 0; i < 300; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'x'));
    }
    std::string bytes = ReadBytes(path);
    // Scribble over the second page, where the table's pages start.
    for (size_t i = 4096; i < 8192 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

std::string MisorderedStore() {
    // The folder macro must be a string literal, because it is joined with the rest of the path at
    // compile time.
    return ReadBytes(SD_SHARED_TESTDATA_DIR "/prefs/misordered-keys.sqlite");
}

// Runs one sequence over several kinds of bad file: open, use the fresh store, find the old bytes
// under another name, check that log and player are told, then open again.
TEST_F(PreferenceStoreTest, UnusableFileIsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    struct Case {
        const char* note;
        std::string bytes;
    };
    // The builders leave their files behind, so they work in a folder apart from the one whose
    // contents are counted.
    TempFolder sources;
    // The text is 15 characters plus its NUL, 16 bytes in all; 84 more make 100, the full length
    // of an SQLite header, so the file is not rejected for being short.
    std::string sqliteHeaderThenJunk = std::string("SQLite format 3\0", 16) + std::string(84, 'z');
    const Case cases[] = {
        {"plain text", "this is not a database at all, just some text\n"},
        {"SQLite header, then junk", sqliteHeaderThenJunk},
        {"another program's SQLite file", ForeignDatabase(sources)},
        {"our file from an unknown earlier schema version", OurSchema(sources, 0, true)},
        {"our marks but no preference table", OurSchema(sources, 1, false)},
        {"damaged pages", DamagedStore(sources)},
        // Found by the pref-file fuzz target: passes the quick check, fails the full one, and
        // a lookup by key finds another row or none (a write of currentLevel read back wrong).
        {"keys out of their order", MisorderedStore()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TempFolder folder;
        std::string path = folder.File("prefs.sqlite");
        WriteBytes(path, c.bytes);

        LogCapture log;
        auto store = PreferenceStore::Open(path);
        // The damaged store holds keys key0 to key299, so finding key1 here would mean that rows
        // of the bad file had come through.
        EXPECT_FALSE(store->HasKey("key1"));
        store->SetInt("fresh", 1);
        EXPECT_TRUE(store->SetInt("currentLevel", 3));
        EXPECT_EQ(store->GetInt("currentLevel"), 3);

        std::vector<fs::path> aside = AsideFiles(folder);
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not pages of
        // binary data.
        EXPECT_TRUE(ReadBytes(aside[0].string()) == c.bytes) << "the moved file lost bytes";
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(path, LogLevel::Warning));
        EXPECT_TRUE(log.Contains(aside[0].string(), LogLevel::Warning));
        EXPECT_NE(store->StartNotice().find(aside[0].string()), std::string::npos)
            << "the player is told where the old file went: " << store->StartNotice();

        // Closed first, then opened again: the replacement must be accepted as an ordinary store,
        // so the value is still there and the count of moved files stays at one.
        store.reset();
        EXPECT_EQ(PreferenceStore::Open(path)->GetInt("fresh"), 1);
        EXPECT_EQ(AsideFiles(folder).size(), 1u);
    }
}

// A later game's file is not damage: it is refused with a message that says so, and kept.
TEST_F(PreferenceStoreTest, FileOfANewerGameIsRefusedAndLeftInPlace) {
    TempFolder sources;
    const std::string bytes = OurSchema(sources, 2, true);
    WriteBytes(path_, bytes);
    try {
        PreferenceStore::Open(path_);
        FAIL() << "a newer file was opened";
    } catch (const PreferenceStoreNewerError& e) {
        EXPECT_NE(std::string(e.what()).find("newer version of the game"), std::string::npos);
    }
    // Byte equality shows that the refusal happens before anything is written, down to the header.
    EXPECT_TRUE(ReadBytes(path_) == bytes);
    EXPECT_TRUE(AsideFiles(folder_).empty());
}

// A journal belongs to a file by name alone. If it stayed behind when its file was moved, it would
// sit next to the fresh file as though it were that file's own log.
TEST_F(PreferenceStoreTest, StaleJournalGoesAsideWithTheFileAndEarlierAsidesAreKept) {
    WriteBytes(path_, "junk one");
    WriteBytes(path_ + "-wal", "old journal");
    PreferenceStore::Open(path_)->SetInt("a", 1);
    std::vector<fs::path> wal = AsideFiles(folder_, "-wal");
    ASSERT_EQ(wal.size(), 1u);
    EXPECT_EQ(ReadBytes(wal[0].string()), "old journal");

    // A second bad file within the same second must not overwrite the first one moved aside.
    WriteBytes(path_, "junk two");
    PreferenceStore::Open(path_);
    std::vector<fs::path> aside = AsideFiles(folder_);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(aside[0].string()),
                                         ReadBytes(aside[1].string())};
    // Names given to moved files need not sort in the order they were made, so the contents are
    // sorted before the comparison.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"junk one", "junk two"}));
}

// A directory at the path is not a damaged file: it must be reported by an exception and not
// renamed out of the way. Missing parent folders are also an error, as Open does not make them.
TEST_F(PreferenceStoreTest, PathThatIsNotAFileIsReportedAndLeftAlone) {
    fs::create_directory(path_);
    EXPECT_THROW(PreferenceStore::Open(path_), PreferenceStoreError);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(AsideFiles(folder_).empty());
    EXPECT_THROW(PreferenceStore::Open(folder_.File("missing/folder/prefs.sqlite")),
                 PreferenceStoreError);
}

TEST_F(PreferenceStoreTest, RowsEditedOutsideTheGameThatDoNotFitTheirKindReadAsAbsent) {
    PreferenceStore::Open(path_)->SetInt("good", 1);
    // The second column is the kind: 0 int, 1 float, 2 string. Each row breaks its kind in one
    // way: 1099511627776 is 2 to the power of 40 and does not fit an int, 1e300 is far above the
    // largest float of about 3.4e38, and kind 7 does not exist.
    RawExec(path_,
            "INSERT INTO prefs VALUES('int as text', 0, 'abc');"
            "INSERT INTO prefs VALUES('int too big', 0, 1099511627776);"
            "INSERT INTO prefs VALUES('float too big', 1, 1e300);"
            "INSERT INTO prefs VALUES('string as blob', 2, x'00ff');"
            "INSERT INTO prefs VALUES('unknown kind', 7, 1);");
    auto store = PreferenceStore::Open(path_);
    for (const char* key :
         {"int as text", "int too big", "float too big", "string as blob", "unknown kind"}) {
        SCOPED_TRACE(key);
        // A new capture for each key, so that the warning for one key cannot satisfy the check for
        // the next.
        LogCapture log;
        // The row still exists and HasKey sees it; only reading the value fails. One bad row also
        // leaves the others readable, as the "good" key shows at the end.
        EXPECT_TRUE(store->HasKey(key));
        EXPECT_EQ(store->Get(key), std::nullopt);
        EXPECT_TRUE(log.Contains(key, LogLevel::Warning));
    }
    EXPECT_EQ(store->GetInt("good"), 1);
}

TEST_F(PreferenceStoreTest, OversizedValueIsRefusedAndTheOldValueKept) {
    auto store = PreferenceStore::Open(path_);
    store->SetString("name", "Ann");
    LogCapture log;
    // The limit is inclusive: one byte more is refused with a single error and leaves "Ann" in
    // place, while exactly kMaxValueBytes is accepted below.
    EXPECT_FALSE(store->SetString("name", std::string(PreferenceStore::kMaxValueBytes + 1, 'x')));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(store->GetString("name"), "Ann");
    EXPECT_TRUE(store->SetString("name", std::string(PreferenceStore::kMaxValueBytes, 'x')));
}

TEST_F(PreferenceStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    auto a = PreferenceStore::Open(path_);
    auto b = PreferenceStore::Open(path_);
    for (int i = 0; i < 50; ++i) {
        // The roles swap on every turn: for i = 0 store b writes and a reads, for i = 1 the other
        // way round. Each reader after the first turn has itself written the previous value, so a
        // store that answered from its own remembered values would fail.
        PreferenceStore& writer = i % 2 ? *a : *b;
        PreferenceStore& reader = i % 2 ? *b : *a;
        ASSERT_TRUE(writer.SetInt("turn", i));
        ASSERT_TRUE(
            writer.SetString(i % 2 ? "a" + std::to_string(i) : "b" + std::to_string(i), "x"));
        ASSERT_EQ(reader.GetInt("turn"), i);
    }
    a.reset();
    b.reset();
    auto c = PreferenceStore::Open(path_);
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(c->HasKey(i % 2 ? "a" + std::to_string(i) : "b" + std::to_string(i)));
    }
    EXPECT_TRUE(AsideFiles(folder_).empty());
}

// Two games started at once on a file that does not exist yet: both create it, both write,
// nothing fails and nothing is moved aside.
TEST_F(PreferenceStoreTest, TwoProcessesStartingAtOnceShareOneNewFile) {
    constexpr int kWrites = 150;
    // A starting gate: both children block on reading the pipe, and closing its last write end
    // releases them together, which makes them meet in the creation of the file.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child has to drop its own copy of the write end. While any copy is open the read
            // below never sees the end of the pipe, and the children would wait for ever.
            close(go[1]);
            char byte;
            if (read(go[0], &byte, 1) != 0) _exit(3);  // waits until the parent closes the pipe
            int failures = 0;
            try {
                auto store = PreferenceStore::Open(path_);
                for (int i = 0; i < kWrites; ++i) {
                    std::string key = "p" + std::to_string(child) + "_" + std::to_string(i);
                    if (!store->SetInt(key, i)) ++failures;
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "child %d: %s\n", child, e.what());
                _exit(2);
            }
            // Exit codes tell the parent what happened: 0 all written, 1 some writes failed, 2 an
            // exception, 3 the gate did not work. The store has left its scope by now, so it was
            // closed in the normal way.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    auto store = PreferenceStore::Open(path_);
    for (int child = 0; child < 2; ++child) {
        for (int i = 0; i < kWrites; ++i) {
            // The keys carry the child's number, as in "p1_0", so neither process overwrites the
            // other and all 300 rows must be found.
            EXPECT_EQ(store->GetInt("p" + std::to_string(child) + "_" + std::to_string(i)), i);
        }
    }
    EXPECT_TRUE(AsideFiles(folder_).empty());
}

// A game killed right after a write loses nothing, and its leftover journal is read, not
// mistaken for damage.
TEST_F(PreferenceStoreTest, WritesSurviveAKilledProcess) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = PreferenceStore::Open(path_);
        for (int i = 0; i < 40; ++i) store->SetInt("k" + std::to_string(i), i);
        store->SetString("last", "written");
        // SIGKILL cannot be caught and runs no destructors, so the store never closes and the
        // write-ahead log is not folded into the file. The parent checks that this log exists;
        // without it the test would prove nothing about recovery.
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(path_ + "-wal"));

    auto store = PreferenceStore::Open(path_);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(store->GetInt("k" + std::to_string(i)), i);
    EXPECT_EQ(store->GetString("last"), "written");
    EXPECT_TRUE(AsideFiles(folder_).empty());
}

// A game killed anywhere in the very first creation of its file never locks itself out: the
// next start opens the file (recovering what a journal left), and a write that was reported
// committed is still there.
TEST_F(PreferenceStoreTest, KilledDuringTheFirstOpenTheFileOpensAgainWithNothingLost) {
    // A fixed seed gives the same series of delays on each run, although the scheduler still
    // decides where exactly each kill lands.
    std::srand(12345);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        const std::string path = folder.File("prefs.sqlite");
        // The child sends one byte here after SetInt has reported success, so the parent knows
        // whether a commit had been promised before the kill.
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(done[0]);
            try {
                auto store = PreferenceStore::Open(path);
                if (store->SetInt("first", 1)) {
                    if (write(done[1], "1", 1) != 1) _exit(3);
                }
                // Keeps writing until killed, so that a late kill falls into a running write and
                // not into an idle process.
                for (;;) store->SetInt("spin", round);
            } catch (...) {
                _exit(2);
            }
        }
        // Without this the parent would hold a write end itself, and its read below would block
        // for ever whenever the child died before sending its byte.
        close(done[1]);
        // Anywhere from before the file exists to well after the first commit.
        usleep(static_cast<useconds_t>(std::rand() % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        char byte = 0;
        // Read after waitpid, when the answer is final: either the byte is there or the pipe has
        // ended. A kill between the commit and the byte gives false, and then the value is simply
        // not checked.
        const bool committed = read(done[0], &byte, 1) == 1;
        close(done[0]);

        std::unique_ptr<PreferenceStore> store;
        // The file may be absent, half made or complete with a leftover journal; in each state
        // opening has to succeed without moving it aside.
        ASSERT_NO_THROW(store = PreferenceStore::Open(path));
        if (committed) {
            EXPECT_EQ(store->GetInt("first"), 1);
        }
        EXPECT_TRUE(AsideFiles(folder).empty()) << "a recoverable file was moved aside";
    }
}

// Another program holding the file's write lock: the game starts with what the file holds,
// in memory, says once why nothing will be saved, and leaves the file as it is.
TEST_F(PreferenceStoreTest, FileLockedForWritingStartsInMemoryWithItsValues) {
    {
        auto store = PreferenceStore::Open(path_);
        store->SetInt("currentLevel", 7);
        store->SetString("name", "Ada");
    }
    const std::string before = ReadBytes(path_);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN takes no lock until the first
    // statement needs one, and the game would find the file free.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    auto store = PreferenceStore::OpenForGame(path_);
    EXPECT_EQ(store->GetInt("currentLevel"), 7);
    EXPECT_EQ(store->GetString("name"), "Ada");
    EXPECT_NE(store->UnsavedReason().find("locked"), std::string::npos) << store->UnsavedReason();
    EXPECT_EQ(store->UnsavedReason().find("quick_check"), std::string::npos);
    // True means that the value holds for this run, not that it reached the file. The last line of
    // the test finds 7 there, so the 8 is not written back later, even once the lock is gone.
    EXPECT_TRUE(store->SetInt("currentLevel", 8));  // kept for this run
    EXPECT_EQ(store->GetInt("currentLevel"), 8);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Progress will not be saved", LogLevel::Warning));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.reset();
    EXPECT_TRUE(ReadBytes(path_) == before);
    EXPECT_TRUE(AsideFiles(folder_).empty());
    EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("currentLevel"), 7);
}

// A read-only file or folder (as an ordinary user: root writes through permissions, so a root
// run drops to "nobody" in a child): the game starts with the file's values in memory, says
// why, and the file stays as it was, not moved aside.
TEST_F(PreferenceStoreTest, ReadOnlyFileOrFolderStartsInMemoryAndLeavesTheFile) {
    struct Case {
        const char* what;
        fs::perms file, folder;
        const char* reason;
        bool damaged;  // a damaged file that cannot be moved aside: none of its rows is read
    };
    const Case cases[] = {
        {"read-only file", fs::perms(0444), fs::perms(0777), "is read-only", false},
        {"read-only folder", fs::perms(0666), fs::perms(0555), "cannot be written", false},
        {"damaged file in a read-only folder", fs::perms(0666), fs::perms(0555),
         "cannot be written", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.File("prefs.sqlite");
        if (c.damaged) {
            WriteBytes(path, MisorderedStore());
        } else {
            auto store = PreferenceStore::Open(path);
            store->SetInt("currentLevel", 7);
            store->SetString("name", "Ada");
        }
        const std::string before = ReadBytes(path);
        // Permissions change only after the store is closed and the bytes are taken, so the file
        // was made under normal conditions.
        fs::permissions(path, c.file);
        fs::permissions(folder.Path(), c.folder);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(out[0]);
            // The group goes first: once the user id is dropped, the process no longer has the
            // right to change its group.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            std::string report;
            try {
                auto store = PreferenceStore::OpenForGame(path);
                const bool kept = store->SetInt("currentLevel", 8);
                // The child cannot use the parent's assertions, so it sends one line: level, name,
                // kept or lost, the reason and the start notice, split by "|". A level of -1 or a
                // name of "?" stands for a value that was absent.
                report = std::to_string(store->GetInt("currentLevel").value_or(-1)) + "|" +
                         store->GetString("name").value_or("?") + "|" + (kept ? "kept" : "lost") +
                         "|" + store->UnsavedReason() + "|" + store->StartNotice();
            } catch (const std::exception& e) {
                report = std::string("threw: ") + e.what();
            }
            if (write(out[1], report.data(), report.size()) < 0) _exit(4);
            _exit(0);
        }
        close(out[1]);
        std::string report;
        char buffer[512];
        // Reads up to the end of the pipe before waiting for the child. In the other order a
        // report larger than the pipe's buffer would block the child in write and the parent in
        // waitpid.
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
        close(out[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // rfind from position 0 is a test for a prefix. The level is 8 in each case because it was
        // set during the run; the name tells the cases apart, "Ada" from a readable file and "?"
        // when the damaged rows were not used.
        EXPECT_EQ(report.rfind(c.damaged ? "8|?|kept|" : "8|Ada|kept|", 0), 0u) << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
        EXPECT_EQ(report.find("starts afresh") != std::string::npos, c.damaged) << report;
        // Gives back write access, without which the temporary folder could not be emptied by an
        // ordinary user.
        fs::permissions(folder.Path(), fs::perms(0700));
        EXPECT_TRUE(ReadBytes(path) == before);
        EXPECT_TRUE(AsideFiles(folder).empty());
    }
}

// A reader of the file (a backup tool, a second look) never keeps the game from saving.
TEST_F(PreferenceStoreTest, FileLockedForReadingOnlyOpensAsUsual) {
    PreferenceStore::Open(path_)->SetInt("a", 1);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &reader), SQLITE_OK);
    // BEGIN alone holds nothing; the SELECT after it starts the read, and the open transaction
    // keeps it until the COMMIT below. With a write-ahead log such a reader does not block a
    // writer.
    sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr);
    auto store = PreferenceStore::OpenForGame(path_);
    EXPECT_TRUE(store->UnsavedReason().empty()) << store->UnsavedReason();
    EXPECT_TRUE(store->SetInt("a", 2));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("a"), 2);
}

// A full disk, at start or in the middle of a run (a file-size limit stands in for it): the
// run goes on in memory with every value, tells once, and the file keeps its last commit.
TEST_F(PreferenceStoreTest, FullDiskKeepsTheRunGoingInMemoryAndTheFileUnchanged) {
    {
        auto store = PreferenceStore::Open(path_);
        for (int i = 0; i < 50; ++i) store->SetInt("k" + std::to_string(i), i);
    }
    const std::string before = ReadBytes(path_);
    // The file is unchanged after the first round, so both rounds start from the same 50 values.
    for (const bool fullBeforeOpening : {true, false}) {
        SCOPED_TRACE(fullBeforeOpening ? "full at start" : "full in the middle of the run");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored the write returns an error, and that is what the store has to deal
            // with.
            signal(SIGXFSZ, SIG_IGN);
            // A limit of zero lets no regular file take any bytes, so the journal fails as well as
            // the file itself. The limit binds the process and cannot be raised again by an
            // ordinary user, hence a child for each round.
            const rlimit full{0, 0};
            int code = 0;
            try {
                Log::SetStderrEnabled(false);
                LogCapture log;
                if (fullBeforeOpening) setrlimit(RLIMIT_FSIZE, &full);
                auto store = PreferenceStore::OpenForGame(path_);
                if (!fullBeforeOpening) setrlimit(RLIMIT_FSIZE, &full);
                if (store->GetInt("k7") != 7) code |= 1;
                store->SetInt("k7", 70);
                store->SetInt("k8", 80);
                if (store->GetInt("k7") != 70 || store->GetInt("k8") != 80) code |= 2;
                // k9 is never written in the run, so it shows that the switch to memory brought
                // along the values that were only in the file.
                if (store->GetInt("k9") != 9) code |= 2;
                if (store->UnsavedReason().empty()) code |= 4;
                // Two writes were made on the full disk, but the player is warned once.
                if (log.Count(LogLevel::Warning) != 1) code |= 8;
            } catch (...) {
                code |= 16;
            }
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "bits: 1 old value, 2 new values, 4 reason, 8 told once, 16 threw";
        EXPECT_TRUE(ReadBytes(path_) == before);
        EXPECT_TRUE(AsideFiles(folder_).empty());
        EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("k7"), 7);
    }
}

// However the full disk shows itself (a write that cannot grow the file or its journal, the
// shared index that cannot grow when the game starts, a quota), the player is told in those
// words that the disk is full and that the game plays on without saving.
TEST_F(PreferenceStoreTest, FullDiskIsToldAsAFullDiskAndTheRunPlaysOn) {
    using Disk = testing::FullDiskVfs::Disk;
    // atStart and grouped set when the failure first shows: on opening, on a single write, or not
    // before the commit of a group.
    struct Case {
        const char* what;
        Disk disk;
        bool atStart;  // full before the game opens the file
        bool grouped;  // the failing writes are one transaction
    };
    const Case cases[] = {
        {"full in the middle of a run", Disk::Full, false, false},
        {"full when a group of writes commits", Disk::Full, false, true},
        {"full when the game starts (the shared index cannot grow)", Disk::Full, true, false},
        {"over the user's disk quota when the game starts", Disk::OverQuota, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.File("prefs.sqlite");
        {
            auto store = PreferenceStore::Open(path);
            for (int i = 0; i < 50; ++i) store->SetInt("k" + std::to_string(i), i);
        }
        const std::string before = ReadBytes(path);
        {
            // Declared before the store so that it is in place when the file is opened and is
            // destroyed after the store has closed.
            testing::FullDiskVfs vfs;
            LogCapture log;
            if (c.atStart) vfs.Set(c.disk);
            auto store = PreferenceStore::OpenForGame(path);
            // For the cases that are full from the start this repeats the setting; for the others
            // the store was opened on a working disk and meets the failure in its next writes.
            vfs.Set(c.disk);
            EXPECT_EQ(store->GetInt("k7"), 7);
            if (c.grouped) {
                PreferenceStore::Transaction group(*store);
                EXPECT_TRUE(store->SetInt("k7", 70));
                EXPECT_TRUE(store->SetInt("k8", 80));
                // Inside the group both writes succeed and the failure first appears here. False
                // says that the group did not reach the file, yet both values must still be
                // readable below.
                EXPECT_FALSE(group.Commit());  // the group goes on whole, in memory
            } else {
                // Outside a group each write commits by itself, so this first one meets the full
                // disk. It still returns true, because the store takes the value into memory.
                EXPECT_TRUE(store->SetInt("k7", 70));
                EXPECT_TRUE(store->SetInt("k8", 80));
            }
            EXPECT_EQ(store->GetInt("k7"), 70);
            EXPECT_EQ(store->GetInt("k8"), 80);
            EXPECT_EQ(store->GetInt("k9"), 9);
            // Compared as a whole sentence, so a full disk and an exceeded quota have to give the
            // player the same words.
            EXPECT_EQ(store->UnsavedReason(),
                      "the disk is full; the game plays on without saving. Free some space and "
                      "start the game again to save");
            EXPECT_EQ(log.Count(LogLevel::Warning), 1);
            EXPECT_TRUE(
                log.Contains("Progress will not be saved: the disk is full; the game plays "
                             "on without saving",
                             LogLevel::Warning));
            // The file is named for whoever reads the log.
            EXPECT_TRUE(log.Contains(path, LogLevel::Error));
        }
        EXPECT_TRUE(ReadBytes(path) == before);
        EXPECT_TRUE(AsideFiles(folder).empty());
        EXPECT_EQ(PreferenceStore::Open(path)->GetInt("k7"), 7);
    }
}

// Writes grouped in a transaction reach the file together: a kill between them keeps none,
// a commit keeps all; a failed write in the group keeps none of it.
TEST_F(PreferenceStoreTest, TransactionKeepsAllOrNone) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = PreferenceStore::Open(path_);
        store->SetInt("before", 1);
        int writes = 0;
        // Set after "before" was written, so that write is not counted: "a" is the first and "b"
        // the second, and the kill falls inside the open transaction. Were the observer not
        // called, the child would exit normally and the check for a signal would fail.
        store->SetWriteObserver([&](std::string_view) {
            if (++writes == 2) raise(SIGKILL);
        });
        PreferenceStore::Transaction tx(*store);
        store->SetInt("a", 1);
        store->SetInt("b", 2);  // killed after this one reached the database, before the commit
        tx.Commit();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = PreferenceStore::Open(path_);
    EXPECT_EQ(store->GetInt("before"), 1);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));

    {
        PreferenceStore::Transaction outer(*store);
        store->SetInt("a", 1);
        {
            PreferenceStore::Transaction inner(*store);  // joins the outer one
            store->SetInt("b", 2);
            // The inner commit reports success while the outer transaction is still open; the
            // outer commit below is the one that decides for both writes.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(outer.Commit());
    }
    {
        // Going out of scope without Commit undoes the write, so an early return or an exception
        // inside a group leaves nothing half saved.
        PreferenceStore::Transaction dropped(*store);
        store->SetInt("c", 3);
    }  // never committed
    // Closed before reopening, so that the checks read what the file holds.
    store.reset();
    store = PreferenceStore::Open(path_);
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetInt("b"), 2);
    EXPECT_FALSE(store->HasKey("c"));
}

// Paths from the command line are plain files, never SQLite's URI or memory names.
TEST_F(PreferenceStoreTest, PathsThatLookLikeSqliteNamesAreFiles) {
    // The names are relative and must not become files in the directory the tests were started
    // from. The working directory belongs to the whole process, so it is put back afterwards.
    fs::path old = fs::current_path();
    fs::current_path(folder_.Path());
    for (std::string name : {"file:prefs?mode=memory", ":memory:"}) {
        SCOPED_TRACE(name);
        PreferenceStore::Open(name)->SetInt("k", 1);
        // SQLite would make no such file if it took the name for a memory database or read the
        // part after "?" as a setting.
        EXPECT_TRUE(fs::exists(folder_.Path() / name));
        EXPECT_EQ(PreferenceStore::Open(name)->GetInt("k"), 1);
    }
    fs::current_path(old);
    EXPECT_THROW(PreferenceStore::Open(""), PreferenceStoreError);
}

TEST_F(PreferenceStoreTest, CurrentIsInMemoryUntilAStoreIsInstalled) {
    PreferenceStore::Current().SetInt("k", 1);
    EXPECT_EQ(PreferenceStore::Current().Path(), ":memory:");
    EXPECT_EQ(PreferenceStore::Current().GetInt("k"), 1);

    // Hands the store over to be the current one. Values set before in memory are not carried into
    // it, so "k" is absent until it is written again.
    PreferenceStore::SetCurrent(PreferenceStore::Open(path_));
    EXPECT_EQ(PreferenceStore::Current().Path(), path_);
    EXPECT_FALSE(PreferenceStore::Current().HasKey("k"));
    PreferenceStore::Current().SetInt("k", 2);

    PreferenceStore::SetCurrent(nullptr);
    // Removing the store brings back an empty one in memory: neither the 2 that went to the file
    // nor the 1 from before is visible.
    EXPECT_FALSE(PreferenceStore::Current().HasKey("k"));
    EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("k"), 2);
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may become invalid when
        // the variable is changed below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means that the variable did not exist, so it is removed again instead
        // of being left behind with some value.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Not a copy: the name must outlive the object, which holds for the literals used here.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(PreferenceStoreTest, DefaultPathPrefersCommandLineThenEnvironmentThenDataHome) {
    std::string home = folder_.File("home");
    std::string data = folder_.File("data");
    std::string envPath = folder_.File("env/e.sqlite");
    struct Case {
        const char* note;
        std::string cli;
        // A null pointer means that the variable is unset, which is a different case from one set
        // to an empty text; both occur in the table.
        const char* sdPrefs;
        const char* xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"command line wins", folder_.File("cli/p.sqlite"), "/nowhere/env.sqlite", data.c_str(),
         folder_.File("cli/p.sqlite")},
        {"then SD_PREFS", "", envPath.c_str(), data.c_str(), envPath},
        {"then the XDG data home", "", nullptr, data.c_str(), data + "/steady-drive/prefs.sqlite"},
        {"empty values count as unset", "", "", "",
         home + "/.local/share/steady-drive/prefs.sqlite"},
        {"a relative XDG data home is ignored", "", nullptr, "rel/data",
         home + "/.local/share/steady-drive/prefs.sqlite"},
    };
    // HOME is replaced for the whole table, so even the cases that fall back to it stay inside the
    // temporary folder and never touch the real home.
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ScopedEnv prefsEnv("SD_PREFS", c.sdPrefs);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg);
        std::string path = DefaultPrefsPath(c.cli);
        EXPECT_EQ(path, c.expected);
        // Working out the path also makes its folder, which Open relies on, since it does not make
        // folders itself.
        EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
    }
    // A relative value must not be used even in passing: no folder of that name may appear in the
    // working directory.
    EXPECT_FALSE(fs::exists("rel"));
}

// A read-only home, or a user whose home folder does not exist (as an ordinary user, in a
// child): no window is refused; the game plays with a store in memory and says why.
TEST_F(PreferenceStoreTest, NoPlaceForTheFilePlaysOnInMemoryAndSaysWhy) {
    const std::string readOnlyHome = folder_.File("home");
    fs::create_directory(readOnlyHome);
    fs::permissions(readOnlyHome, fs::perms(0555));
    struct Case {
        const char* what;
        const char* home;  // nullptr: unset, the user's own entry (nobody's is /nonexistent)
    };
    const Case cases[] = {{"read-only home", readOnlyHome.c_str()}, {"no home folder", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Root would write into the read-only home regardless, so a root run changes to an
            // ordinary user first, the group before the user. The change cannot be undone, which
            // is one reason for the child.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            if (c.home) {
                setenv("HOME", c.home, 1);
            } else {
                unsetenv("HOME");
            }
            // These two outrank the home folder in the choice of the path. Inherited from the
            // tester's environment, they would give the store a usable place and hide the case.
            unsetenv("SD_PREFS");
            unsetenv("XDG_DATA_HOME");
            int code = 0;
            try {
                auto store = PreferenceStore::OpenDefaultForGame();
                if (!store->SetInt("currentLevel", 4) || store->GetInt("currentLevel") != 4)
                    code |= 1;
                // The store must work and also say why it does not save; a silent fallback to
                // memory sets bit 2.
                if (store->UnsavedReason().find("cannot be made") == std::string::npos) code |= 2;
            } catch (...) {
                code |= 4;
            }
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 no store, 2 no reason, 4 threw, 3 no user";
    }
    fs::permissions(readOnlyHome, fs::perms(0700));
}

}  // namespace
}  // namespace sd

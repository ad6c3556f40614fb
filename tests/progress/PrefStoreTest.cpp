/*
 * Checks how PrefStore's typed reads and writes behave on top of PreferenceStore, using a real
 * SQLite file in a temporary folder. The fixture installs a store as the current one, and the
 * static PrefStore calls in the tests act on that store, so a test sets it up, calls PrefStore,
 * and reads back both the value and the captured warnings. Tables of cases cover key strings,
 * defaults, text parsing, 32-bit wrap-around and reads with the wrong kind. One test opens the
 * same file through a second SQLite connection to check that concurrent adds are both kept.
 */
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "support/TempFolder.h"

namespace sd {
namespace {

// Every test runs against a real store file installed as the current store.
class PrefStoreTest : public ::testing::Test {
protected:
    // The stderr switch is shared by the whole program, so TearDown has to turn it back on for
    // whatever runs next.
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Reopen();
    }
    // Runs before the fixture's members are destroyed, so the store is uninstalled while the
    // temporary folder still exists.
    void TearDown() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }
    // Closes the store and opens the file again, as the next start of the game would.
    void Reopen() {
        // Uninstalling first matters: in the next line alone, Open would run as the argument while
        // the old store was still current, and the file would be read before that store was let
        // go.
        PreferenceStore::SetCurrent(nullptr);
        PreferenceStore::SetCurrent(PreferenceStore::Open(path_));
    }
    // Writes a raw text, as an edited store would hold it.
    static void StoreText(std::string_view key, std::string_view text) {
        // Goes around PrefStore::SetBool and SetLong, which only produce well-formed text, so a
        // test can plant text that does not parse.
        PreferenceStore::Current().SetString(key, text);
    }

    sd::testing::TempFolder folder_;
    // Built from folder_, so it must stay declared after it; members are initialised in
    // declaration order.
    std::string path_ = folder_.File("prefs.sqlite");
};

// Picks the PrefStore setter and getter pair used for a row of kKeys.
enum class Kind { Int, Float, String, Long, Bool };

struct KeyCase {
    std::string_view key;  // as the code names it
    const char* stored;    // the key string existing stores hold
    Kind kind;
    // Must hold the alternative that matches kind, because std::get throws on any other. That is
    // why rows spell out std::int64_t{...} and std::string(...) instead of leaving the choice to
    // conversion.
    std::variant<int, float, std::string, std::int64_t, bool> value;
};

// The second column repeats each key as a literal on purpose: if a constant in PrefKeysManager
// changes, its row fails instead of silently orphaning saved values. Keys must be unique here,
// since all rows are written before the first is read back.
const KeyCase kKeys[] = {
    {PrefKeysManager::ASSET_XP_KEY, "VCAKLJCW8S", Kind::Int, 12},
    {PrefKeysManager::ASSET_MONEY_KEY, "CANKLSN8", Kind::Int, 1000},
    {PrefKeysManager::ASSET_DIAMONDS_KEY, "CAMSCBNI9", Kind::Int, -3},
    {PrefKeysManager::ASSET_COINS_KEY, "ASCNKASC83", Kind::Int, std::numeric_limits<int>::max()},
    {PrefKeysManager::ASSET_BUNDLES_KEY, "CXCZFDF35S", Kind::Int, 4},
    {PrefKeysManager::ASSET_BOXES_KEY, "ASCAKN292", Kind::Int, 5},
    {PrefKeysManager::ASSET_POINTS_KEY, "MNLAN8ASD2W", Kind::Int, 6},
    {PrefKeysManager::TIME_STAMP_KEY, "QZVTS", Kind::Long, std::int64_t{1798000000123}},
    {PrefKeysManager::CURRENT_USER_NAME_KEY, "QZVCCUSER", Kind::String, std::string("Åsa")},
    {PrefKeysManager::CURRENT_USER_ID_KEY, "QZVCCUID", Kind::String, std::string("id-42")},
    {PrefKeysManager::CURRENT_USER_AVATAR_KEY, "sdagw3gaz", Kind::Int, 3},
    {PrefKeysManager::ST_SOUNDS_KEY, "QZVSTSND", Kind::Bool, false},
    {PrefKeysManager::ST_MUSIC_KEY, "QZVSTMCSK", Kind::Bool, true},
    {PrefKeysManager::ST_VOLUME_KEY, "QZVSTVLMK", Kind::Float, 0.35f},
    {"currentLevel", "currentLevel", Kind::Int, 7},
    {"allLevels", "allLevels", Kind::Int, 40},
    {"mode", "mode", Kind::Int, 2},
    {"levelStartsFrom", "levelStartsFrom", Kind::Int, 3},
    {"mode0", "mode0", Kind::Bool, true},
    {"mode1", "mode1", Kind::Bool, false},
    {"mode2", "mode2", Kind::Bool, true},
    {"lvl0_2", "lvl0_2", Kind::Bool, false},
    {"lvl11_0", "lvl11_0", Kind::Bool, false},
    {"currentCar", "currentCar", Kind::Int, 1},
    {"currentcontroller", "currentcontroller", Kind::Int, 2},
    {"btnmusictoggle", "btnmusictoggle", Kind::Bool, false},
};

// Writes the whole table before reading any of it, so a key that disturbed another key's value
// would show up too.
TEST_F(PrefStoreTest, EveryKeyRoundTripsWithItsKindThroughTheFile) {
    for (const KeyCase& c : kKeys) {
        switch (c.kind) {
            case Kind::Int:
                PrefStore::SetInt(c.key, std::get<int>(c.value));
                break;
            case Kind::Float:
                PrefStore::SetFloat(c.key, std::get<float>(c.value));
                break;
            case Kind::String:
                PrefStore::SetString(c.key, std::get<std::string>(c.value));
                break;
            case Kind::Long:
                PrefStore::SetLong(c.key, std::get<std::int64_t>(c.value));
                break;
            case Kind::Bool:
                PrefStore::SetBool(c.key, std::get<bool>(c.value));
                break;
        }
    }
    // The reads below have to come from the file, not from anything the first store object still
    // held.
    Reopen();
    // Starts after the writes, so the count at the end covers the reads alone.
    LogCapture log;
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(c.key, c.stored);
        EXPECT_TRUE(PrefStore::HasKey(c.stored));
        switch (c.kind) {
            case Kind::Int:
                // The fallbacks -99, -99.0f and "NA" appear in no row, so a lost value cannot pass
                // for a stored one.
                EXPECT_EQ(PrefStore::GetInt(c.key, -99), std::get<int>(c.value));
                break;
            case Kind::Float:
                // An exact comparison: 0.35f must come back as the very same float, with no
                // rounding on the way.
                EXPECT_EQ(PrefStore::GetFloat(c.key, -99.0f), std::get<float>(c.value));
                break;
            case Kind::String:
                EXPECT_EQ(PrefStore::GetString(c.key, "NA"), std::get<std::string>(c.value));
                break;
            case Kind::Long:
                EXPECT_EQ(PrefStore::GetLong(c.key), std::get<std::int64_t>(c.value));
                break;
            case Kind::Bool:
                // The default is the opposite of the expected value, so falling back to it fails
                // the check for true and false alike.
                EXPECT_EQ(PrefStore::GetBool(c.key, !std::get<bool>(c.value)),
                          std::get<bool>(c.value));
                break;
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The fixture, and with it the folder, is new for each test, so no key exists yet. Absence is an
// ordinary state: it gives the caller's default, or 0 or empty text when none is passed, and logs
// no warning.
TEST_F(PrefStoreTest, AbsentKeysYieldTheirDefaults) {
    LogCapture log;
    EXPECT_FALSE(PrefStore::HasKey("lvl3_1"));
    EXPECT_EQ(PrefStore::GetInt("currentLevel"), 0);
    EXPECT_EQ(PrefStore::GetInt(PrefKeysManager::ASSET_MONEY_KEY, 1000), 1000);
    EXPECT_EQ(PrefStore::GetString(PrefKeysManager::CURRENT_USER_ID_KEY), "");
    EXPECT_EQ(PrefStore::GetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "NA"), "NA");
    EXPECT_EQ(PrefStore::GetFloat(PrefKeysManager::ST_VOLUME_KEY, 1.0f), 1.0f);
    EXPECT_TRUE(PrefStore::GetBool("lvl3_1", true));
    EXPECT_FALSE(PrefStore::GetBool("mode0", false));
    EXPECT_EQ(PrefStore::GetLong(PrefKeysManager::TIME_STAMP_KEY), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(PrefStoreTest, LongAndBoolAreStoredAsTheirExactText) {
    struct Case {
        const char* note;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*write)();
        const char* text;
    };
    const Case cases[] = {
        {"negative long", [] { PrefStore::SetLong("k", -5); }, "-5"},
        {"zero long", [] { PrefStore::SetLong("k", 0); }, "0"},
        {"largest long, no grouping",
         [] { PrefStore::SetLong("k", std::numeric_limits<std::int64_t>::max()); },
         "9223372036854775807"},
        {"smallest long", [] { PrefStore::SetLong("k", std::numeric_limits<std::int64_t>::min()); },
         "-9223372036854775808"},
        {"true", [] { PrefStore::SetBool("k", true); }, "true"},
        {"false", [] { PrefStore::SetBool("k", false); }, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        c.write();
        // Longs and bools are kept as text, so GetString shows exactly what was written, without
        // digit grouping or padding.
        EXPECT_EQ(PrefStore::GetString("k"), c.text);
    }
    // Relies on the last row of the table having left "false" under "k"; a row added after it
    // would change what is read here.
    EXPECT_EQ(PrefStore::GetLong("k"), 0);  // "false" is no number
    PrefStore::SetLong("k", -5);
    EXPECT_EQ(PrefStore::GetLong("k"), -5);
}

// Presence and value are separate facts. The stored false wins over the default true, while the
// absent lvl1_2 takes that default, so writing false is not the same as writing nothing.
TEST_F(PrefStoreTest, UnlockedLevelFlagIsPresentAndReadsFalse) {
    PrefStore::SetBool("lvl0_2", false);
    Reopen();
    EXPECT_TRUE(PrefStore::HasKey("lvl0_2"));
    EXPECT_FALSE(PrefStore::GetBool("lvl0_2", true));
    EXPECT_FALSE(PrefStore::HasKey("lvl1_2"));
    EXPECT_TRUE(PrefStore::GetBool("lvl1_2", true));
}

// Signed overflow is undefined in C++, so these results cannot come from a plain int addition. For
// example, 2147483647 + 2147483647 = 4294967294, which less 2^32 is -2.
TEST_F(PrefStoreTest, SetIntAddStartsFromZeroAndWrapsAround32Bits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* note;
        std::optional<int> before;  // nothing: the key is absent
        int add;
        int after;
    };
    const Case cases[] = {
        {"absent key stores the value itself", std::nullopt, 25, 25},
        {"adds to the stored value", 100, -30, 70},
        {"wraps past the largest int", kMax, 1, kMin},
        {"wraps below the smallest int", kMin, -1, kMax},
        {"largest plus largest", kMax, kMax, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The rows share one key, so each must start without the previous row's result; the first
        // row depends on the key being absent.
        PreferenceStore::Current().DeleteKey("allLevels");
        if (c.before) PrefStore::SetInt("allLevels", *c.before);
        PrefStore::SetIntAdd("allLevels", c.add);
        // No row expects -1, so a missing key cannot look like a correct sum.
        EXPECT_EQ(PrefStore::GetInt("allLevels", -1), c.after);
    }
}

// Another game on the same file is in the middle of adding to the wallet (its write not yet
// committed) when this one adds: this add must wait for it and add to its sum, not to the
// value from before and so undo it.
TEST_F(PrefStoreTest, SetIntAddWaitsForAnotherGamesWriteAndLosesNeither) {
    PrefStore::SetInt("CANKLSN8", 1000);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once. Until the COMMIT, other connections still
    // see 1000, which is the stale value an add must not build on.
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE;"
                           "UPDATE prefs SET value = value + 100 WHERE key = 'CANKLSN8'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Well within the store's busy timeout, and long after this game has started its add.
    std::thread commitLater([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    PrefStore::SetIntAdd("CANKLSN8", 1);
    // The thread uses this connection, so it must finish before the connection is closed.
    commitLater.join();
    sqlite3_close(other);
    // 1000 + 100 + 1. An add that had read the value before the other commit would leave 1001 and
    // drop the 100.
    EXPECT_EQ(PrefStore::GetInt("CANKLSN8"), 1101);
    EXPECT_TRUE(PreferenceStore::Current().UnsavedReason().empty());
}

TEST_F(PrefStoreTest, BoolTextIsParsedInAnyCaseWithSurroundingSpace) {
    struct Case {
        const char* text;
        std::optional<bool> parsed;  // nothing: does not parse, the default is read
    };
    const Case cases[] = {
        {"true", true},          {"false", false},        {"True", true},
        {"FALSE", false},        {"tRuE", true},          {"  true\t\n", true},
        {"\r false ", false},    {"", std::nullopt},      {"   ", std::nullopt},
        {"yes", std::nullopt},   {"1", std::nullopt},     {"true false", std::nullopt},
        {"truee", std::nullopt}, {"t rue", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        StoreText(PrefKeysManager::ST_MUSIC_KEY, c.text);
        // Both defaults are tried because one alone could hide a fixed answer: "yes" must read
        // false with default false and true with default true, while "  true\t\n" reads true with
        // either.
        for (bool defaultValue : {false, true}) {
            // A fresh capture for each read, so a warning from the previous default is not counted
            // again.
            LogCapture log;
            EXPECT_EQ(PrefStore::GetBool(PrefKeysManager::ST_MUSIC_KEY, defaultValue),
                      c.parsed.value_or(defaultValue));
            // The warning must appear exactly when the text fails to parse, and must name the key.
            // Empty and blank text count as failures, unlike an absent key.
            EXPECT_EQ(log.Contains("QZVSTMCSK", LogLevel::Warning), !c.parsed.has_value());
        }
        // A read never rewrites what it could not parse.
        EXPECT_EQ(PrefStore::GetString(PrefKeysManager::ST_MUSIC_KEY), c.text);
    }
}

// Accepts surrounding space, one sign directly before the digits, and leading zeros, which do not
// mean octal: "007" is 7. A number out of range is not clamped to the limit but reads 0, just like
// "12abc".
TEST_F(PrefStoreTest, LongTextIsParsedAsDecimalOrReadsZeroWithAWarning) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> parsed;  // nothing: does not parse, 0 is read
    };
    const Case cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+8", 8},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},  // one past the largest
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
        {"1,000", std::nullopt},
        {"+-3", std::nullopt},
        {"- 3", std::nullopt},
        {"3.5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        StoreText(PrefKeysManager::TIME_STAMP_KEY, c.text);
        LogCapture log;
        EXPECT_EQ(PrefStore::GetLong(PrefKeysManager::TIME_STAMP_KEY), c.parsed.value_or(0));
        // A returned 0 may also be a stored 0, so the warning is what tells unreadable text apart.
        EXPECT_EQ(log.Contains("QZVTS", LogLevel::Warning), !c.parsed.has_value());
        // The unreadable text stays in the store as it was; reading does not replace it with 0.
        EXPECT_EQ(PrefStore::GetString(PrefKeysManager::TIME_STAMP_KEY), c.text);
    }
}

TEST_F(PrefStoreTest, KeyReadWithAnotherKindYieldsTheDefault) {
    // Plants values under the wrong kind: an int where a bool is expected, text where an int is,
    // and an int where a long is expected as text.
    PrefStore::SetInt("mode0", 1);
    PrefStore::SetString("currentLevel", "5");
    PrefStore::SetInt(PrefKeysManager::TIME_STAMP_KEY, 99);
    LogCapture log;
    // No conversion between kinds takes place: the text "5" does not become 5, even though it
    // looks like a number.
    EXPECT_EQ(PrefStore::GetInt("currentLevel", 0), 0);
    EXPECT_EQ(PrefStore::GetFloat("currentLevel", 2.0f), 2.0f);
    EXPECT_EQ(PrefStore::GetString("mode0", "x"), "x");
    EXPECT_TRUE(PrefStore::GetBool("mode0", true));
    EXPECT_TRUE(log.Contains("\"mode0\"", LogLevel::Warning));
    // The int 99 is not widened to a long; only text is parsed as one.
    EXPECT_EQ(PrefStore::GetLong(PrefKeysManager::TIME_STAMP_KEY), 0);
    EXPECT_TRUE(log.Contains("\"QZVTS\"", LogLevel::Warning));
    // SetIntAdd reads a non-int as 0 and stores an int from then on.
    PrefStore::SetIntAdd("currentLevel", 2);
    // The sum is 2 and not 7, because the text "5" counted as 0. The read succeeding as an int
    // also shows that the key has changed kind.
    EXPECT_EQ(PrefStore::GetInt("currentLevel"), 2);
}

}  // namespace
}  // namespace sd

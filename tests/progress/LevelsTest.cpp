/*
 * Tests the level settings and the progress rules that depend on them, from parsing JSON to
 * completing levels and reloading the scene. Settings belong to a Levels object, while progress
 * lives in the current preference store, so separate Levels objects in one test see the same
 * progress. Tests seed the store through PrefStore, call Levels and read the raw keys back, which
 * pins the stored key names and values too. The store must be current before progress is read or
 * written, and the static car notifier must be cleared before the fixture it points to is gone.
 */
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/resources/Resources.h"

#include "progress/Levels.h"
#include "progress/PrefStore.h"
#include "support/TempFolder.h"

namespace sd {
namespace {

// Templates every test file may name.
LevelsAssetNames TestNames() {
    // Ids in the JSON are looked up in these maps, so a test can check that a setting holds the
    // very same object as the map.
    LevelsAssetNames names;
    for (const char* id :
         {"UI/LevelButton", "Cars/Car0", "Cars/Car1", "Cars/Car2", "Cars/Car3", "Cars/Car4"})
        names.templates[id] = Template::Create(id);
    names.sprites["Thumbs/One"] = std::make_shared<Sprite>();
    // Stand-ins for the level pictures the packaged asset names.
    for (int level = 0; level < 50; ++level) {
        // Pads to two digits: level 4 gives "04" and level 12 gives "12", so the ids run from "00"
        // to "49".
        const std::string number = (level < 10 ? "0" : "") + std::to_string(level);
        names.sprites["Thumbs/" + number] = std::make_shared<Sprite>();
    }
    return names;
}

// Progress runs against a real store file; the car-unlocked notice is counted.
class LevelsTest : public ::testing::Test {
protected:
    // Stderr logging is turned off because many tests provoke errors on purpose. The notifier
    // captures this fixture and must not outlive it.
    void SetUp() override {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder_.File("prefs.sqlite")));
        Levels::SetCarUnlockedNotifier([this] { ++notices; });
    }
    // Runs before the members are destroyed, so the store is let go while its folder still exists
    // and the notifier is cleared while notices is still alive.
    void TearDown() override {
        Levels::SetCarUnlockedNotifier(nullptr);
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }
    // Writes the three keys directly, with no check that they agree. Tests use this to set up
    // counts that do not match the level, such as level 49 with 9 completions.
    static void Progress(int mode, int level, int all) {
        PrefStore::SetInt("mode", mode);
        PrefStore::SetInt("currentLevel", level);
        PrefStore::SetInt("allLevels", all);
    }

    // Declared first and so destroyed last, after the log capture and the counter.
    sd::testing::TempFolder folder_;
    LogCapture log;
    int notices = 0;
};

// An empty object is a valid file. The name maps can be empty as well, since no id has to be
// looked up.
TEST_F(LevelsTest, EmptyObjectKeepsEveryDefault) {
    const Levels l = Levels::Parse("{}", "levels.json", {});
    EXPECT_FALSE(l.UnlockAll);
    EXPECT_EQ(l.TotalLevels, 0);
    EXPECT_EQ(l.LevelsPerMode, 50);
    EXPECT_EQ(l.ScenesDifference, 3);
    EXPECT_FALSE(l.ModesUnlockConditions);
    EXPECT_EQ(l.LevelReachedTo, -1);
    EXPECT_FALSE(l.LeaveFirstLevelUnlocked);
    EXPECT_EQ(l.levelButton, nullptr);
    EXPECT_EQ(l.LockedColor, Color::White());
    EXPECT_EQ(l.UnlockedColor, Color::White());
    EXPECT_TRUE(l.Thumnails.empty());
    EXPECT_TRUE(l.CarsTemplates.empty());
    EXPECT_TRUE(l.CarsLocksLevels.empty());
    EXPECT_TRUE(l.CarLocks.empty());
}

// Each value differs from its default, so a setting that was skipped in parsing would show up
// here.
TEST_F(LevelsTest, EverySettingIsRead) {
    const LevelsAssetNames names = TestNames();
    const Levels l = Levels::Parse(R"({
        "UnlockAll": true, "TotalLevels": 150, "LevelsPerMode": 20, "ScenesDifference": 5,
        "ModesUnlockConditions": true, "LevelReachedTo": 7, "LeaveFirstLevelUnlocked": true,
        "levelButton": "UI/LevelButton", "LockedColor": [0.5, 0.25, 0], "UnlockedColor": [0, 1, 0, 0.5],
        "Thumnails": ["Thumbs/One"], "CarsTemplates": ["Cars/Car1", "Cars/Car0"],
        "CarsLocksLevels": [0, 60], "CarLocks": [false, true]})",
                                   "levels.json", names);
    EXPECT_TRUE(l.UnlockAll);
    EXPECT_EQ(l.TotalLevels, 150);
    EXPECT_EQ(l.LevelsPerMode, 20);
    EXPECT_EQ(l.ScenesDifference, 5);
    EXPECT_TRUE(l.ModesUnlockConditions);
    EXPECT_EQ(l.LevelReachedTo, 7);
    EXPECT_TRUE(l.LeaveFirstLevelUnlocked);
    // Compares pointers: the setting must share the template from the map, not hold another with
    // the same name.
    EXPECT_EQ(l.levelButton, names.templates.at("UI/LevelButton"));
    EXPECT_EQ(l.LockedColor, Color(0.5f, 0.25f, 0, 1));  // alpha defaults to 1
    EXPECT_EQ(l.UnlockedColor, Color(0, 1, 0, 0.5f));
    ASSERT_EQ(l.Thumnails.size(), 1u);
    EXPECT_EQ(l.Thumnails[0], names.sprites.at("Thumbs/One"));
    ASSERT_EQ(l.CarsTemplates.size(), 2u);
    EXPECT_EQ(l.CarsTemplates[0]->Name(), "Cars/Car1");  // display order is the file's
    EXPECT_EQ(l.CarsLocksLevels, (std::vector<int>{0, 60}));
    EXPECT_EQ(l.CarLocks, (std::vector<bool>{false, true}));
}

TEST_F(LevelsTest, PackagedAssetLoads) {
    // Loading succeeds only if TestNames covers the ids the asset uses, so an id added to the
    // asset has to be added there too.
    const Levels l = Levels::LoadPackaged(TestNames());
    EXPECT_EQ(l.LevelsPerMode, 50);
    EXPECT_EQ(l.TotalLevels, 3 * l.LevelsPerMode);
    // The three car lists run in parallel, one entry for each car, so a car added to one must be
    // added to the others.
    EXPECT_EQ(l.CarsTemplates.size(), l.CarsLocksLevels.size());
    EXPECT_EQ(l.CarsTemplates.size(), l.CarLocks.size());
    EXPECT_NE(l.levelButton, nullptr);
    EXPECT_EQ(l.Thumnails.size(), static_cast<size_t>(l.LevelsPerMode));  // one picture a level
}

TEST_F(LevelsTest, BadFilesAreClearErrors) {
    struct Case {
        const char* json;
        const char* expected;  // part of the message after the file name
    };
    const Case cases[] = {
        {"{\n  \"TotalLevels\": 3,\n  \"LevelsPerMode\" 5\n}",
         "line 3, column 19"},                      // missing colon
        {"{\"TotalLevels\": 3", "malformed JSON"},  // cut short
        {"[1, 2]", "expected a JSON object"},
        {R"({"TotalLevels": "ten"})", "\"TotalLevels\""},
        {R"({"TotalLevels": 2.5})", "32-bit whole number"},
        {R"({"TotalLevels": 5000000000})", "32-bit whole number"},
        {R"({"UnlockAll": 1})", "expected true or false"},
        {R"({"TotalLevel": 10})", "unknown setting"},  // misspelt
        {R"({"levelButton": "UI/Nope"})", "unknown template id \"UI/Nope\""},
        {R"({"CarsTemplates": ["Cars/Car0", "Cars/Car9"]})", "unknown template id \"Cars/Car9\""},
        {R"({"CarsTemplates": "Cars/Car0"})", "expected a list"},
        {R"({"Thumnails": ["Thumbs/Two"]})", "unknown sprite id"},
        {R"({"LockedColor": [1, 1]})", "expected a colour"},
        {R"({"CarLocks": [true, 0]})", "expected true or false"},
        {R"({"TotalLevels": 1e999})", "number out of range"},
        {R"({"LockedColor": [1, 1e300, 1]})", "colour parts must be numbers"},
    };
    const LevelsAssetNames names = TestNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Levels::Parse(c.json, "data/levels.json", names);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const LevelsDataError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the file name.
            EXPECT_EQ(message.rfind("data/levels.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
    // A huge or deeply nested value is quoted by a short prefix, or refused before it is built.
    const std::string hostile[] = {"{\"TotalLevels\": \"" + std::string(1 << 19, 'x') + "\"}",
                                   "{\"CarLocks\": [" + std::string(100000, '[') + "]}"};
    for (const std::string& json : hostile) {
        try {
            Levels::Parse(json, "data/levels.json", names);
            ADD_FAILURE() << "no error";
        } catch (const LevelsDataError& e) {
            // The first input carries 524288 letters and the second 100000 open brackets, yet the
            // message must stay under 400 characters. The failure text is cut to the same length
            // to keep the test's own output short.
            EXPECT_LT(std::string(e.what()).size(), 400u) << std::string(e.what()).substr(0, 400);
        }
    }
}

TEST_F(LevelsTest, PackagedResourceErrorsNameTheResource) {
    // Puts a text in place under a resource name. The value is missing after the colon on the
    // second line, which is the line the error must give. Reset at the end removes the text so
    // that later tests do not see it.
    Resources::SetText("data/test-levels", "{\n  \"TotalLevels\": ,\n}");
    try {
        Levels::LoadPackaged({}, "data/test-levels");
        ADD_FAILURE() << "no error";
    } catch (const LevelsDataError& e) {
        EXPECT_NE(std::string(e.what()).find("data/test-levels: malformed JSON at line 2"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(Levels::LoadPackaged({}, "data/no-such-levels"), LevelsDataError);
    Resources::Reset();
}

TEST_F(LevelsTest, MissingAndOversizedFilesAreErrors) {
    EXPECT_THROW(Levels::Load(folder_.File("absent.json"), {}), LevelsDataError);
    const std::string big = folder_.File("big.json");
    // The object is valid and trailing spaces are legal JSON, so size is the one reason to refuse
    // this file: 18 bytes of object plus the full limit of spaces is 18 bytes too many.
    sd::testing::WriteBytes(big, "{\"TotalLevels\": 1}" + std::string(Levels::kMaxFileBytes, ' '));
    EXPECT_THROW(Levels::Load(big, {}), LevelsDataError);
    const std::string ok = folder_.File("ok.json");
    sd::testing::WriteBytes(ok, "{\"TotalLevels\": 12}");
    EXPECT_EQ(Levels::Load(ok, {}).TotalLevels, 12);
}

TEST_F(LevelsTest, UnlockModesConditionTable) {
    struct Case {
        bool modesUnlockConditions;
        bool leaveFirstLevelUnlocked;
        int levelReachedTo;
        UnlockModesConditions expected;
    };
    // The rows fix the order of the checks: the switch first, then the first-level flag, then the
    // level. A level of 0 is a real level and selects the level rule, while -1 means unset and
    // falls back to completing the previous mode.
    const Case cases[] = {
        {false, true, 5, UnlockModesConditions::LOCKED_COMPLETE_PREVIOUS},   // the switch is off
        {true, true, 5, UnlockModesConditions::FIRST_LEVEL_UNLOCKED},        // first level wins
        {true, false, -1, UnlockModesConditions::LOCKED_COMPLETE_PREVIOUS},  // level rule unused
        {true, false, 0, UnlockModesConditions::LEVEL_REACHED_TO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.modesUnlockConditions << c.leaveFirstLevelUnlocked << c.levelReachedTo);
        Levels l;
        l.ModesUnlockConditions = c.modesUnlockConditions;
        l.LeaveFirstLevelUnlocked = c.leaveFirstLevelUnlocked;
        l.LevelReachedTo = c.levelReachedTo;
        EXPECT_EQ(l.UnlockModesCondition(), c.expected);
    }
    // Pins the numeric values, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(UnlockModesConditions::LEVEL_REACHED_TO), 0);
    EXPECT_EQ(static_cast<int>(UnlockModesConditions::LOCKED_COMPLETE_PREVIOUS), 2);
}

// The lock rules the menus and the drive tool both ask.
TEST_F(LevelsTest, ModeAndCarLocksFollowTheStoredProgress) {
    Levels completePrevious;  // the default rule: a mode opens when the one before is completed
    EXPECT_TRUE(completePrevious.IsModeOpen(0));
    EXPECT_FALSE(completePrevious.IsModeOpen(1));
    // Mode 1 looks at the flag of mode 0 and opens. Mode 2 looks at the flag of mode 1, which is
    // not set, and stays locked.
    PrefStore::SetBool("mode0", true);
    EXPECT_TRUE(completePrevious.IsModeOpen(1));
    EXPECT_FALSE(completePrevious.IsModeOpen(2));

    Levels reached;
    reached.ModesUnlockConditions = true;
    reached.LevelReachedTo = 3;
    EXPECT_FALSE(reached.IsModeOpen(2));
    // The stored flag means locked, so false is what opens a level. The key takes the level first
    // and then the mode. Mode 2 opens because level 3 of the mode before it is unlocked.
    PrefStore::SetBool(Levels::LevelLockKey(3, 1), false);  // level 3 of mode 1 reached
    EXPECT_TRUE(Levels::IsLevelStoredUnlocked(3, 1));
    EXPECT_TRUE(reached.IsModeOpen(2));
    EXPECT_FALSE(Levels::IsLevelStoredUnlocked(4, 1)) << "absent means locked";

    Levels cars;
    // Each entry is the completed count that opens the car at that index: car 1 is locked at 4 and
    // opens at 5. A car with no entry counts as open.
    cars.CarsLocksLevels = {0, 5};
    Progress(0, 0, 4);
    EXPECT_TRUE(cars.IsCarUnlocked(0));
    EXPECT_FALSE(cars.IsCarUnlocked(1));
    Progress(0, 0, 5);
    EXPECT_TRUE(cars.IsCarUnlocked(1));
    EXPECT_TRUE(cars.IsCarUnlocked(7)) << "past the table";
}

TEST_F(LevelsTest, PropertiesReadTheStore) {
    Levels l;
    EXPECT_EQ(l.CurrentLevel(), 0);
    // The key is built from the level and then the mode, both of which read as 0 from an empty
    // store.
    EXPECT_EQ(l.NextLevelKey(), "lvl0_0");
    Progress(2, 7, 40);
    PrefStore::SetInt("levelStartsFrom", 103);
    PrefStore::SetBool("mode1", true);
    EXPECT_EQ(l.CurrentLevel(), 7);
    EXPECT_EQ(l.CurrentMode(), 2);
    EXPECT_EQ(l.AllLevels(), 40);
    EXPECT_EQ(l.LevelStartsFrom(), 103);
    EXPECT_EQ(l.NextLevelKey(), "lvl7_2");
    // The three names stand for the flags of modes 0, 1 and 2 in turn, so just the middle one is
    // true here.
    EXPECT_FALSE(l.IsModeNewbieCompleted());
    EXPECT_TRUE(l.IsModeTelentedComeplted());
    EXPECT_FALSE(l.IsModeSkilledComeplted());
    EXPECT_FALSE(l.ModeCompleted());
    // Levels count from 0, so with the default 50 in a mode the last is 49, and a current level of
    // 50 means the mode is done.
    l.SetCurrentLevel(50);
    EXPECT_TRUE(l.ModeCompleted());
    // Writes the lock flag of the current level with no check against the mode's length, hence a
    // key for level 50. The flag is stored as the text "false".
    l.UnlockNextLevel();
    EXPECT_EQ(PrefStore::GetString("lvl50_2"), "false");
}

TEST_F(LevelsTest, LevelUpUnlocksTheCompletedLevelAndAdvances) {
    Levels l;
    l.TotalLevels = 150;
    // Level 4 is current and four levels are done. One call unlocks levels 4 and 5, moves the
    // current level to 5 and raises the count to 5.
    Progress(0, 4, 4);
    l.LevelUp();
    EXPECT_EQ(PrefStore::GetString("lvl4_0"), "false");  // the level just completed
    EXPECT_EQ(PrefStore::GetString("lvl5_0"), "false");  // and the one it opens
    EXPECT_FALSE(PrefStore::HasKey("lvl6_0"));
    EXPECT_EQ(l.CurrentLevel(), 5);
    EXPECT_EQ(l.AllLevels(), 5);
    EXPECT_FALSE(PrefStore::HasKey("mode0"));
    // Replaying a completed level counts again.
    l.SetCurrentLevel(4);
    // The count is of completions, not of distinct levels: level 4 again takes it from 5 to 6.
    l.LevelUp();
    EXPECT_EQ(l.AllLevels(), 6);
}

// A completion is one commit: the game killed after any of its writes keeps none of them.
TEST_F(LevelsTest, LevelUpKilledBetweenItsWritesKeepsNoneOfThem) {
    Progress(0, 49, 9);  // the completion touches the lock flag, both counts and the mode flag
    // Each round needs the completion to make at least killAfter writes. With fewer, the child
    // would exit normally and the check for a signal would fail.
    for (int killAfter = 1; killAfter <= 3; ++killAfter) {
        SCOPED_TRACE("killed after write " + std::to_string(killAfter));
        // The child gets a copy of this process with the same store set as current, and does the
        // completion there so that its death leaves the test running.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int writes = 0;
            PreferenceStore::Current().SetWriteObserver([&](std::string_view) {
                // SIGKILL cannot be caught, so no destructor or rollback code runs in the child.
                // What survives is what the file itself guarantees.
                if (++writes == killAfter) raise(SIGKILL);
            });
            Levels l;
            l.TotalLevels = 150;
            l.LevelsPerMode = 50;
            l.LevelUp();
            // Ends the child without exit handlers or destructors, so it cannot clean up the
            // folder the parent still uses or go on to run other tests.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Opened afresh so that the checks, and the next round's child, start from what the file
        // holds after the kill.
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder_.File("prefs.sqlite")));
        EXPECT_FALSE(PrefStore::HasKey("lvl49_0"));
        EXPECT_EQ(PrefStore::GetInt("currentLevel"), 49);
        EXPECT_EQ(PrefStore::GetInt("allLevels"), 9);
        EXPECT_FALSE(PrefStore::HasKey("mode0"));
    }
}

TEST_F(LevelsTest, LastLevelCompletesTheMode) {
    Levels l;
    l.TotalLevels = 150;
    // Level 49 is the last of mode 1, so completing it moves the current level to 50 and sets that
    // mode's flag alone.
    Progress(1, 49, 99);
    l.LevelUp();
    EXPECT_EQ(l.CurrentLevel(), 50);  // until the game manager sets it back to 0
    EXPECT_TRUE(l.ModeCompleted());
    EXPECT_EQ(PrefStore::GetString("mode1"), "true");
    EXPECT_FALSE(PrefStore::HasKey("lvl50_1")) << "no level after the last to open";
    EXPECT_FALSE(PrefStore::HasKey("mode0"));
    EXPECT_FALSE(PrefStore::HasKey("mode2"));
    // A mode number outside 0..2 stores no flag.
    Progress(3, 49, 0);
    // The level's own lock flag is still written for mode 3, though no mode flag is.
    l.LevelUp();
    EXPECT_FALSE(PrefStore::HasKey("mode3"));
    EXPECT_EQ(PrefStore::GetString("lvl49_3"), "false");
}

TEST_F(LevelsTest, CompletedCountStopsAtTotalLevels) {
    struct Case {
        int total;
        int before;
        int after;
    };
    // Each row is the total, the count before and the count after. The count rises only while it
    // is below the total: 9 of 10 becomes 10 and 10 stays. A count already above the total, 12 of
    // 10, is left as it is and not cut down.
    const Case cases[] = {{0, 0, 0}, {10, 9, 10}, {10, 10, 10}, {10, 12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << " " << c.before);
        Levels l;
        l.TotalLevels = c.total;
        Progress(0, 0, c.before);
        l.LevelUp();
        EXPECT_EQ(l.AllLevels(), c.after);
    }
}

TEST_F(LevelsTest, CarUnlockNoticeFollowsTheCount) {
    Levels l;
    l.TotalLevels = 10;
    // A notice is due when the count after a completion equals an entry. Passing an entry is not
    // enough, and equal entries give a single notice.
    l.CarsLocksLevels = {0, 3, 3, 10};
    Progress(0, 0, 1);
    l.LevelUp();  // 2: no car
    EXPECT_EQ(notices, 0);
    l.LevelUp();  // 3: two entries, one notice
    EXPECT_EQ(notices, 1);
    Progress(0, 0, 9);
    l.LevelUp();  // 10
    EXPECT_EQ(notices, 2);
    l.LevelUp();  // stays at the cap, which a car names: shown again
    EXPECT_EQ(notices, 3);

    Levels::SetCarUnlockedNotifier(nullptr);
    // The count is still 10, so a notice is due, but with no notifier set the completion goes
    // through and a log line takes its place.
    l.LevelUp();
    EXPECT_TRUE(log.Contains("no car-unlocked notice"));
}

TEST_F(LevelsTest, LoadNextLevelReloadsTheActiveSceneByNumber) {
    Engine engine;
    int builds = 0;
    // Only the scene at index 2 counts its builds, so the counter shows both that a reload
    // happened and that it was the right scene.
    engine.SetBuildList({{"Menu", [](Scene&) {}}, {"Old", [](Scene&) {}}, {"Game", [&](Scene& s) {
                                                                               ++builds;
                                                                               s.CreateEntity(
                                                                                   "Level");
                                                                           }}});
    engine.LoadSceneNow(2);
    // Asks for the active scene again by its own index. The request waits until StepFrame, so the
    // count is 1 right after the call and 2 after the frame.
    Levels().LoadNextLevel();
    EXPECT_EQ(builds, 1);  // at the end of the frame, not at once
    engine.StepFrame();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
}

TEST_F(LevelsTest, LoadNextLevelOfASceneOutsideTheBuildListThrows) {
    Engine engine;
    // A scene made this way has no place in the build list, so there is no number to reload it by.
    // The error comes from the call itself, before a frame is stepped.
    engine.CreateScene("Loose");
    EXPECT_THROW(Levels().LoadNextLevel(), std::out_of_range);
}

}  // namespace
}  // namespace sd

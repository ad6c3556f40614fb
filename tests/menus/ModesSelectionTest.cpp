/*
 * Tests the mode screen and the main menu. The mode tests write unlock data to the preference
 * store and the Levels asset, then enable the selection's entity, which is the moment it works out
 * the button states and the note. Results are therefore checked after Open(), and later changes to
 * the stored data show only at the next opening. The last test drives the main menu frame by frame
 * with back key presses.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Input.h"
#include "platform/audio/AudioSource.h"

#include "menus/MainMenu.h"
#include "menus/MenusFixture.h"
#include "menus/ModesSelection.h"
#include "progress/PrefStore.h"
#include "ui/MusicPlayer.h"

namespace sd {
namespace {

// The mode screen: the screen entity (inactive until the selection enables it), the note
// and the two mode buttons; the selection sits on its own entity, inactive until opened.
class ModesSelectionTest : public testing::MenusTest {
protected:
    // The scene comes first because Make() and its helpers create entities in the active one.
    ModesSelectionTest() {
        engine.CreateScene("Menu");
        screen = &Make("ModesScreen");
        screen->SetActive(false);
        note = &Label("Note");
        note->text = "as the scene has it";
        talented = &MakeButton("Talented");
        skilled = &MakeButton("Skilled");
        holder = &Make("Modes");
        // Inactive before the component is added, so the selection is not enabled until its
        // references below are set.
        holder->SetActive(false);
        modes = &holder->AddComponent<ModesSelection>();
        modes->LevelsData = levels;
        modes->ModesScreen = screen;
        modes->NoteText = note;
        modes->TelentedBtn = talented;
        modes->SkilledButton = skilled;
    }
    void Open() {
        // Switching off first makes the next line a real change to active even when the screen is
        // already open; without it a second Open() would not enable the selection again.
        holder->SetActive(false);
        holder->SetActive(true);
    }

    Entity* screen;
    Text* note;
    Button* talented;
    Button* skilled;
    Entity* holder;
    ModesSelection* modes;
};

TEST_F(ModesSelectionTest, ButtonsFollowTheUnlockCondition) {
    struct Case {
        const char* what;
        bool conditions;                               // ModesUnlockConditions
        // When set together with the conditions, both modes open and the note is hidden, whatever
        // level is named.
        bool leaveFirst;                               // LeaveFirstLevelUnlocked
        // A negative value turns the level rule off and the "mode0" and "mode1" keys decide again.
        int reachedTo;                                 // LevelReachedTo
        // A true "mode0" marks that mode as completed. Level keys hold a lock, so a false "lvl5_0"
        // means level 5 of mode 0 is unlocked.
        std::vector<std::string> trueKeys, falseKeys;  // stored before opening
        bool talented, skilled;
        bool noteShown;
        const char* noteText;
    } cases[] = {
        {"fresh install", false, false, -1, {}, {}, false, false, true, "as the scene has it"},
        {"NEWBIE completed",
         false,
         false,
         -1,
         {"mode0"},
         {},
         true,
         false,
         true,
         "as the scene has it"},
        {"TALENTED completed",
         false,
         false,
         -1,
         {"mode0", "mode1"},
         {},
         true,
         true,
         true,
         "as the scene has it"},
        {"first level unlocked", true, true, 5, {}, {}, true, true, false, "as the scene has it"},
        {"level not reached",
         true,
         false,
         5,
         {"mode0"},
         {"lvl4_0"},
         false,
         false,
         true,
         "complete the level 5 to unlock next mode"},
        {"level reached in NEWBIE",
         true,
         false,
         5,
         {},
         {"lvl5_0"},
         true,
         false,
         true,
         "complete the level 5 to unlock next mode"},
        {"level reached in TALENTED only",
         true,
         false,
         5,
         {},
         {"lvl5_1"},
         false,
         true,
         true,
         "complete the level 5 to unlock next mode"},
        {"level reached in both",
         true,
         false,
         5,
         {},
         {"lvl5_0", "lvl5_1"},
         true,
         true,
         true,
         "complete the level 5 to unlock next mode"},
        {"negative level falls back",
         true,
         false,
         -1,
         {"mode0"},
         {"lvl5_0"},
         true,
         false,
         true,
         "as the scene has it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so keys left by an earlier case would open modes in a later
        // one.
        PreferenceStore::Current().DeleteAll();
        // An earlier case may have hidden the note or replaced its text; both are put back so that
        // the checks below see what this opening did.
        note->GetEntity().SetActive(true);
        note->text = "as the scene has it";
        levels->ModesUnlockConditions = c.conditions;
        levels->LeaveFirstLevelUnlocked = c.leaveFirst;
        levels->LevelReachedTo = c.reachedTo;
        for (auto& k : c.trueKeys) PrefStore::SetBool(k, true);
        for (auto& k : c.falseKeys) PrefStore::SetBool(k, false);
        Open();
        EXPECT_TRUE(screen->ActiveSelf());
        // Each button follows its own mode: with only "lvl5_1" unlocked, SKILLED opens while
        // TALENTED stays shut.
        EXPECT_EQ(talented->interactable, c.talented);
        EXPECT_EQ(skilled->interactable, c.skilled);
        EXPECT_EQ(note->GetEntity().ActiveSelf(), c.noteShown);
        EXPECT_EQ(note->text, c.noteText);
    }
}

TEST_F(ModesSelectionTest, CompletingAModeOpensTheNextOneOnTheNextVisit) {
    Open();
    EXPECT_FALSE(talented->interactable);
    // The last level of NEWBIE completed, as the game manager does it.
    PrefStore::SetInt("mode", 0);
    // Levels count from 0, so the last one is LevelsPerMode - 1.
    levels->SetCurrentLevel(levels->LevelsPerMode - 1);
    levels->LevelUp();
    EXPECT_FALSE(talented->interactable);  // not before the screen opens again
    Open();
    EXPECT_TRUE(talented->interactable);
    EXPECT_FALSE(skilled->interactable);

    // Same steps as before with only the stored mode changed, so this completion counts for
    // TALENTED and opens SKILLED.
    PrefStore::SetInt("mode", 1);
    levels->SetCurrentLevel(levels->LevelsPerMode - 1);
    levels->LevelUp();
    Open();
    EXPECT_TRUE(skilled->interactable);
}

TEST_F(ModesSelectionTest, SetModeStoresTheModeAndItsFirstScene) {
    // Called while the selection's entity is still inactive: storing the mode does not need the
    // screen to be open.
    modes->SetMode(2);
    EXPECT_EQ(PrefStore::GetInt("mode"), 2);
    EXPECT_EQ(PrefStore::GetInt("levelStartsFrom"), 103);
    EXPECT_TRUE(log.Contains("Level Starts From = 103", LogLevel::Info));
    levels->LevelsPerMode = 20;
    levels->ScenesDifference = 5;
    modes->SetMode(1);
    // One mode of 20 levels is skipped and the difference of 5 added: 20 + 5 = 25.
    EXPECT_EQ(PrefStore::GetInt("levelStartsFrom"), 25);
}

using MainMenuTest = testing::MenusTest;

TEST_F(MainMenuTest, BackKeyTogglesTheExitPopupAndTheMusicIsSetForTheMenu) {
    // The plain fixture has no scene of its own, so the test makes one before adding entities.
    engine.CreateScene("Menu");
    Entity& player = Make("Music");
    auto& source = player.AddComponent<AudioSource>();
    player.AddComponent<MusicPlayer>();
    Entity& popup = Make("ExitPopup");
    popup.SetActive(false);
    Make("MainMenu").AddComponent<MainMenu>().exitPopup = &popup;
    engine.StepFrame();
    EXPECT_FLOAT_EQ(source.volume, 0.9f);

    // Frames without a press must leave the popup closed.
    engine.StepFrames(3);
    EXPECT_FALSE(popup.ActiveSelf());
    Input::PressBackKey();
    engine.StepFrame();
    EXPECT_TRUE(popup.ActiveSelf());
    engine.StepFrames(3);  // a press counts in one frame only
    EXPECT_TRUE(popup.ActiveSelf());
    // The same key closes the open popup, so the press toggles it and does not just open it.
    Input::PressBackKey();
    engine.StepFrame();
    EXPECT_FALSE(popup.ActiveSelf());
}

}  // namespace
}  // namespace sd

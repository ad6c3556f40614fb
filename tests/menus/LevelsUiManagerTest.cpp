#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Image.h"

#include "menus/LevelsUiManager.h"
#include "menus/MenusFixture.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

const Color kLocked{0.5f, 0.5f, 0.5f, 1};
const Color kUnlocked{0, 1, 0, 1};

// The level screen: its manager (which the generated buttons go under), the info label and
// the play button, with a button template laid out as the screen expects.
class LevelsUiManagerTest : public testing::MenusTest {
protected:
    LevelsUiManagerTest() {
        engine.CreateScene("Menu");
        levels->LevelsPerMode = 6;
        levels->LockedColor = kLocked;
        levels->UnlockedColor = kUnlocked;
        levels->levelButton = MakeTemplate(true);
        info = &Label("Info");
        play = &MakeButton("Play");
        screen = &Make("Levels");
        manager = &screen->AddComponent<LevelsUiManager>();
        manager->LevelsData = levels;
        manager->infoText = info;
        manager->playBtn = &play->GetEntity();
        manager->OnLevelSelected.AddSceneListener([this] { ++selected; });
        manager->OnLockedClicked.AddSceneListener([this] { ++lockedClicks; });
    }

    // Root button and image, the number label on a child, "Lock" with a button and under it
    // "AdButton" with a button.
    static TemplateRef MakeTemplate(bool withAdButton) {
        TemplateRef t = Template::Create("LevelButton");
        t->Root().AddComponent<Button>();
        t->Root().AddComponent<Image>();
        t->CreateChild("Number").AddComponent<Text>();
        Entity& lock = t->CreateChild("Lock");
        lock.AddComponent<Button>();
        if (withAdButton) t->CreateChild("AdButton", &lock).AddComponent<Button>();
        return t;
    }

    const LevelSelection& Level(int i) const {
        return *manager->levelSelections.at(static_cast<size_t>(i));
    }
    Button& RootButton(int i) const { return *Level(i).ButtonObject->GetComponent<Button>(); }
    Button& LockButton(int i) const { return *Level(i).LockObject->GetComponent<Button>(); }
    Button& AdButton(int i) const { return *Level(i).AdLockButton->GetComponent<Button>(); }
    Color Tint(int i) const { return Level(i).ButtonObject->GetComponent<Image>()->color; }
    bool Unlocked(int level, int mode) const {
        return !PrefStore::GetBool(Levels::LevelLockKey(level, mode), true);
    }
    int LiveButtons() const {
        int n = 0;
        for (Transform* child : screen->GetTransform().Children())
            n += child->GetEntity().IsDestroyRequested() ? 0 : 1;
        return n;
    }
    // Whether a live ad button is on level i: shown, and a tap logs the ad request.
    bool AdLive(int i) {
        log.Clear();
        AdButton(i).Click();
        return Level(i).AdLockButton->ActiveSelf() &&
               log.Contains("Show Ad Clicked", LogLevel::Info);
    }

    Text* info;
    Button* play;
    Entity* screen;
    LevelsUiManager* manager;
    int selected = 0;
    int lockedClicks = 0;
};

TEST_F(LevelsUiManagerTest, AFreshModeOpensLevelZeroAndPutsTheAdOnLevelOne) {
    manager->GenerateLevels(1);
    engine.StepFrame();
    ASSERT_EQ(manager->levelSelections.size(), 6u);
    ASSERT_EQ(manager->LevelBtns.size(), 6u);
    EXPECT_EQ(PrefStore::GetString("lvl0_1"), "false");  // stored when the screen is built
    EXPECT_EQ(manager->indexOfAdlock, 1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Level(i).index, i);
        EXPECT_EQ(Level(i).ButtonObject->GetTransform().Parent(), &screen->GetTransform());
        EXPECT_EQ(Level(i).ButtonObject->GetComponentInChildren<Text>()->text,
                  std::to_string(i + 1));
        EXPECT_EQ(Level(i).LockObject->ActiveSelf(), i > 0);
        EXPECT_EQ(Tint(i), i > 0 ? kLocked : kUnlocked);
        if (i >= 2) {
            EXPECT_FALSE(Level(i).AdLockButton->ActiveSelf());
        }
    }
    EXPECT_TRUE(AdLive(1));
    EXPECT_EQ(lockedClicks, 0);

    // Locks after the ad-lock level report the click; "currentLevel" stays.
    PrefStore::SetInt("currentLevel", 0);
    LockButton(3).Click();
    EXPECT_EQ(lockedClicks, 1);
    EXPECT_TRUE(log.Contains("Locked Clicked", LogLevel::Info));
    EXPECT_EQ(PrefStore::GetInt("currentLevel"), 0);
    EXPECT_EQ(info->text, "<size=\"150\">4/</size>6");
    EXPECT_FALSE(play->interactable);
    // The ad-lock level's own lock has no click of its own.
    LockButton(1).Click();
    EXPECT_EQ(lockedClicks, 1);
}

TEST_F(LevelsUiManagerTest, ClickingALevelStoresItAndShowsItsNumber) {
    levels->LevelsPerMode = 50;
    manager->GenerateLevels(0);
    PrefStore::SetBool("lvl4_0", false);  // unlocked after the screen was built: still shown locked
    RootButton(4).Click();
    EXPECT_EQ(PrefStore::GetInt("currentLevel"), 4);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(info->text, "<size=\"150\">5/</size>50");
    EXPECT_FALSE(play->interactable);
    RootButton(0).Click();
    EXPECT_EQ(info->text, "<size=\"150\">1/</size>50");
    EXPECT_TRUE(play->interactable);
    EXPECT_EQ(selected, 2);
}

TEST_F(LevelsUiManagerTest, UnlockAllShowsEveryLevelOpenWithoutAnAd) {
    levels->UnlockAll = true;
    manager->GenerateLevels(2);
    EXPECT_EQ(manager->indexOfAdlock, -1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Level(i).LockObject->ActiveSelf());
        EXPECT_EQ(Tint(i), kUnlocked);
        EXPECT_EQ(AdButton(i).onClick.ListenerCount(), 0);
    }
    // With no ad-lock level on screen the unlock has nothing to open.
    manager->Unlock();
    EXPECT_FALSE(Unlocked(1, 2));
    EXPECT_TRUE(log.Contains("no ad-lock level", LogLevel::Warning));
}

TEST_F(LevelsUiManagerTest, TwoUnlocksOpenTheFirstTwoLockedLevelsInTurn) {
    manager->GenerateLevels(0);
    manager->Unlock();
    manager->Unlock();
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Unlocked(i, 0));
        EXPECT_FALSE(Level(i).LockObject->ActiveSelf());
        EXPECT_EQ(Tint(i), kUnlocked);
        EXPECT_FALSE(AdLive(i));  // its ad button lost its callbacks
    }
    EXPECT_FALSE(Unlocked(3, 0));
    EXPECT_EQ(manager->indexOfAdlock, 3);
    EXPECT_TRUE(AdLive(3));
    EXPECT_FALSE(Level(4).AdLockButton->ActiveSelf());

    // A new build of the screen shows the stored unlocks.
    engine.StepFrame();
    manager->GenerateLevels(0);
    EXPECT_EQ(manager->indexOfAdlock, 3);
    EXPECT_TRUE(Level(2).ButtonObject->GetComponent<Image>()->color == kUnlocked);
}

TEST_F(LevelsUiManagerTest, UnlockingTheLastLevelPlacesNoFurtherAd) {
    for (int i = 0; i < 5; ++i) PrefStore::SetBool(Levels::LevelLockKey(i, 1), false);
    manager->GenerateLevels(1);
    ASSERT_EQ(manager->indexOfAdlock, 5);
    manager->Unlock();
    EXPECT_TRUE(Unlocked(5, 1));
    EXPECT_FALSE(Level(5).LockObject->ActiveSelf());
    EXPECT_EQ(manager->indexOfAdlock, 5);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(LevelsUiManagerTest, EachBuildGivesExactlyOneSet) {
    manager->GenerateLevels(0);
    engine.StepFrame();
    screen->SetActive(false);
    EXPECT_TRUE(manager->LevelBtns.empty());
    EXPECT_TRUE(manager->levelSelections.empty());
    screen->SetActive(true);
    manager->GenerateLevels(0);
    engine.StepFrame();
    EXPECT_EQ(LiveButtons(), 6);
    EXPECT_EQ(manager->levelSelections.size(), 6u);

    // Built again while it stays enabled (another mode chosen): the old set goes.
    manager->GenerateLevels(1);
    engine.StepFrame();
    EXPECT_EQ(LiveButtons(), 6);
    EXPECT_EQ(manager->LevelBtns.size(), 6u);
    EXPECT_EQ(manager->currentMode, 1);

    // A disabled screen stops following level clicks.
    screen->SetActive(false);
    info->text = "before";
    LevelsUiManager::OnLevelClicked.Raise(2, false);
    EXPECT_EQ(info->text, "before");
}

TEST_F(LevelsUiManagerTest, ATemplateWithoutTheAdButtonIsRefusedBeforeSpawning) {
    levels->levelButton = MakeTemplate(false);
    engine.StepFrame();
    log.Clear();
    // Called by the scene through a button, inside the engine's error boundary.
    Button& generate = MakeButton("Generate");
    generate.onClick.AddListener([this] { manager->GenerateLevels(0); });
    generate.Click();
    EXPECT_TRUE(log.Contains("has no child 'Lock/AdButton' with a button", LogLevel::Error));
    engine.StepFrame();
    EXPECT_EQ(LiveButtons(), 0);
}

}  // namespace
}  // namespace sd

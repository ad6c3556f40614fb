// The menu's screens one at a time: the level grid and its ad lock, mode locks, cars,
// settings and the loading scene on its own.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiNavigation.h"

#include "content/CarStats.h"
#include "progress/BestRuns.h"
#include "progress/Levels.h"
#include "scenes/GameData.h"
#include "scenes/MenuSceneFixture.h"
#include "scenes/PromoAdGate.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

namespace N = ScreenNames;

// Walks the real menu scenes as an already registered player and checks what each screen shows
// against what lands in the preference store. Stored values the menu should honour are written
// before OpenMenu, since the tests look at what it builds from them. Taps go straight to a
// button's Click and then step a frame, so a screen is read only after that frame has run. The
// engine and the temporary store belong to the fixture, while audio state is read through the
// static AudioSystem.
class MenuScreensTest : public testing::MenuSceneTest {
protected:
    // The base constructor has already opened the temporary store, so these writes land there,
    // ahead of any OpenMenu.
    MenuScreensTest() { MakeReturningPlayer(); }
    // Claims the daily reward first so its popup does not stay open over the later screens. A
    // failed ASSERT here leaves only this helper and the calling test runs on. With a fresh store
    // only mode 0 gets through, because modes 1 and 2 start locked and their taps return false.
    void OpenLevels(int mode) {
        OpenMenu();
        Tap(N::ClaimDailyRewardButton);
        ASSERT_TRUE(Tap(N::PlayButton));
        ASSERT_TRUE(Tap(N::ModeButton(mode)));
    }
};

TEST_F(MenuScreensTest, LevelGridHasFiftyNamedButtonsInTenColumns) {
    OpenLevels(0);
    Seconds(0.3f);
    // The keys start on the level the player is on; choosing it moves them on to PLAY.
    Component* focused = UiNavigation::Selected();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->GetEntity().name, N::LevelButton(0));
    UiNavigation::Submit();
    engine.StepFrame();
    EXPECT_EQ(UiNavigation::Selected()->GetEntity().name, N::LevelPlayButton);
    for (int i : {0, 9, 10, 49}) {
        SCOPED_TRACE(i);
        Entity* b = Find(N::LevelButton(i));
        ASSERT_TRUE(b);
        const Vector2 p = b->GetComponent<RectLayout>()->position;
        EXPECT_FLOAT_EQ(p.x, static_cast<float>(i % 10) * 96);
        EXPECT_FLOAT_EQ(p.y, -static_cast<float>(i / 10) * 96);
    }
    EXPECT_FALSE(Find(N::LevelButton(50)));
    // Level 1 of a fresh mode is the ad-lock level; a lock after it says what opens it.
    EXPECT_TRUE(Find(N::LevelButton(2))->FindChild("Lock")->ActiveSelf());
    UiNavigation::NoteDevice(UiDevice::Pointer);  // a tap, the mouse resting off the grid
    Find(N::LevelButton(2))->FindChild("Lock")->GetComponent<Button>()->Click();
    engine.StepFrame();
    EXPECT_FALSE(Usable(N::LevelPlayButton));
    EXPECT_EQ(TextOf(N::LevelHintText), "Finish level 2 to open level 3");
    // Reached by the keys, a locked tile says it before any tap.
    UiNavigation::Select(Find(N::LevelButton(1))->FindChild("Lock")->GetComponent<Button>());
    UiNavigation::NoteDevice(UiDevice::Keys);
    engine.StepFrame();
    EXPECT_EQ(TextOf(N::LevelHintText), "Finish level 1 or watch the ad to open level 2");
    UiNavigation::NoteDevice(UiDevice::Pointer);  // the mouse moves: its place counts now
    engine.StepFrame();
    EXPECT_EQ(TextOf(N::LevelHintText), "Finish level 2 to open level 3");  // the tapped one
}

// A best run is kept through the real store: after a restart (the file opened again) its tile
// shows the time and the stars; a level without a record shows none.
TEST_F(MenuScreensTest, BestRunsSurviveARestartAndShowOnTheirTiles) {
    PrefStore::SetBool(Levels::LevelLockKey(2, 0), false);
    // 1 collision of 12 and within par (21 s): three stars; a slower clean run then beats it.
    BestRuns::Offer(0, 2, 1, 1700, 12, 21, "first");
    const RunOffer second = BestRuns::Offer(0, 2, 0, 2990, 12, 21, "second");
    EXPECT_TRUE(second.newRecord);
    EXPECT_EQ(second.stars, 2);
    PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));

    const std::optional<BestRun> kept = BestRuns::Get(0, 2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->collisions, 0);
    EXPECT_EQ(kept->centiseconds, 2990);
    EXPECT_EQ(kept->stars, 3);  // the most any completion earned
    EXPECT_EQ(BestRuns::GetLog(0, 2), "second");

    OpenLevels(0);
    Entity* band = Find(N::LevelButton(2))->FindChild("Record");
    ASSERT_TRUE(band);
    EXPECT_TRUE(band->ActiveInHierarchy());
    EXPECT_EQ(band->FindChild("Time")->GetComponent<Text>()->text, "29.90 s");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(band->FindChild("Stars")
                      ->FindChild("Star" + std::to_string(i))
                      ->GetComponent<Image>()
                      ->color,
                  Theme::Primary);
    Entity* none = Find(N::LevelButton(3))->FindChild("Record");
    EXPECT_TRUE(!none || !none->ActiveInHierarchy());
}

// A level is earned by playing: with no ad the badge only says so, and opens nothing.
TEST_F(MenuScreensTest, AdLockWithoutAnAdOnlySaysThatNoAdIsAvailable) {
    OpenLevels(0);
    Entity* ad = Find(N::LevelButton(1))->FindChild("Lock/AdButton");
    ASSERT_TRUE(ad && ad->ActiveInHierarchy());
    ad->GetComponent<Button>()->Click();
    engine.StepFrame();
    ASSERT_TRUE(Shown(N::AdNotice));
    EXPECT_EQ(Find(N::AdNotice)->FindChild("Panel/NoticeText")->GetComponent<Text>()->text,
              PromoAdGate::kNoAdAvailableMessage);
    ad->GetComponent<Button>()->Click();  // a second tap while it shows changes nothing
    Seconds(PromoAdGate{}.NoAdWait + 0.1f);
    EXPECT_FALSE(Shown(N::AdNotice));
    EXPECT_FALSE(PrefStore::HasKey(Levels::LevelLockKey(1, 0)));
    EXPECT_FALSE(Usable(N::LevelPlayButton));
    EXPECT_TRUE(ad->ActiveInHierarchy()) << "the badge stays on the locked level";
}

TEST_F(MenuScreensTest, HarderModesShowTheirLocksUntilOpened) {
    OpenMenu();
    Tap(N::ClaimDailyRewardButton);
    Tap(N::PlayButton);
    EXPECT_TRUE(Usable(N::ModeButton(0)));
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(Usable(N::ModeButton(mode)));
        EXPECT_TRUE(Find(N::ModeButton(mode))->FindChild("Lock")->ActiveSelf());
        EXPECT_EQ(Find(N::ModeButton(mode))->FindChild("Lock/LockText")->GetComponent<Text>()->text,
                  mode == 1 ? "TALENTED" : "SKILLED");
    }
    EXPECT_FALSE(Find(N::ModeButton(0))->FindChild("Lock")->ActiveSelf());
}

TEST_F(MenuScreensTest, ReturningToLevelsFromCarsBuildsOneSetOfButtons) {
    OpenLevels(0);
    Tap(N::LevelButton(0));
    Tap(N::LevelPlayButton);
    Tap(N::CarsBackButton);
    ASSERT_TRUE(Shown(N::LevelsScreen));
    int buttons = 0;
    Find(N::LevelGrid)->Walk(false, [&](Entity& e) {
        // The rfind at position 0 is a prefix test. Buttons already marked for destruction are
        // left out, so only live duplicates push the count past 50.
        buttons += e.name.rfind("LevelButton", 0) == 0 && !e.IsDestroyRequested();
        return true;
    });
    EXPECT_EQ(buttons, 50);
}

TEST_F(MenuScreensTest, CarsStepThroughLocksAndTheShownCarStandsStill) {
    OpenLevels(0);
    Tap(N::LevelButton(0));
    Tap(N::LevelPlayButton);
    EXPECT_FALSE(Usable(N::PreviousCarButton));
    EXPECT_FALSE(Shown(N::CarLockNote));
    ASSERT_TRUE(Tap(N::NextCarButton));
    EXPECT_EQ(TextOf(N::CarNameText), "CAR 2 / 5");
    EXPECT_TRUE(Shown(N::CarLockNote));
    EXPECT_EQ(TextOf(N::CarLockText), "Finish 10 levels to unlock (0 done)");
    EXPECT_FALSE(Usable(N::CarStartButton));
    EXPECT_EQ(PrefStore::GetInt(PrefKeysManager::CURRENT_CAR_KEY, -1),
              0);  // a locked car is not kept

    // The car shown turns with its display spot and does not fall.
    Entity* spot = Find(N::CarDisplaySpot);
    ASSERT_TRUE(spot);
    const float yaw = spot->GetTransform().EulerAngles().y;
    Seconds(1);
    ASSERT_EQ(spot->GetTransform().Children().size(), 1u);
    Entity& car = spot->GetTransform().Children()[0]->GetEntity();
    EXPECT_NEAR(car.GetTransform().Position().y, spot->GetTransform().Position().y, 1e-3);
    EXPECT_NE(spot->GetTransform().EulerAngles().y, yaw);
    for (int i = 0; i < 6; ++i) Tap(N::NextCarButton);
    EXPECT_EQ(TextOf(N::CarNameText), "CAR 5 / 5");
    EXPECT_FALSE(Usable(N::NextCarButton));
}

TEST_F(MenuScreensTest, CarsStepWithLeftAndRightAndTheKeysFocusStaysOnTheScreen) {
    OpenLevels(0);
    Tap(N::LevelButton(0));
    Tap(N::LevelPlayButton);
    Seconds(0.3f);
    auto selected = [] {
        Component* c = UiNavigation::Selected();
        return c ? c->GetEntity().name : std::string("<none>");
    };
    EXPECT_EQ(selected(), N::CarStartButton);  // Enter starts the car shown
    UiNavigation::Move(NavigateDirection::Right);
    engine.StepFrame();
    EXPECT_EQ(TextOf(N::CarNameText), "CAR 2 / 5");
    // START cannot take a locked car: the focus goes to the arrow on, not nowhere.
    EXPECT_EQ(selected(), N::NextCarButton);
    UiNavigation::Cycle(-1);  // Tab back from ">" to "<", then Enter
    engine.StepFrame();
    ASSERT_EQ(selected(), N::PreviousCarButton);
    ASSERT_TRUE(UiNavigation::Submit());
    engine.StepFrame();
    EXPECT_EQ(TextOf(N::CarNameText), "CAR 1 / 5");
    EXPECT_FALSE(Usable(N::PreviousCarButton));
    EXPECT_EQ(selected(), N::NextCarButton);
    UiNavigation::Move(NavigateDirection::Left);  // already the first car: nothing changes
    engine.StepFrame();
    EXPECT_EQ(TextOf(N::CarNameText), "CAR 1 / 5");
    EXPECT_EQ(selected(), N::NextCarButton);
}

TEST_F(MenuScreensTest, RateUsShowsOnlyWhereALinkCanBeOpened) {
    // A desktop without its link opener: no dead button, QUIT takes its place.
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    AppServices::SetOpener(LinkOpener::System);
    OpenMenu();
    setenv("PATH", saved.c_str(), 1);
    Tap(N::ClaimDailyRewardButton);
    EXPECT_FALSE(Find(N::RateButton));
    EXPECT_FLOAT_EQ(Find(N::QuitButton)->GetComponent<RectLayout>()->position.y,
                    34 - (Theme::ButtonHeight + Theme::Gap));
}

TEST_F(MenuScreensTest, MainMenuShowsTheStoredCarOnlyWhileItIsUp) {
    // A stored car the game no longer has shows the first; a known one shows itself.
    for (const int stored : {99, 0}) {
        SCOPED_TRACE(stored);
        PrefStore::SetInt(PrefKeysManager::CURRENT_CAR_KEY, stored);
        OpenMenu();
        if (Shown(N::DailyRewardPopup)) Tap(N::ClaimDailyRewardButton);
        Entity* spot = Find("ShowcaseSpot");
        ASSERT_TRUE(spot);
        ASSERT_EQ(spot->GetTransform().Children().size(), 1u);
        EXPECT_EQ(TextOf(N::ShowcaseCarName), CarStats(0).name);
        // It turns by itself and stays on its stand.
        const float yaw = spot->GetTransform().EulerAngles().y;
        Seconds(1);
        EXPECT_NE(spot->GetTransform().EulerAngles().y, yaw);
        Entity& car = spot->GetTransform().Children()[0]->GetEntity();
        EXPECT_NEAR(car.GetTransform().Position().y, spot->GetTransform().Position().y, 1e-3);
    }
    // Leaving the main menu takes it away, so the car selection shows its car alone.
    Tap(N::PlayButton);
    engine.StepFrame();
    EXPECT_TRUE(Find("ShowcaseSpot")->GetTransform().Children().empty());
    PressBack();
    ASSERT_TRUE(Shown(N::MainScreen));
    EXPECT_EQ(Find("ShowcaseSpot")->GetTransform().Children().size(), 1u);
}

// The profile chip: avatar, name and driver level side by side, none over another, wide and
// upright.
TEST_F(MenuScreensTest, TheProfileChipShowsAvatarNameAndLevelApart) {
    OpenMenu();
    Entity& chip = *Find(N::ProfileButton);
    EXPECT_EQ(chip.FindChild("DriverLevel/Text")->GetComponent<Text>()->text, "LV 1");
    auto overlap = [](const UiRect& a, const UiRect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    for (const Vector2 screen : {Vector2{1280, 720}, Vector2{720, 1280}}) {
        SCOPED_TRACE(screen.x);
        const UiRect whole = ScreenRectOf(chip, screen);
        const UiRect parts[] = {ScreenRectOf(*chip.FindChild("Avatar"), screen),
                                ScreenRectOf(*chip.FindChild("Name"), screen),
                                ScreenRectOf(*chip.FindChild("DriverLevel"), screen)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(whole.Contains(parts[i].Min()) && whole.Contains(parts[i].Max())) << i;
            for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(overlap(parts[i], parts[j])) << i << j;
        }
    }
}

TEST_F(MenuScreensTest, SettingsApplyAndKeepVolumeMusicAndSteering) {
    OpenMenu();
    Tap(N::ClaimDailyRewardButton);
    ASSERT_TRUE(Tap(N::SettingsButton));
    ASSERT_TRUE(Tap(N::VolumeButton(2)));
    EXPECT_FLOAT_EQ(AudioSystem::Volume(), 0.5f);
    EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeysManager::ST_VOLUME_KEY, -1), 0.5f);

    ASSERT_TRUE(Tap(N::MusicToggle));
    EXPECT_TRUE(AudioSystem::IsMuted(AudioChannel::Music));
    EXPECT_FALSE(AudioSystem::IsMuted(AudioChannel::Effects));
    EXPECT_FALSE(AudioSystem::IsPaused());
    EXPECT_FALSE(PrefStore::GetBool(PrefKeysManager::ST_MUSIC_KEY, true));
    EXPECT_EQ(Find(N::MusicToggle)->FindChild("Label")->GetComponent<Text>()->text, "OFF");
    ASSERT_TRUE(Tap(N::MusicToggle));
    EXPECT_FALSE(AudioSystem::IsMuted(AudioChannel::Music));
    ASSERT_TRUE(Tap(N::SoundToggle));
    EXPECT_TRUE(AudioSystem::IsMuted(AudioChannel::Effects));
    EXPECT_FALSE(AudioSystem::IsMuted(AudioChannel::Music));
    EXPECT_FALSE(PrefStore::GetBool(PrefKeysManager::ST_SOUNDS_KEY, true));
    ASSERT_TRUE(Tap(N::SoundToggle));
    EXPECT_FALSE(AudioSystem::IsMuted(AudioChannel::Effects));

    ASSERT_TRUE(Tap(N::ControlButton(1)));
    EXPECT_EQ(PrefStore::GetInt(PrefKeysManager::CURRENT_CONTROLLER_KEY, -1), 1);
    ASSERT_TRUE(Tap(N::SettingsBackButton));
    EXPECT_TRUE(Shown(N::MainScreen));
}

TEST_F(MenuScreensTest, StoredAudioSettingsApplyWhenTheMenuOpens) {
    PrefStore::SetFloat(PrefKeysManager::ST_VOLUME_KEY, 0.25f);
    PrefStore::SetBool(PrefKeysManager::ST_MUSIC_KEY, false);
    OpenMenu();
    EXPECT_FLOAT_EQ(AudioSystem::Volume(), 0.25f);
    EXPECT_TRUE(AudioSystem::IsMuted(AudioChannel::Music));
    EXPECT_FALSE(AudioSystem::IsMuted(AudioChannel::Effects));
}

TEST_F(MenuScreensTest, LoadingSceneOnItsOwnLoadsTheLevelScene) {
    engine.LoadSceneNow(kLoadingScene);
    Seconds(1);
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
}

}  // namespace
}  // namespace sd

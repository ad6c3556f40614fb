// The road through the menu as a player takes it, and the back key.
#include <gtest/gtest.h>

#include "platform/app/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiReach.h"

#include "economy/AssetsManagers.h"
#include "progress/Levels.h"
#include "scenes/MenuSceneFixture.h"
#include "scenes/ScreenNames.h"

namespace sd {
namespace {

namespace N = ScreenNames;
using testing::MenuSceneTest;

TEST_F(MenuSceneTest, FirstStartRegistersClaimsAndReachesTheLevelScene) {
    OpenMenu();
    Seconds(0.5f);
    // The registration panel has faded in over the starting reward; no daily popup yet.
    ASSERT_TRUE(Shown(N::RegistrationPanel));
    EXPECT_TRUE(Shown(N::StartingRewardPanel));
    EXPECT_FALSE(Shown(N::DailyRewardPopup));
    EXPECT_FALSE(Usable(N::RegistrationCloseButton));
    EXPECT_EQ(EffectiveAlpha(*Find(N::RegistrationCloseButton)), 0);  // and not shown

    Find(N::NameInput)->GetComponent<InputField>()->Type("Ad");
    Tap(N::RegisterButton);
    EXPECT_EQ(TextOf(N::NameError), "Please enter a valid name");
    Find(N::NameInput)->GetComponent<InputField>()->Type("Ada");
    Tap(N::RegisterButton);
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::RegistrationPanel));
    EXPECT_EQ(Find(N::ProfileButton)->FindChild("Name")->GetComponent<Text>()->text, "Ada");

    ASSERT_TRUE(Tap(N::ClaimStartingRewardButton));
    EXPECT_FALSE(Shown(N::StartingRewardPanel));
    EXPECT_EQ(AssetsManagers::Get(Assets::Money), 1000);
    EXPECT_EQ(TextOf(N::MoneyText), "1,000");  // as the starting reward writes it
    // Opened again from the profile, the panel shows its close button.
    ASSERT_TRUE(Tap(N::ProfileButton));
    Seconds(0.5f);
    ASSERT_TRUE(Usable(N::RegistrationCloseButton));
    EXPECT_EQ(EffectiveAlpha(*Find(N::RegistrationCloseButton)), 1);
    ASSERT_TRUE(Tap(N::RegistrationCloseButton));
    Seconds(0.5f);

    ASSERT_TRUE(Tap(N::PlayButton));
    ASSERT_TRUE(Shown(N::ModesScreen));
    EXPECT_FALSE(Shown(N::MainScreen));
    ASSERT_TRUE(Tap(N::ModeButton(0)));
    ASSERT_TRUE(Shown(N::LevelsScreen));
    EXPECT_FALSE(Usable(N::LevelPlayButton));  // nothing chosen yet
    ASSERT_TRUE(Tap(N::LevelButton(0)));
    EXPECT_EQ(PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, -1), 0);
    ASSERT_TRUE(Tap(N::LevelPlayButton));
    ASSERT_TRUE(Shown(N::CarsScreen));
    EXPECT_EQ(TextOf(N::CarNameText), "CAR 1 / 5");
    ASSERT_TRUE(Tap(N::CarStartButton));
    Tap(N::CarStartButton);  // a second press starts nothing more

    // The loading screen lies over the menu (once) while the level scene loads in the background.
    EXPECT_TRUE(Shown(N::LoadingScreen));
    int loaded = 0;
    for (const auto& scene : engine.Scenes()) loaded += scene->GetKind() == Scene::Kind::Loaded;
    EXPECT_EQ(loaded, 2);
    EXPECT_NE(TextOf(N::LoadingLevelText).find("LEVEL 1"), std::string::npos);
    const Image* map = Find("LoadingLevelPicture")->GetComponent<Image>();
    EXPECT_TRUE(map->Enabled() && map->sprite);  // the level's picture
    Seconds(1);
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
    EXPECT_TRUE(Find("StandInLevel"));
    EXPECT_FALSE(Find(N::LoadingScreen));
    EXPECT_EQ(PrefStore::GetInt(PrefKeysManager::MODE_KEY, -1), 0);
    EXPECT_EQ(PrefStore::GetInt(PrefKeysManager::CURRENT_CAR_KEY, -1), 0);
}

TEST_F(MenuSceneTest, LaterStartShowsTheDailyRewardOnly) {
    MakeReturningPlayer();
    OpenMenu();
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::RegistrationPanel));
    EXPECT_FALSE(Shown(N::StartingRewardPanel));
    ASSERT_TRUE(Shown(N::DailyRewardPopup));
    EXPECT_NE(TextOf(N::DailyRewardText), "");
    ASSERT_TRUE(Tap(N::ClaimDailyRewardButton));
    EXPECT_FALSE(Shown(N::DailyRewardPopup));
    const int total = AssetsManagers::Get(Assets::Money) + AssetsManagers::Get(Assets::Diamonds) +
                      AssetsManagers::Get(Assets::XP);
    EXPECT_GT(total, 0);
}

TEST_F(MenuSceneTest, BackKeyClosesTheTopMostThingBeforeTheExitPopup) {
    MakeReturningPlayer();
    OpenMenu();
    ASSERT_TRUE(Shown(N::DailyRewardPopup));
    ASSERT_TRUE(Tap(N::PlayButton));
    ASSERT_TRUE(Tap(N::ModeButton(0)));

    struct Step {
        const char* shown;   // what is open after the press
        const char* hidden;  // what the press closed
    };
    const Step steps[] = {
        {N::LevelsScreen, N::DailyRewardPopup},  // the popup lies over everything
        {N::ModesScreen, N::LevelsScreen},
        {N::MainScreen, N::ModesScreen},
        {N::ExitPopup, ""},             // nothing else open: the exit popup answers
        {N::MainScreen, N::ExitPopup},  // and a second press hides it
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        PressBack();
        EXPECT_TRUE(Shown(step.shown));
        if (*step.hidden) {
            EXPECT_FALSE(Shown(step.hidden));
        }
    }
    EXPECT_TRUE(Tap(N::QuitButton));
    EXPECT_TRUE(Shown(N::ExitPopup));
    EXPECT_TRUE(Tap(N::ExitNoButton));
    EXPECT_FALSE(Shown(N::ExitPopup));
}

TEST_F(MenuSceneTest, TheFirstRegistrationIsNotClosedByTheBackKey) {
    OpenMenu();
    Seconds(0.5f);
    PressBack();
    Seconds(0.5f);
    EXPECT_TRUE(Shown(N::RegistrationPanel));
    EXPECT_FALSE(Shown(N::ExitPopup));
}

}  // namespace
}  // namespace sd

// A returning player's menu: one tap per press of any button, and the daily reward once a day.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/LocalClock.h"
#include "platform/audio/AudioSystem.h"

#include "economy/AssetsManagers.h"
#include "playthrough/PlayerTap.h"
#include "scenes/MenuSceneFixture.h"
#include "scenes/ScreenNames.h"

namespace sd {
namespace {

namespace N = ScreenNames;

class ReturningPlayerTest : public testing::MenuSceneTest {
protected:
    // A mouse click in the middle of the named entity as drawn; the taps it played.
    long ClickAndCountTaps(const std::string& name) {
        AudioSystem::ClearPlayed();
        const TapResult tap = TapAsPlayer(engine, name);
        EXPECT_TRUE(tap.tapped) << tap.message;
        if (!tap.tapped) return -1;
        engine.StepFrames(2);
        const auto& played = AudioSystem::Played();
        return std::count_if(played.begin(), played.end(),
                             [](const PlayedSound& s) { return s.clipName == "Audio/ButtonTap"; });
    }
};

TEST_F(ReturningPlayerTest, EveryButtonPlaysTheTapOncePerPress) {
    MakeReturningPlayer();
    OpenMenu();
    Seconds(0.5f);
    std::vector<std::string> presses;
    if (Shown(N::DailyRewardPopup)) presses.push_back(N::ClaimDailyRewardButton);
    for (const std::string& name :
         {std::string(N::SettingsButton), N::VolumeButton(2), std::string(N::MusicToggle),
          std::string(N::MusicToggle), N::ControlButton(0), std::string(N::SettingsBackButton),
          std::string(N::PlayButton), std::string(N::ModesBackButton)})
        presses.push_back(name);
    for (const std::string& name : presses) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ClickAndCountTaps(name), 1);
        Seconds(0.4f);  // the screen's slide
    }
}

TEST_F(ReturningPlayerTest, TheDailyRewardShowsOnceADayHoweverOftenTheMenuOpens) {
    MakeReturningPlayer();  // the starting reward claimed long ago
    LocalClock::SetFixed(1'800'000'000);
    OpenMenu();
    ASSERT_TRUE(Shown(N::DailyRewardPopup));
    const long before = AssetsManagers::Get(Assets::XP) + AssetsManagers::Get(Assets::Money) +
                        AssetsManagers::Get(Assets::Diamonds);
    ASSERT_TRUE(Tap(N::ClaimDailyRewardButton));
    EXPECT_FALSE(Shown(N::DailyRewardPopup));
    const long after = AssetsManagers::Get(Assets::XP) + AssetsManagers::Get(Assets::Money) +
                       AssetsManagers::Get(Assets::Diamonds);
    EXPECT_GT(after, before);

    // Back from a level, hours later: nothing to claim; a day after the claim: a new reward.
    for (const auto& [hoursLater, shown] : {std::pair{0.1, false}, {23.9, false}, {24.0, true}}) {
        SCOPED_TRACE(hoursLater);
        LocalClock::SetFixed(1'800'000'000 + static_cast<std::int64_t>(hoursLater * 3600));
        OpenMenu();
        EXPECT_EQ(Shown(N::DailyRewardPopup), shown);
    }
}

}  // namespace
}  // namespace sd

// What a player hears of the menu: one tap per press of any button.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointerInput.h"

#include "scenes/MenuSceneFixture.h"
#include "scenes/ScreenNames.h"

namespace sd {
namespace {

namespace N = ScreenNames;

class MenuSoundTest : public testing::MenuSceneTest {
protected:
    // A mouse click in the middle of the named entity as drawn; the taps it played.
    long ClickAndCountTaps(const std::string& name) {
        Entity* e = Find(name);
        EXPECT_TRUE(e && e->ActiveInHierarchy()) << name;
        if (!e) return -1;
        AudioSystem::ClearPlayed();
        const Vector2 at = ScreenRectOf(*e).Center();
        UiPointer::Down(UiPointer::kMouse, at);
        UiPointer::Up(UiPointer::kMouse, at);
        engine.StepFrames(2);
        const auto& played = AudioSystem::Played();
        return std::count_if(played.begin(), played.end(),
                             [](const PlayedSound& s) { return s.clipName == "Audio/ButtonTap"; });
    }
};

TEST_F(MenuSoundTest, EveryButtonPlaysTheTapOncePerPress) {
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

}  // namespace
}  // namespace sd

// The game's scenes with the ad feed configured as a player's machine would have it: the
// encrypted address in SD_AD_FEED_URL and the pass phrase, the feed served on loopback.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointerInput.h"

#include "ads/NewA.h"
#include "ads/NewAd.h"
#include "progress/Levels.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/ScreenNames.h"
#include "scenes/SharedServices.h"
#include "support/FeedTestSupport.h"

namespace sd {
namespace {

namespace N = ScreenNames;

class GameAdsTest : public test::FeedServerTest {
protected:
    GameAdsTest() {
        PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory());
        PrefStore::SetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "Ada");
        PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, 1);
        engine.SetBuildList(GameBuildList());
    }
    ~GameAdsTest() override {
        ::unsetenv(kAdFeedVariable);
        PreferenceStore::SetCurrent(nullptr);
    }
    void OpenMenu() {
        engine.LoadSceneNow(kMenuScene);
        engine.StepFrames(2);
    }
    bool Tap(const std::string& name) {
        Entity* e = engine.FindEntity(name);
        Button* b = e ? e->GetComponent<Button>() : nullptr;
        const bool clicked = b && b->Click();
        engine.StepFrame();
        return clicked;
    }
    // The ad badge of the ad-lock level (level 2 of a fresh mode) in level selection.
    bool TapAdLock() {
        Entity* badge = engine.FindEntity(N::LevelButton(1))->FindChild("Lock/AdButton");
        const bool clicked = badge && badge->GetComponent<Button>()->Click();
        engine.StepFrame();
        return clicked;
    }
    // The picture a view shows once the client has handed it an ad, else null.
    const Image* Showing(const std::string& view) const {
        Entity* e = engine.FindEntity(view);
        const Image* image = e ? e->GetComponent<Image>() : nullptr;
        return image && image->Enabled() && image->sprite ? image : nullptr;
    }
};

TEST_F(GameAdsTest, WithoutAFeedTheGameHasNoAdClientAndPlaysOn) {
    ::unsetenv(kAdFeedVariable);
    OpenMenu();
    EXPECT_FALSE(engine.FindEntity(N::AdClient));
    EXPECT_FALSE(NewAd::Singleton());
    Step(2);
    EXPECT_FALSE(Showing("BannerAd"));
    EXPECT_EQ(server.RequestCount(), 0);
    // The ad lock says that no ad is available, and the level stays to be earned by playing.
    ASSERT_TRUE(Tap(N::ClaimDailyRewardButton));
    ASSERT_TRUE(Tap(N::PlayButton));
    ASSERT_TRUE(Tap(N::ModeButton(0)));
    ASSERT_TRUE(TapAdLock());
    EXPECT_TRUE(engine.FindEntity(N::AdNotice));
    Step(2);
    EXPECT_TRUE(PrefStore::GetBool(Levels::LevelLockKey(1, 0), true));
}

TEST_F(GameAdsTest, AConfiguredFeedFillsTheMenuViewsAndTheAdLockShowsTheFullScreenAd) {
    ServeFeed({{AdTypes::FullScreen, 36, "com.promo.full"},
               {AdTypes::Banner250x350, 25, "com.promo.banner"},
               {AdTypes::Icon200x200, 20, "com.promo.icon"}});
    ::setenv(kAdFeedVariable, EncryptedFeedUrl().c_str(), 1);
    OpenMenu();
    ASSERT_TRUE(engine.FindEntity(N::AdClient));
    ASSERT_TRUE(StepUntil([this] { return Showing("BannerAd") && Showing("IconAd"); }))
        << "the menu's ad views were never fed";
    EXPECT_EQ(Showing("BannerAd")->sprite->texture->Width(), 25);
    EXPECT_EQ(Showing("IconAd")->sprite->texture->Width(), 20);
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(server.Targets().at(0), "/feed");
    // The ad-lock level's button shows the full-screen ad; closing it opens the level.
    ASSERT_TRUE(Tap(N::ClaimDailyRewardButton));
    engine.StepFrames(20);  // the popup fades out
    // A click on a view opens its ad's page with the tap every button plays.
    for (const char* view : {"BannerAd", "IconAd"}) {
        SCOPED_TRACE(view);
        AudioSystem::ClearPlayed();
        const size_t opened = AppServices::OpenedUrls().size();
        const Vector2 at = ScreenRectOf(*engine.FindEntity(view)).Center();
        UiPointer::Down(UiPointer::kMouse, at);
        UiPointer::Up(UiPointer::kMouse, at);
        engine.StepFrame();
        EXPECT_EQ(AppServices::OpenedUrls().size(), opened + 1);
        const auto& played = AudioSystem::Played();
        EXPECT_EQ(
            std::count_if(played.begin(), played.end(),
                          [](const PlayedSound& s) { return s.clipName == "Audio/ButtonTap"; }),
            1);
    }

    ASSERT_TRUE(Tap(N::PlayButton));
    ASSERT_TRUE(Tap(N::ModeButton(0)));
    ASSERT_TRUE(TapAdLock());
    const Canvas* adCanvas = engine.FindEntity(N::FullScreenAdCanvas)->GetComponent<Canvas>();
    ASSERT_TRUE(adCanvas->Enabled());
    EXPECT_FALSE(engine.FindEntity(N::AdNotice));
    EXPECT_TRUE(PrefStore::GetBool(Levels::LevelLockKey(1, 0), true));  // not before it closes
    Button* close = engine.FindEntity(N::FullScreenAdCloseButton)->GetComponent<Button>();
    ASSERT_TRUE(StepUntil([close] { return close->IsUsable(); }));  // after its countdown
    ASSERT_TRUE(close->Click());
    engine.StepFrame();
    EXPECT_FALSE(adCanvas->Enabled());
    EXPECT_FALSE(PrefStore::GetBool(Levels::LevelLockKey(1, 0), true));

    // The next scene keeps the one client: no second request.
    engine.LoadSceneNow(kLevelScene);
    engine.StepFrames(5);
    EXPECT_EQ(server.RequestCount(), 1);
}

}  // namespace
}  // namespace sd

// The level scene's full-screen ad button: GameManager.ShowPromoAd goes to the live ad client.
#include <gtest/gtest.h>

#include "gameplay/GameManager.h"
#include "support/FeedTestSupport.h"

namespace sd {
namespace {

using test::TestAd;

class GameManagerPromoAdTest : public test::FeedServerTest {};

TEST_F(GameManagerPromoAdTest, ShowsTheFullScreenAdOnceFetchedAndHidesItBefore) {
    // The manager's own lifecycle does not matter here, so it sits outside the live scenes.
    GameManager& manager =
        engine.TemplateScene().CreateEntity("GameManager").AddComponent<GameManager>();
    manager.ShowPromoAd();  // no client: nothing happens
    EXPECT_TRUE(log.Contains("no live ad client", LogLevel::Warning));

    LoopbackResponse held =
        LoopbackResponse::Text(200, test::FeedOf({{AdTypes::FullScreen, 9, "com.promo.f"}}));
    held.holdUntilRelease = true;
    Serve(held);
    test::ClientParts parts;
    engine.SetBuildList(
        {{"Level", [&](Scene& s) { parts = test::BuildClient(s, EncryptedFeedUrl()); }}});
    engine.LoadSceneNow(0);
    engine.StepFrame();
    parts.canvas->SetEnabled(true);
    manager.ShowPromoAd();
    EXPECT_FALSE(parts.canvas->Enabled());  // waiting: hidden

    server.Release();
    ASSERT_TRUE(StepUntil([&] { return parts.client->requestDone; }));
    manager.ShowPromoAd();
    EXPECT_TRUE(parts.canvas->Enabled());
    EXPECT_TRUE(parts.timer->timerIsRunning);
    EXPECT_FALSE(parts.closeButton->interactable);
}

}  // namespace
}  // namespace sd

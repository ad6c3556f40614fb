#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "ads/AdFeedReply.h"
#include "ads/AdObject.h"
#include "ads/NewA.h"
#include "ads/NewAd.h"
#include "ads/NewAdTimer.h"
#include "ads/NewCrypt.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"

namespace sd::test {

// The pass phrase the feed tests encrypt with; no feed uses it.
inline constexpr std::string_view kFeedPassPhrase = "FEED#TEST@0123456789$*&ABCDEF";

// A PNG of one colour; tests tell ads apart by their image sizes.
inline std::vector<std::uint8_t> SolidPng(int width, int height,
                                          Rgba8 colour = {200, 40, 40, 255}) {
    Texture texture(width, height);
    for (Rgba8& pixel : texture.Pixels()) pixel = colour;
    return EncodePng(texture);
}

// One ad of a test feed; its image is width x 4 pixels.
struct TestAd {
    AdTypes type;
    int width;
    std::string bundleId;
};

// Needs the pass phrase set: the bundle ids are encrypted.
inline std::string ItemOf(const TestAd& ad) {
    return AdFeedReply::WriteItem(AdFeedReply::HeadFor(ad.type), SolidPng(ad.width, 4),
                                  NewCrypt::Encrypt(ad.bundleId));
}

inline std::string FeedOf(const std::vector<TestAd>& ads) {
    std::vector<std::string> items;
    for (const TestAd& ad : ads) items.push_back(ItemOf(ad));
    return AdFeedReply::JoinItems(items);
}

// The ad client as a scene sets it up: the client with its full-screen canvas, the full-screen
// view, the countdown label with its timer, and the close button.
struct ClientParts {
    NewAd* client = nullptr;
    Canvas* canvas = nullptr;
    NewA* fullscreenView = nullptr;
    NewAdTimer* timer = nullptr;
    Text* label = nullptr;
    Button* closeButton = nullptr;
};

inline ClientParts BuildClient(Scene& scene, const std::string& fileUrl) {
    ClientParts parts;
    Entity& root = scene.CreateEntity("AdClient");
    parts.client = &root.AddComponent<NewAd>();
    parts.client->fileUrl = fileUrl;
    Entity& canvasEntity = scene.CreateEntity("FullscreenCanvas", &root);
    parts.canvas = &canvasEntity.AddComponent<Canvas>();
    parts.canvas->SetEnabled(false);
    Entity& viewEntity = scene.CreateEntity("FullscreenView", &canvasEntity);
    viewEntity.AddComponent<Image>().SetEnabled(false);
    parts.fullscreenView = &viewEntity.AddComponent<NewA>();
    Entity& closeEntity = scene.CreateEntity("Close", &canvasEntity);
    parts.closeButton = &closeEntity.AddComponent<Button>();
    Entity& labelEntity = scene.CreateEntity("Countdown", &canvasEntity);
    parts.label = &labelEntity.AddComponent<Text>();
    parts.timer = &labelEntity.AddComponent<NewAdTimer>();
    parts.timer->timeText = parts.label;
    parts.timer->adCloseBtn = &closeEntity;
    parts.client->fullscreenCanvas = parts.canvas;
    parts.client->fullscreenNewA = parts.fullscreenView;
    return parts;
}

// An ad view on its own entity with a hidden image, as the scenes place them.
inline NewA& AddView(Scene& scene, AdTypes type, const std::string& name) {
    Entity& entity = scene.CreateEntity(name);
    entity.AddComponent<Image>().SetEnabled(false);
    NewA& view = entity.AddComponent<NewA>();
    view.AdType = type;
    return view;
}

// Ads made without a feed: ad i has a 2 x 2 texture and links to https://promo.example/i.
inline std::vector<AdObjectPtr> MakeAds(int count, AdTypes type = AdTypes::Banner250x350) {
    std::vector<AdObjectPtr> ads;
    for (int i = 0; i < count; ++i) {
        auto ad = std::make_shared<AdObject>();
        ad->texture2d = std::make_shared<Texture>();
        ad->adImage = AdFeedReply::LoadSprite(ad->texture2d);
        ad->AdType = type;
        ad->bundleId = "com.promo.n" + std::to_string(i);
        ad->appUrl = "https://promo.example/" + std::to_string(i);
        ads.push_back(std::move(ad));
    }
    return ads;
}

// An engine, the test pass phrase, and a loopback feed server whose answer the test sets.
class FeedServerTest : public sd::testing::EngineTest {
public:
    FeedServerTest()
        : server([this](const LoopbackRequest&) {
              std::lock_guard lock(mutex);
              return response;
          }) {
        NewCrypt::SetPassPhrase(kFeedPassPhrase);
        Random::Seed(7);
    }
    ~FeedServerTest() override { NewCrypt::ClearPassPhrase(); }

    void Serve(LoopbackResponse answer) {
        std::lock_guard lock(mutex);
        response = std::move(answer);
    }
    void ServeFeed(const std::vector<TestAd>& ads) {
        Serve(LoopbackResponse::Text(200, FeedOf(ads)));
    }
    std::string EncryptedFeedUrl() { return NewCrypt::Encrypt(server.Url("/feed")); }

    // Steps frames (sleeping a little between them, so the server's threads get to answer)
    // until `done` holds or about five seconds have passed.
    bool StepUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 2500; ++frame) {
            if (done()) return true;
            engine.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::mutex mutex;
    LoopbackResponse response = LoopbackResponse::Text(200, "");
    LoopbackHttpServer server;
};

}  // namespace sd::test

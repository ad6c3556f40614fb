#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#include "ads/AdFeedReply.h"
#include "ads/AdObject.h"

namespace sd {

class Canvas;
class NewA;

// The cross-promotion client: one instance for the whole run, which fetches the ad feed once
// when it is created and serves every ad view that registers with it, in any scene.
class NewAd : public Component {
    SD_COMPONENT(NewAd)
public:
    // ---- settings ----
    std::string fileUrl;                 // feed address, encrypted as NewCrypt reads it
    Ref<Canvas> fullscreenCanvas;        // enabled to show the full-screen ad, disabled to hide it
    Ref<NewA> fullscreenNewA;            // the view on that canvas that shows the full-screen ads
    std::vector<AdObjectPtr> AdObjects;  // every ad read, appended in reply order
    AdFeedReadSettings readSettings;     // the store's web host and the limits of one reply

    // ---- state ----
    bool isError = false;       // the feed request failed
    bool adFetched = false;     // at least one ad has been read from the reply
    bool requestDone = false;   // the request failed, or its reply has been read
    bool readingReply = false;  // the reply is being read away from the frame loop
    // Why the request failed or reading stopped early, for tools. The log gets one line of a
    // run without ads, in words of its own (failureText may name the feed's host).
    std::string failureText;

    static inline Ref<NewAd> adsManager;  // the live client
    static inline Ref<NewAd> singleton;   // the live client, for the duplicate test
    static NewAd* Singleton() { return singleton.Get(); }

    void OnCreate() override;

    // Decrypts fileUrl and starts GetRequest with the plain address.
    void RequestAd();
    // Performs the GET without blocking the frame and hands the reply text on.
    Routine GetRequest(std::string uri);
    // Reads a reply body away from the frame loop, frames going on meanwhile, then takes the
    // result in (TakeReadResult). GetRequest awaits it with the body of a successful request.
    Routine ReadReply(std::shared_ptr<const std::vector<std::uint8_t>> body);
    // Reads a reply (leading letters already removed) into AdObjects and hands the full-screen
    // ads to fullscreenNewA when every item was read. Reads in the calling frame; GetRequest
    // reads away from the frame loop and hands the result to TakeReadResult.
    void DecryptAndProceed(std::string_view str);
    // The ads of a read reply into AdObjects, and the hand-off when every item was read.
    void TakeReadResult(AdFeedReadResult result);

private:
    void LogNoAds(const std::string& why);
    bool noAdsLogged_ = false;

public:
    static std::string_view GetBetween(std::string_view content, std::string_view startString,
                                       std::string_view endString) {
        return AdFeedReply::GetBetween(content, startString, endString);
    }
    static std::shared_ptr<Texture> LoadPNG(std::span<const std::uint8_t> bytes) {
        return AdFeedReply::LoadPNG(bytes);
    }
    static std::shared_ptr<Sprite> LoadSprite(std::shared_ptr<Texture> texture2D) {
        return AdFeedReply::LoadSprite(std::move(texture2D));
    }
    std::string LoadUrl(std::string_view bundleid) const {
        return AdFeedReply::LoadUrl(readSettings.storeWebHost, bundleid);
    }
    static AdTypes LoadAdType(std::string_view adtype) { return AdFeedReply::LoadAdType(adtype); }

    // Gives a view its ads once they are there; after a failed request deactivates its entity.
    void RegisterAdObject(NewA& view);
    // Gives a view the ads of its kind and shows them.
    void SycAdObjects(NewA& ad);
    // Shows the full-screen ad with its countdown, or hides the canvas when no ad was read.
    void ShowFullScreen();
};

}  // namespace sd

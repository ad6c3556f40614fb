#include "ads/NewAd.h"

#include "ads/NewA.h"
#include "ads/NewAdTimer.h"
#include "ads/NewCrypt.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpPollSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace sd {

void NewAd::OnCreate() {
    if (!ClaimSingleInstance(*this, singleton, /*keepAlive=*/true)) return;
    adsManager = this;
    RequestAd();
}

void NewAd::RequestAd() {
    adFetched = false;
    HttpPollSystem::EnsureRegistered();
    // A failed decryption yields its message, which is no http address: the request then fails.
    StartRoutine(GetRequest(NewCrypt::Decrypt(fileUrl)));
}

Routine NewAd::GetRequest(std::string uri) {
    std::shared_ptr<HttpRequest> request = HttpClient::Shared().Get(std::move(uri));
    while (!request->IsDone()) co_await NextFrame{};
    requestDone = true;
    if (!request->Succeeded()) {
        isError = true;
        failureText = request->Error();
        co_return;
    }
    isError = false;
    // The body is read in place: bytes above 127 read as '?' (see AdFeedReply::Read). The
    // request, and with it the body, is released when this routine ends, also after a throw.
    const std::vector<std::uint8_t>& body = request->Body();
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    DecryptAndProceed(AdFeedReply::TrimLeadingLetters(text));
}

void NewAd::DecryptAndProceed(std::string_view str) {
    AdFeedReadResult result = AdFeedReply::Read(str, readSettings);
    for (AdObjectPtr& ad : result.ads) {
        AdObjects.push_back(std::move(ad));
        adFetched = true;
    }
    if (!result.complete) {
        failureText = result.error;
        return;
    }
    std::vector<AdObjectPtr> fullScreen;
    for (const AdObjectPtr& ad : AdObjects)
        if (ad->AdType == AdTypes::FullScreen) fullScreen.push_back(ad);
    if (!fullScreen.empty() && fullscreenNewA) fullscreenNewA->SetAdDetails(std::move(fullScreen));
}

void NewAd::RegisterAdObject(NewA& view) {
    // A duplicate found by a view before its deferred destruction answers for the live client.
    NewAd& live = adsManager ? *adsManager : *this;
    if (live.isError) {
        view.GetEntity().SetActive(false);
        return;
    }
    if (!live.adFetched) return;  // not read yet: the view tries again
    live.SycAdObjects(view);
}

void NewAd::SycAdObjects(NewA& ad) {
    if (AdObjects.empty()) return;
    const int kind = static_cast<int>(ad.AdType);
    if (kind < static_cast<int>(AdTypes::FullScreen) ||
        kind > static_cast<int>(AdTypes::Icon200x200))
        return;
    std::vector<AdObjectPtr> selection;
    for (const AdObjectPtr& object : AdObjects)
        if (object->AdType == ad.AdType) selection.push_back(object);
    ad.SetAdDetails(std::move(selection));
}

void NewAd::ShowFullScreen() {
    if (!adFetched) {
        if (fullscreenCanvas) fullscreenCanvas->SetEnabled(false);
        return;
    }
    NewAdTimer* timer = NewAdTimer::Instance.Get();
    if (!timer) {
        // Scene data without a countdown: show the ad; its close button is usable at once.
        Log::Warning(
            "NewAd.ShowFullScreen: no live NewAdTimer; showing the ad without a countdown");
        if (fullscreenCanvas) fullscreenCanvas->SetEnabled(true);
        return;
    }
    timer->SetCloseButtonInteractable(false);
    if (fullscreenCanvas) fullscreenCanvas->SetEnabled(true);
    if (timer->timeText) timer->timeText->GetEntity().SetActive(true);
    timer->timerIsRunning = true;
}

}  // namespace sd

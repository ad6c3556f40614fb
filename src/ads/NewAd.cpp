#include "ads/NewAd.h"

#include <chrono>
#include <future>
#include <system_error>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpPollSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include "ads/NewA.h"
#include "ads/NewAdTimer.h"
#include "ads/NewCrypt.h"

namespace sd {
namespace {

// The worker that reads a reply. Dropped mid-read (the client destroyed), it is joined, so
// that no reader outlives the run; once its result is taken it is detached instead.
struct ReplyReader {
    std::thread thread;
    std::future<AdFeedReadResult> result;
    ReplyReader() = default;
    ReplyReader(const ReplyReader&) = delete;
    ReplyReader& operator=(const ReplyReader&) = delete;
    ~ReplyReader() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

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

namespace {

bool IsWebAddress(const std::string& uri) {
    return uri.rfind("http://", 0) == 0 || uri.rfind("https://", 0) == 0;
}

}  // namespace

void NewAd::LogNoAds(const std::string& why) {
    if (noAdsLogged_) return;  // one line per run: the run has one client
    noAdsLogged_ = true;
    Log::Warning("Ads: none this run: " + why);
}

Routine NewAd::GetRequest(std::string uri) {
    const bool decrypted = IsWebAddress(uri);
    std::shared_ptr<HttpRequest> request = HttpClient::Shared().Get(std::move(uri));
    while (!request->IsDone()) co_await NextFrame{};
    if (!request->Succeeded()) {
        isError = true;
        failureText = request->Error();
        requestDone = true;
        if (!decrypted) {
            LogNoAds("the feed's address could not be decrypted (check the pass phrase)");
        } else if (request->IsHttpError()) {
            LogNoAds("the feed's server answered HTTP " + std::to_string(request->Status()));
        } else if (failureText.find("deadline") != std::string::npos) {
            LogNoAds("the feed's server did not answer in time");
        } else if (failureText.find("larger than") != std::string::npos) {
            LogNoAds("the feed's reply is larger than the client takes");
        } else {
            LogNoAds("no connection to the feed's server");
        }
        co_return;
    }
    isError = false;
    // The request is released here; the body lives on with the reading.
    auto body = std::make_shared<const std::vector<std::uint8_t>>(request->TakeBody());
    request.reset();
    co_await ReadReply(std::move(body));
}

Routine NewAd::ReadReply(std::shared_ptr<const std::vector<std::uint8_t>> body) {
    // The body is read in place: bytes above 127 read as '?' (see AdFeedReply::Read).
    const std::string_view text(reinterpret_cast<const char*>(body->data()), body->size());
    // Fifty ads take about 100 ms (image numbers, PNG decoding, a key derivation per bundle
    // id), far more than a frame: they are read on a worker while frames go on. The worker
    // holds the body and copies only, never this component.
    readingReply = true;
    ReplyReader reader;
    std::promise<AdFeedReadResult> promise;
    reader.result = promise.get_future();
    try {
        reader.thread =
            std::thread([promise = std::move(promise), body, text, settings = readSettings,
                         key = NewCrypt::TakeSnapshot()]() mutable {
                try {
                    promise.set_value(AdFeedReply::Read(
                        AdFeedReply::TrimLeadingLetters(text), settings,
                        [&key](std::string_view bid) { return key->Decrypt(bid); }));
                } catch (...) {
                    promise.set_exception(std::current_exception());
                }
            });
    } catch (const std::system_error&) {
        // No thread to be had: read in this frame rather than not at all.
        readingReply = false;
        requestDone = true;
        DecryptAndProceed(AdFeedReply::TrimLeadingLetters(text));
        co_return;
    }
    while (reader.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        co_await NextFrame{};
    readingReply = false;
    requestDone = true;
    AdFeedReadResult result = reader.result.get();
    // Only its exit is left; joining here would make the frame wait for the scheduler.
    reader.thread.detach();
    TakeReadResult(std::move(result));
}

void NewAd::DecryptAndProceed(std::string_view str) {
    TakeReadResult(AdFeedReply::Read(str, readSettings));
}

void NewAd::TakeReadResult(AdFeedReadResult result) {
    for (const std::string& warning : result.warnings) Log::Warning(warning);
    for (AdObjectPtr& ad : result.ads) {
        AdObjects.push_back(std::move(ad));
        adFetched = true;
    }
    if (!result.complete) {
        failureText = result.error;
        if (!adFetched) LogNoAds("the feed's reply could not be read (" + result.error + ")");
        return;
    }
    if (AdObjects.empty()) LogNoAds("the feed's reply holds no ads");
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

/*
 * Runs one ad request at a time and pays its reward when the ad, or the notice in its place, is
 * over. OnUpdate watches for the ad's end, while the notice ends by a delayed call. Both paths
 * meet in Finish; OnDisable drops the request unpaid.
 */
#include "scenes/PromoAdGate.h"

#include "platform/ui/Canvas.h"

#include "ads/NewAd.h"

namespace sd {

bool PromoAdGate::AdAvailable() {
    const NewAd* client = NewAd::adsManager.Get();
    return client && client->adFetched && client->fullscreenCanvas;
}

bool PromoAdGate::Show(std::function<void()> reward, bool rewardWithoutAd) {
    if (busy) return false;
    busy = true;
    reward_ = std::move(reward);
    if (AdAvailable()) {
        NewAd::adsManager->ShowFullScreen();
        adShowing = true;
        return true;
    }
    // With the reward dropped, Finish only takes the notice down; true still means the request was
    // accepted.
    if (!rewardWithoutAd) reward_ = nullptr;
    if (noticeText) noticeText->text = rewardWithoutAd ? kNoAdMessage : kNoAdAvailableMessage;
    if (noticePanel) noticePanel->SetActive(true);
    CallLater("Finish", NoAdWait, [this] { Finish(); });
    return true;
}

void PromoAdGate::OnUpdate() {
    if (!adShowing) return;
    const NewAd* client = NewAd::adsManager.Get();
    // The close button switches the canvas off; a client that went away ends the ad too.
    if (!client || !client->fullscreenCanvas || !client->fullscreenCanvas->Enabled()) {
        adShowing = false;
        Finish();
    }
}

void PromoAdGate::OnDisable() {
    // A screen that closes takes its pending reward with it.
    CancelCalls("Finish");
    if (noticePanel) noticePanel->SetActive(false);
    busy = false;
    adShowing = false;
    reward_ = nullptr;
}

void PromoAdGate::Finish() {
    if (noticePanel) noticePanel->SetActive(false);
    busy = false;
    // The reward is moved out and busy cleared before the call, so the reward can itself call Show
    // without being refused.
    auto reward = std::move(reward_);
    reward_ = nullptr;
    if (reward) reward();
}

}  // namespace sd

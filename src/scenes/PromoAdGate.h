#pragma once
#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace sd {

// What an ad button does in any scene: it shows the full-screen promotion when the ad client
// has ads and runs the reward once that view is closed; with no ad to show it says so and
// runs the reward after a short wait, so the player is never stuck, unless the reward is one
// the player can earn by playing (a level): then it only says that no ad is available.
class PromoAdGate : public Component {
    SD_COMPONENT(PromoAdGate)
public:
    // ---- settings ----
    float NoAdWait = 1.5f;    // seconds of game time the "no ad" notice shows before the reward
    Ref<Entity> noticePanel;  // shown while the notice is up
    Ref<Text> noticeText;

    static constexpr const char* kNoAdMessage = "No ad to show right now - here it is anyway!";
    static constexpr const char* kNoAdAvailableMessage = "No ad is available right now";

    // ---- state ----
    bool busy = false;       // an ad or the notice is up; further requests are refused
    bool adShowing = false;  // the full-screen promotion is on screen

    // Starts the ad (or the notice); `reward` runs once when it is over (with no ad, only when
    // `rewardWithoutAd`). False when busy.
    bool Show(std::function<void()> reward, bool rewardWithoutAd = true);
    // Whether the ad client can show a full-screen promotion now.
    static bool AdAvailable();

    void OnUpdate() override;
    void OnDisable() override;

private:
    void Finish();
    std::function<void()> reward_;
};

}  // namespace sd

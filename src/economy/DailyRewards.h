#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

#include "economy/Assets.h"

namespace sd {

// The starting reward on the very first start and a random reward popup on every later one;
// a stored time stamp marks the first start and catches a clock set back.
class DailyRewards : public Component {
    SD_COMPONENT(DailyRewards)
public:
    // ---- settings ----
    Ref<Entity> DailyRewardsObject;  // the reward popup, activated when a reward is drawn
    Ref<Entity> RewardObject;  // in the popup: an image (the icon) and, below, the heading label
    Ref<Image> DailyRewardPopupIcon;                   // a second image showing the icon
    std::vector<std::shared_ptr<Sprite>> AssetsIcons;  // by index: 0 diamonds, 1 money, 2 XP
    Ref<Entity> StartingReward;                        // the panel of the first start
    // ---- state ----
    std::int64_t timestamp = 0;  // Unix seconds (UTC), as read at start
    Assets rewardType = Assets::Money;
    int amountOfReward = 0;
    // ---- settings: what is drawn from; repeats weight the draw ----
    std::vector<int> MoneyRewards{250, 500, 750, 1000, 1500, 300, 600, 450, 199};
    std::vector<int> DiamondsRewards{2, 5, 3, 2, 2, 2, 3, 2, 1};
    std::vector<int> XPRewards{100, 120, 150, 300};
    std::vector<Assets> AssetReward{Assets::Diamonds, Assets::Money, Assets::XP};
    // ---- state ----
    std::string rewardHeadign;  // heading of the current reward

    static constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

    void GameStartsFirstTime();
    void GenerateReward();
    void StartingRewardClaim();
    void DailyRewardClaim();

    void OnStart() override;
};

}  // namespace sd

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

// The starting reward on the very first start, then a random reward popup once 24 hours have
// passed since the last claim. The stored time stamp is the first start or the last claim; one
// that lies a day or more ahead means the clock was set back, and is moved back to now.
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
    std::string rewardHeadign;  // heading of the current reward, e.g. "1,500 coins"

    static constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

    void GameStartsFirstTime();
    void GenerateReward();
    void StartingRewardClaim();
    void DailyRewardClaim();

    void OnStart() override;

    // How a person writes an amount of a kind: "300 XP", "1 diamond", "1,500 coins".
    static std::string Heading(Assets kind, int amount);

private:
    void StampNow();
    bool claimed_ = true;  // the drawn reward went to the wallet (none drawn yet)
};

}  // namespace sd

#include "economy/DailyRewards.h"

#include <stdexcept>

#include "platform/app/LocalClock.h"
#include "platform/core/Random.h"
#include "platform/core/Require.h"
#include "platform/ui/Text.h"

#include "economy/AmountText.h"
#include "economy/AssetsManagers.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

// A draw from a settings array; an empty one is a scene mistake, named in the message.
template <class T>
const T& Draw(const std::vector<T>& values, const char* field) {
    if (values.empty())
        throw std::out_of_range(std::string("DailyRewards: ") + field + " is empty");
    // The upper bound is exclusive: nine values give indices 0 to 8. A value listed four times
    // among nine comes up four times in nine.
    return values[static_cast<size_t>(Random::Range(0, static_cast<int>(values.size())))];
}

}  // namespace

std::string DailyRewards::Heading(Assets kind, int amount) {
    const std::string digits = AmountText(amount);
    switch (kind) {
        case Assets::XP:
            return digits + " XP";
        case Assets::Diamonds:
            return digits + (amount == 1 ? " diamond" : " diamonds");
        case Assets::Money:
            return digits + (amount == 1 ? " coin" : " coins");
        default:
            return digits;
    }
}

void DailyRewards::StampNow() {
    PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, LocalClock::NowUnixSeconds());
}

void DailyRewards::OnStart() {
    const std::int64_t now = LocalClock::NowUnixSeconds();
    const std::string_view key = PrefKeysManager::TIME_STAMP_KEY;
    if (!PrefStore::HasKey(key)) {
        GameStartsFirstTime();
        StampNow();
        return;
    }
    timestamp = PrefStore::GetLong(key);
    if (timestamp >= now + kDaySeconds) {
        // A day or more ahead: the clock was set back. Counting from now keeps the reward
        // from waiting for a date that may never come back, and from being claimed twice.
        StampNow();
        return;
    }
    if (now - timestamp >= kDaySeconds) GenerateReward();
}

void DailyRewards::GameStartsFirstTime() {
    Require(StartingReward, "DailyRewards", "StartingReward");
    StartingReward->SetActive(true);
}

void DailyRewards::GenerateReward() {
    rewardType = Draw(AssetReward, "AssetReward");
    size_t icon = 0;
    switch (rewardType) {
        case Assets::Diamonds:
            amountOfReward = Draw(DiamondsRewards, "DiamondsRewards");
            rewardHeadign = Heading(rewardType, amountOfReward);
            icon = 0;
            break;
        case Assets::XP:
            amountOfReward = Draw(XPRewards, "XPRewards");
            rewardHeadign = Heading(rewardType, amountOfReward);
            icon = 2;
            break;
        case Assets::Money:
            amountOfReward = Draw(MoneyRewards, "MoneyRewards");
            rewardHeadign = Heading(rewardType, amountOfReward);
            icon = 1;
            break;
        default:
            break;  // other kinds keep the previous amount and heading
    }
    if (icon >= AssetsIcons.size())
        throw std::out_of_range("DailyRewards: AssetsIcons has no icon " + std::to_string(icon) +
                                " (" + std::to_string(AssetsIcons.size()) + " set)");
    const std::shared_ptr<Sprite>& sprite = AssetsIcons[icon];
    Require(DailyRewardPopupIcon, "DailyRewards", "DailyRewardPopupIcon");
    Require(RewardObject, "DailyRewards", "RewardObject");
    Require(DailyRewardsObject, "DailyRewards", "DailyRewardsObject");
    DailyRewardPopupIcon->sprite = sprite;
    // The popup is still hidden here, so the label is looked for among inactive entities too.
    Text* heading = RewardObject->GetComponentInChildren<Text>(true);
    if (!heading)
        throw std::runtime_error("DailyRewards: RewardObject '" + RewardObject->name +
                                 "' has no text label");
    Image* image = RewardObject->GetComponent<Image>();
    if (!image)
        throw std::runtime_error("DailyRewards: RewardObject '" + RewardObject->name +
                                 "' has no image");
    heading->text = rewardHeadign;
    image->sprite = sprite;
    claimed_ = false;
    DailyRewardsObject->SetActive(true);
}

void DailyRewards::StartingRewardClaim() {
    const PrefStore::Transaction together;
    AssetsManagers::Set(Assets::Money, 1000);
    AssetsManagers::Set(Assets::Diamonds, 10);
    AssetsManagers::Set(Assets::XP, 100);
    StampNow();
}

void DailyRewards::DailyRewardClaim() {
    if (claimed_) return;  // a second press of CLAIM, or no reward drawn
    const PrefStore::Transaction together;
    AssetsManagers::Add(rewardType, amountOfReward);
    StampNow();
    claimed_ = true;
}

}  // namespace sd

/*
 * Runs the daily reward component against a fixed clock and a per-test preference store, and
 * checks what it shows, draws and stores. A start is checked by preparing the stored stamp, adding
 * the component and stepping one frame, since the component compares stamp and clock as it starts.
 * Showing a reward leaves the stamp alone; a claim writes the wallet and moves the stamp to the
 * current time. Where an exact draw matters, the test replays the same random seed or narrows the
 * lists to one kind and one amount.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/ui/Image.h"

#include "economy/AssetsManagers.h"
#include "economy/DailyRewards.h"
#include "economy/EconomyFixture.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;  // Unix seconds of the test clock
constexpr const char* kStampKey = "QZVTS";

// A menu scene with the reward popup (inactive), its icon images and heading, and the
// starting-reward panel (inactive), as the scene data lays them out.
class DailyRewardsTest : public testing::EconomyTest {
protected:
    DailyRewardsTest() {
        // The offset is an hour rather than zero so that a stamp taken in local time would show
        // up, as 1800003600 instead of 1800000000.
        LocalClock::SetFixed(kNow, 3600);
        // Both begin hidden, so finding one active later proves that the component showed it.
        popup.SetActive(false);
        startPanel.SetActive(false);
        rewardImage = &reward.AddComponent<Image>();
        heading = &Label("Heading", &reward);
        popupIcon = &Make("PopupIcon").AddComponent<Image>();
    }

    // Adds the component on a new entity; it acts when it starts, on the next frame.
    DailyRewards& AddRewards() {
        // The fields are filled after the component is added but before any frame runs, because
        // its start already uses them. Tests that change a setting must do so in the same gap.
        auto& r = Make("DailyRewards").AddComponent<DailyRewards>();
        r.DailyRewardsObject = &popup;
        r.RewardObject = &reward;
        r.DailyRewardPopupIcon = popupIcon;
        r.AssetsIcons = icons;
        r.StartingReward = &startPanel;
        return r;
    }

    // Members are initialised in the order they are declared, so popup has to stay above reward,
    // which takes it as its parent.
    Entity& popup = Make("DailyRewardPopup");
    Entity& reward = Make("Reward", &popup);
    Entity& startPanel = Make("StartingReward");
    Image* rewardImage;
    Text* heading;
    Image* popupIcon;
    // The position is the meaning: 0 is shown for diamonds, 1 for money and 2 for XP.
    std::vector<std::shared_ptr<Sprite>> icons{NewSprite(), NewSprite(), NewSprite()};
};

TEST_F(DailyRewardsTest, FirstStartShowsTheStartingPanelAndStoresTheStamp) {
    AddRewards();
    engine.StepFrame();
    EXPECT_TRUE(startPanel.ActiveSelf());
    EXPECT_FALSE(popup.ActiveSelf());
    ASSERT_TRUE(PrefStore::HasKey(kStampKey));
    EXPECT_EQ(PrefStore::GetString(kStampKey), "1800000000");  // UTC, whatever the local offset
}

// The day is inclusive: 86399 s after a claim shows nothing, 86400 s does. Ahead of the clock the
// same bound applies: a stamp 86399 s in the future is kept, one 86400 s ahead is replaced by now.
TEST_F(DailyRewardsTest, LaterStartsShowTheRewardOnlyADayAfterTheLastClaim) {
    struct Case {
        const char* what;
        std::int64_t stampOffset;  // stored stamp minus now, seconds
        bool popup;                // a reward is drawn and shown
        std::int64_t stampAfter;   // stored stamp after start, minus now
    } cases[] = {
        {"minutes after a claim", -600, false, -600},
        {"a second short of a day", -86399, false, -86399},
        {"a day after", -86400, true, -86400},
        {"weeks later", -21 * 86400, true, -21 * 86400},
        {"stamp just under a day ahead", 86399, false, 86399},
        {"clock set back a day: counts from now", 86400, false, 0},
        {"clock set back 100000 s", 100000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefStore::SetLong(kStampKey, kNow + c.stampOffset);
        // An earlier case may have left the popup open, which would pass for a reward in this one.
        popup.SetActive(false);
        Random::Seed(42);
        DailyRewards& r = AddRewards();
        engine.StepFrame();
        EXPECT_FALSE(startPanel.ActiveSelf());
        EXPECT_EQ(popup.ActiveSelf(), c.popup);
        // The field keeps the stamp as it was read, even where the store is corrected: a day
        // ahead, it holds now + 86400 while the store holds now.
        EXPECT_EQ(r.timestamp, kNow + c.stampOffset);
        EXPECT_EQ(PrefStore::GetLong(kStampKey), kNow + c.stampAfter);
        if (c.popup) {  // the shown reward is the seed's first draw
            Random::Seed(42);
            // This second component gets no frame before it is destroyed, so its start cannot take
            // draws from the seed ahead of the explicit call.
            DailyRewards& replay = AddRewards();
            replay.GenerateReward();
            EXPECT_EQ(r.rewardType, replay.rewardType);
            EXPECT_EQ(r.amountOfReward, replay.amountOfReward);
            EXPECT_EQ(heading->text, replay.rewardHeadign);
            engine.DestroyNow(replay.GetEntity());
        }
        // Left alive, this component would still be in the scene during the next case's frame.
        engine.DestroyNow(r.GetEntity());
    }
}

// Visits fall at 0, 6, 12 and so on up to 42 hours. The first finds a stamp two days old and
// claims; the fifth, at 24 hours, is exactly a day later and claims again; the last three come 6
// to 18 hours after that.
TEST_F(DailyRewardsTest, AClaimStampsTheTimeAndTheNextRewardWaitsADay) {
    // A player who returns to the menu after every level: one reward a day, claimed once.
    PrefStore::SetLong(kStampKey, kNow - 2 * 86400);
    std::int64_t clock = kNow;
    int shown = 0;
    for (int visit = 0; visit < 8; ++visit) {
        SCOPED_TRACE(visit);
        LocalClock::SetFixed(clock, 3600);
        popup.SetActive(false);
        DailyRewards& r = AddRewards();
        // One kind with one amount leaves the draw no choice, so the XP total can be stated
        // exactly.
        r.AssetReward = {Assets::XP};
        r.XPRewards = {100};
        engine.StepFrame();
        if (popup.ActiveSelf()) {
            ++shown;
            r.DailyRewardClaim();
            r.DailyRewardClaim();  // pressed twice: claimed once
            EXPECT_EQ(PrefStore::GetLong(kStampKey), clock);
        }
        engine.DestroyNow(r.GetEntity());
        clock += 6 * 3600;  // the next visit, six hours on
    }
    EXPECT_EQ(shown, 2) << "at the first visit and a day after it";
    // Two claims of 100 from four presses: the second press of each pair adds nothing.
    EXPECT_EQ(AssetsManagers::Get(Assets::XP), 200);

    // The starting reward's claim counts as a claim too.
    LocalClock::SetFixed(kNow + 10 * 86400, 3600);
    AddRewards().StartingRewardClaim();
    EXPECT_EQ(PrefStore::GetLong(kStampKey), kNow + 10 * 86400);
}

TEST_F(DailyRewardsTest, HeadingsReadAsAPersonWritesThem) {
    // Assets::Money is worded as "coins", although the enumeration also has a Coins kind.
    struct Case {
        Assets kind;
        int amount;
        const char* heading;
    } cases[] = {
        {Assets::XP, 300, "300 XP"},        {Assets::Diamonds, 2, "2 diamonds"},
        {Assets::Diamonds, 1, "1 diamond"}, {Assets::Money, 1500, "1,500 coins"},
        {Assets::Money, 199, "199 coins"},  {Assets::Money, 1000000, "1,000,000 coins"},
    };
    for (const Case& c : cases) EXPECT_EQ(DailyRewards::Heading(c.kind, c.amount), c.heading);
}

TEST_F(DailyRewardsTest, EachKindHasItsHeadingIconAndAmounts) {
    struct Case {
        Assets kind;
        int icon;
        std::vector<int> amounts;  // the defaults
    } cases[] = {
        {Assets::Money, 1, {199, 250, 300, 450, 500, 600, 750, 1000, 1500}},
        {Assets::Diamonds, 0, {1, 2, 3, 5}},
        {Assets::XP, 2, {100, 120, 150, 300}},
    };
    DailyRewards& r = AddRewards();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        r.AssetReward = {c.kind};
        // Repeated draws show that no amount falls outside the list; they do not show that each
        // amount turns up.
        for (int i = 0; i < 60; ++i) {
            r.GenerateReward();
            ASSERT_EQ(r.rewardType, c.kind);
            ASSERT_TRUE(std::count(c.amounts.begin(), c.amounts.end(), r.amountOfReward))
                << r.amountOfReward;
            ASSERT_EQ(heading->text, DailyRewards::Heading(c.kind, r.amountOfReward));
        }
        EXPECT_EQ(popupIcon->sprite, icons[c.icon]);
        EXPECT_EQ(rewardImage->sprite, icons[c.icon]);
    }
    // Also sets up the next step, which expects this 750 and its heading to be left standing.
    r.AssetReward = {Assets::Money};
    r.MoneyRewards = {750};
    r.GenerateReward();
    EXPECT_EQ(heading->text, "750 coins");
    // A kind without amounts keeps the previous amount and heading and shows icon 0.
    r.AssetReward = {Assets::Coins};
    r.GenerateReward();
    EXPECT_EQ(r.rewardType, Assets::Coins);
    EXPECT_EQ(r.amountOfReward, 750);
    EXPECT_EQ(heading->text, "750 coins");
    EXPECT_EQ(popupIcon->sprite, icons[0]);
}

TEST_F(DailyRewardsTest, ClaimsWriteTheWallet) {
    // Set before the subscription below, so this write is not among the recorded events.
    AssetsManagers::Set(Assets::Money, 5000);
    std::vector<Assets> events;
    const ListenerId id =
        AssetsManagers::OnAssetsAmountChanged.Subscribe([&](Assets a) { events.push_back(a); });
    DailyRewards& r = AddRewards();
    r.StartingRewardClaim();
    EXPECT_EQ(AssetsManagers::Get(Assets::Money), 1000);  // replaced, not added to
    EXPECT_EQ(AssetsManagers::Get(Assets::Diamonds), 10);
    EXPECT_EQ(AssetsManagers::Get(Assets::XP), 100);
    EXPECT_EQ(events, (std::vector<Assets>{Assets::Money, Assets::Diamonds, Assets::XP}));

    r.AssetReward = {Assets::Diamonds};
    r.DiamondsRewards = {5};
    r.GenerateReward();
    r.DailyRewardClaim();
    // A daily claim adds to the balance, 10 + 5, where the starting claim overwrites it.
    EXPECT_EQ(AssetsManagers::Get(Assets::Diamonds), 15);
    // The callback holds a reference to the local events vector, so it must be gone before the
    // test returns.
    AssetsManagers::OnAssetsAmountChanged.Unsubscribe(id);
}

TEST_F(DailyRewardsTest, MissingSettingsAreReportedAndNothingShows) {
    // The reward has to be due, or the start would never get as far as choosing an icon.
    PrefStore::SetLong(kStampKey, kNow - 2 * 86400);
    DailyRewards& r = AddRewards();
    r.AssetsIcons.resize(1);  // no money or XP icon
    r.AssetReward = {Assets::Money};
    engine.StepFrame();
    EXPECT_TRUE(log.Contains("AssetsIcons has no icon 1", LogLevel::Error));
    EXPECT_FALSE(popup.ActiveSelf());
}

}  // namespace
}  // namespace sd

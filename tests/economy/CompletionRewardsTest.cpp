// What a completion pays, and the driver level XP gives.
#include <gtest/gtest.h>

#include "economy/CompletionRewards.h"

namespace sd {
namespace {

TEST(CompletionRewardsTest, StarsPayMoreTheFirstTime) {
    struct Case {
        int stars;
        bool first, record;
        int coins, xp;
    } cases[] = {
        {3, true, true, 300, 80},   // first completion, three stars
        {1, true, true, 100, 60},   // first completion, one star
        {3, false, false, 60, 30},  // a repeat
        {2, false, true, 90, 20},   // a repeat that beats the record
        {0, false, false, 0, 0},    // nothing earned, nothing paid
        {9, false, false, 60, 30},  // stars past three count as three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + (c.first ? " first" : " repeat"));
        const CompletionReward r = CompletionReward::For(c.stars, c.first, c.record);
        EXPECT_EQ(r.coins, c.coins);
        EXPECT_EQ(r.xp, c.xp);
    }
}

TEST(CompletionRewardsTest, DriverLevelsNeedMoreXpEachStep) {
    const int starts[] = {0, 0, 100, 300, 600, 1000};  // by level, from 1
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(DriverLevel::StartsAt(level), starts[level]);
        EXPECT_EQ(DriverLevel::Of(starts[level]), level);
        if (level > 1) {
            EXPECT_EQ(DriverLevel::Of(starts[level] - 1), level - 1);
        }
    }
    EXPECT_EQ(DriverLevel::Of(-50), 1);  // an edited store cannot take the level below 1
    EXPECT_GT(DriverLevel::Of(2000000000), 100);
}

}  // namespace
}  // namespace sd

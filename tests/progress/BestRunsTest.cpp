// Best runs: the rule that picks the better run, the stars, and what a damaged record reads as.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include "progress/BestRuns.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

class BestRunsTest : public ::testing::Test {
protected:
    BestRunsTest() { PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory()); }
    ~BestRunsTest() override { PreferenceStore::SetCurrent(nullptr); }
};

TEST_F(BestRunsTest, StarsForTheFinishTheParAndFewHits) {
    struct Case {
        int collisions, centiseconds, limit, par, stars;
    } cases[] = {
        {0, 2000, 12, 21, 3},  // clean and within par
        {3, 2100, 12, 21, 3},  // a quarter of 12 is 3; par to the hundredth
        {4, 2100, 12, 21, 2},  // one hit too many
        {0, 2101, 12, 21, 2},  // a hundredth over par
        {2, 5000, 8, 21, 2},   // a quarter of 8 is 2
        {2, 5000, 5, 21, 1},   // a quarter of 5 is 1
        {0, 900, 5, 0, 2},     // no par time: no time star
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.collisions) + " " + std::to_string(c.centiseconds));
        EXPECT_EQ(BestRuns::Stars(c.collisions, c.centiseconds, c.limit, c.par), c.stars);
    }
}

TEST_F(BestRunsTest, FewerCollisionsWinThenTheShorterTime) {
    // The order the offers come in, and whether each is kept.
    struct Case {
        int collisions, centiseconds;
        bool kept;
    } cases[] = {
        {2, 3000, true},   // the first completion
        {2, 3100, false},  // slower
        {2, 2900, true},   // faster
        {1, 4000, true},   // slower but cleaner
        {2, 1000, false},  // faster but more hits
        {1, 4000, false},  // a tie keeps the first
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.collisions) + " " + std::to_string(c.centiseconds));
        const RunOffer offer = BestRuns::Offer(1, 7, c.collisions, c.centiseconds, 8, 30,
                                               "log " + std::to_string(c.centiseconds));
        EXPECT_EQ(offer.newRecord, c.kept);
        EXPECT_EQ(offer.firstCompletion, first);
        first = false;
    }
    const auto best = BestRuns::Get(1, 7);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->collisions, 1);
    EXPECT_EQ(best->centiseconds, 4000);
    EXPECT_EQ(best->stars, 3);  // earned by the 29 s run, kept though it is not the best
    EXPECT_EQ(BestRuns::GetLog(1, 7), "log 4000");
    EXPECT_FALSE(BestRuns::Get(0, 7));  // per mode
}

TEST_F(BestRunsTest, LogsKeepEveryByteAndDamagedRecordsReadAsNone) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (const std::string& log : {bytes, std::string("a"), std::string("ab")}) {
        BestRuns::Offer(0, 1, 0, 100 + static_cast<int>(log.size()), 12, 20, log);
        BestRuns::Offer(0, 1, 0, 0, 12, 20, log);  // kept: faster
        EXPECT_EQ(BestRuns::GetLog(0, 1), log);
        PrefStore::SetString(BestRuns::RunKey(0, 1), "0 9999 1");
    }
    Log::SetStderrEnabled(false);
    for (const char* damaged : {"", "x", "1 2", "1 2 7", "-1 2 3", "1 2 3 4"}) {
        SCOPED_TRACE(damaged);
        PrefStore::SetString(BestRuns::RunKey(0, 2), damaged);
        EXPECT_FALSE(BestRuns::Get(0, 2));
    }
    Log::SetStderrEnabled(true);
}

TEST_F(BestRunsTest, ParTimesComeFromTheirAsset) {
    EXPECT_EQ(ParTimes::Parse(R"({"ParSeconds": [18, 17, 0]})", "par"),
              (std::vector<int>{18, 17, 0}));
    EXPECT_THROW(ParTimes::Parse(R"({"ParSeconds": [18, "x"]})", "par"), std::runtime_error);
    EXPECT_THROW(ParTimes::Parse("[]", "par"), std::runtime_error);
    EXPECT_GT(ParTimes::For(0), 0);  // the packaged asset
    EXPECT_EQ(ParTimes::For(500), 0);
}

}  // namespace
}  // namespace sd

/*
 * Checks how a list of frame times in milliseconds becomes a count, a median, a 95th percentile
 * and a worst time, first as numbers from a table of lists and then as the one line of text built
 * from them.
 */
#include <gtest/gtest.h>

#include "platform/core/FrameTimes.h"

namespace sd {
namespace {

TEST(FrameTimes, SummaryOfATable) {
    struct Case {
        std::vector<double> ms;
        FrameSummary expected;
        const char* why;
    };
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    // The p95 expected here is a time from the list, at rank 0.95 * n rounded up: rank 95 of 100,
    // rank 4 of 4, and rank 19 of 20, which leaves the single 200 out.
    const Case cases[] = {
        {{}, {0, 0, 0, 0}, "no frames"},
        {{7}, {1, 7, 7, 7}, "one frame is every figure"},
        {{3, 1, 2}, {3, 2, 3, 3}, "unsorted, odd count: the middle one"},
        {{4, 1, 3, 2}, {4, 2.5, 4, 4}, "even count: between the two middle ones"},
        {hundred, {100, 50.5, 95, 100}, "95 of 100 frames at most the 95th"},
        {{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 200},
         {20, 10, 10, 200},
         "one stall in twenty shows as the worst, not in the p95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const FrameSummary s = SummariseFrames(c.ms);
        EXPECT_EQ(s.frames, c.expected.frames);
        EXPECT_DOUBLE_EQ(s.medianMs, c.expected.medianMs);
        EXPECT_DOUBLE_EQ(s.p95Ms, c.expected.p95Ms);
        EXPECT_DOUBLE_EQ(s.worstMs, c.expected.worstMs);
    }
}

TEST(FrameTimes, TextIsTheReportLine) {
    EXPECT_EQ(FrameSummaryText(SummariseFrames({12.346, 8, 30})),
              "frames=3 median_ms=12.35 p95_ms=30.00 worst_ms=30.00");
}

}  // namespace
}  // namespace sd

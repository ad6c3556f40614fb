#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace sd {
namespace {

// A whole level line is logged at Debug on every build; printed, it buried the useful lines
// of a run under tens of kilobytes.
TEST(LogTest, DebugLinesReachSinksButNotStderr) {
    ASSERT_EQ(std::getenv("SD_LOG_DEBUG"), nullptr);
    const bool was = Log::StderrEnabled();
    Log::SetStderrEnabled(true);
    LogCapture log;
    testing::internal::CaptureStderr();
    Log::Debug("DATA:\nline");
    Log::Info("Done!");
    const std::string printed = testing::internal::GetCapturedStderr();
    Log::SetStderrEnabled(was);
    EXPECT_TRUE(log.Contains("DATA:\nline", LogLevel::Debug));
    EXPECT_EQ(printed, "[info] Done!\n");
}

}  // namespace
}  // namespace sd

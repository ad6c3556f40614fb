#pragma once
#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace sd::testing {

// True where the run promised a display (`make test` under xvfb-run and CI set
// SD_REQUIRE_DISPLAY): there a window test that cannot open one is a fault, not a skip.
inline bool DisplayRequired() {
    const char* value = std::getenv("SD_REQUIRE_DISPLAY");
    return value && *value && std::string_view(value) != "0";
}

}  // namespace sd::testing

// Ends the current test (or fixture set-up) where no window opens: skipped on a machine without
// a display, failed where the run requires one.
#define SD_SKIP_WITHOUT_DISPLAY(why)                                                   \
    do {                                                                               \
        if (::sd::testing::DisplayRequired()) {                                        \
            GTEST_FAIL() << "no display, though SD_REQUIRE_DISPLAY is set: " << (why); \
        }                                                                              \
        GTEST_SKIP() << (why);                                                         \
    } while (false)

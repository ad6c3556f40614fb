/*
 * Follows one cache through making, failing, forgetting, replacing and clearing; the counter
 * behind the made values shows whether the maker ran again.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/RunCache.h"

namespace sd {
namespace {

TEST(RunCacheTest, MakesEachKeyOnceAndTriesAgainAfterAMakerThrows) {
    RunCache<std::string, std::shared_ptr<int>> cache;
    int made = 0;
    auto make = [&] { return std::make_shared<int>(++made); };
    const std::shared_ptr<int> first = cache.Get("a", make);
    EXPECT_EQ(cache.Get("a", make), first);  // the same object, not made again
    EXPECT_EQ(*cache.Get("b", make), 2);
    EXPECT_EQ(made, 2);

    EXPECT_THROW(cache.Get("c", []() -> std::shared_ptr<int> { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(*cache.Get("c", make), 3) << "a failed make is not kept";

    // Just "a" is dropped, so it is made anew as 4 while "b" still gives its old 2.
    cache.ForgetIf([](const std::string& key) { return key == "a"; });
    EXPECT_EQ(*cache.Get("a", make), 4);
    EXPECT_EQ(*cache.Get("b", make), 2);
    cache.Put("b", std::make_shared<int>(9));
    EXPECT_EQ(*cache.Get("b", make), 9);
    cache.Clear();
    // Fifth run of the counting maker: the 9 put in by hand did not raise the count.
    EXPECT_EQ(*cache.Get("b", make), 5);
}

}  // namespace
}  // namespace sd

#pragma once
#include <cstdint>

namespace sd {

// The wallet's asset kinds; stored as a 32-bit integer, so the numbers never change.
enum class Assets : std::int32_t {
    Coins = 0,
    Points = 1,
    Bundles = 2,
    Boxes = 3,
    Diamonds = 4,
    Money = 5,
    XP = 6,
};

}  // namespace sd

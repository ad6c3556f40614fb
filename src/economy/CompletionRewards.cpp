/*
 * Works out level rewards and converts between XP and driver level.
 */
#include "economy/CompletionRewards.h"

#include <algorithm>

namespace sd {

CompletionReward CompletionReward::For(int stars, bool firstCompletion, bool newRecord) {
    stars = std::clamp(stars, 0, 3);
    CompletionReward r;
    // A three-star repeat with a record pays 3 * 20 + 50 = 110.
    r.coins = stars * (firstCompletion ? 100 : 20) + (!firstCompletion && newRecord ? 50 : 0);
    r.xp = stars * 10 + (firstCompletion ? 50 : 0);
    return r;
}

int DriverLevel::StartsAt(int level) {
    const long n = std::max(level, 1) - 1;
    // Level 4 has n = 3, so it starts at 50 * 3 * 4 = 600.
    return static_cast<int>(std::min(50L * n * (n + 1), 2000000000L));
}

int DriverLevel::Of(int xp) {
    int level = 1;
    while (level < 10000 && StartsAt(level + 1) <= xp) ++level;
    return level;
}

}  // namespace sd

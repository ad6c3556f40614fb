#pragma once

namespace sd {

// What a completed level pays, and the driver level that XP gives.
//
// Coins (the wallet's money): 100 per star the first time a level of a mode is completed,
// 20 per star on a repeat, 50 more for a repeat that sets a new record.
// XP: 10 per star, 50 more on a first completion.
// Driver level: 1 from the start; level n+1 needs 100 * n more XP than level n (so 100 XP
// for level 2, 300 for 3, 600 for 4, 1000 for 5).
struct CompletionReward {
    int coins = 0;
    int xp = 0;

    static CompletionReward For(int stars, bool firstCompletion, bool newRecord);
};

class DriverLevel {
public:
    static int Of(int xp);
    // Total XP at which `level` starts.
    static int StartsAt(int level);
};

}  // namespace sd

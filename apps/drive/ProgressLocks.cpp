/*
 * Answers whether stored progress lets a mode, level and car be played, and writes the progress
 * that opens them. Both directions go by the rules and thresholds held in Levels, one reading
 * them, the other storing what they look for.
 */
#include "drive/ProgressLocks.h"

#include <algorithm>

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd::drive {

// Checks the mode, then the level, then the car, and returns the first lock met. A locked mode
// indexes names, so it must be 0 to 2.
std::string LockedReason(const Levels& levels, int mode, int level, int car) {
    const char* names[] = {"NEWBIE", "TALENTED", "SKILLED"};
    if (!levels.IsModeOpen(mode))
        return std::string("mode ") + std::to_string(mode) + " (" + names[mode] +
               ") is locked: complete the previous mode first (or pass --unlock-all)";
    // The level selection opens a mode's first level itself.
    if (level > 0 && !levels.UnlockAll && !Levels::IsLevelStoredUnlocked(level, mode))
        return "level " + std::to_string(level) + " of mode " + std::to_string(mode) +
               " is locked: progress has not reached it (or pass --unlock-all)";
    if (car > 0 && !levels.IsCarUnlocked(car))
        return "car " + std::to_string(car) + " is locked: it unlocks at " +
               std::to_string(levels.CarsLocksLevels[static_cast<size_t>(car)]) +
               " completed levels, progress has " + std::to_string(levels.AllLevels()) +
               " (or pass --unlock-all)";
    return "";
}

void UnlockForPlay(const Levels& levels, int mode, int level, int car) {
    for (int m = 0; m < mode; ++m) PrefStore::SetBool(PrefKeysManager::ModeCompletedKey(m), true);
    // Under this rule earlier modes also need their LevelReachedTo level open: for mode 2 that
    // flag is cleared in modes 0 and 1.
    if (levels.UnlockModesCondition() == UnlockModesConditions::LEVEL_REACHED_TO)
        for (int m = 0; m < mode; ++m)
            PrefStore::SetBool(Levels::LevelLockKey(levels.LevelReachedTo, m), false);
    PrefStore::SetBool(Levels::LevelLockKey(level, mode), false);
    const int c = std::max(car, 0);
    // Written only while the car is locked, so a sufficient count is not lowered.
    if (!levels.IsCarUnlocked(c))
        PrefStore::SetInt(PrefKeysManager::ALL_LEVELS_KEY,
                          levels.CarsLocksLevels[static_cast<size_t>(c)]);
}

}  // namespace sd::drive

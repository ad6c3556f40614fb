/*
 * Checks in the preference store whether a mode, level and car are open, and can write the values
 * that open them. The check goes from mode to level to car and returns the first refusal. The
 * unlocking side writes the same mode and level keys that the check reads, so the two must change
 * together.
 */
#include "drive/ProgressLocks.h"

#include <algorithm>

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd::drive {

namespace {

// The stored flag means locked, hence the negation; a level with no stored flag counts as locked.
bool LevelStoredUnlocked(int level, int mode) {
    return !PrefStore::GetBool(Levels::LevelLockKey(level, mode), true);
}

bool ModeOpen(const Levels& levels, int mode) {
    if (mode == 0) return true;
    switch (levels.UnlockModesCondition()) {
        case UnlockModesConditions::FIRST_LEVEL_UNLOCKED:
            return true;
        case UnlockModesConditions::LEVEL_REACHED_TO:
            // For mode 2 this reads the flag of level LevelReachedTo in mode 1.
            return LevelStoredUnlocked(levels.LevelReachedTo, mode - 1);
        case UnlockModesConditions::LOCKED_COMPLETE_PREVIOUS:
            break;
    }
    return PrefStore::GetBool(PrefKeysManager::ModeCompletedKey(mode - 1), false);
}

}  // namespace

std::string LockedReason(const Levels& levels, int mode, int level, int car) {
    // Indexed by mode, so mode must be 0 to 2.
    const char* names[] = {"NEWBIE", "TALENTED", "SKILLED"};
    if (!ModeOpen(levels, mode))
        return std::string("mode ") + std::to_string(mode) + " (" + names[mode] +
               ") is locked: complete the previous mode first (or pass --unlock-all)";
    // The level selection opens a mode's first level itself.
    if (level > 0 && !levels.UnlockAll && !LevelStoredUnlocked(level, mode))
        return "level " + std::to_string(level) + " of mode " + std::to_string(mode) +
               " is locked: progress has not reached it (or pass --unlock-all)";
    // Car 0 is not checked, and a car beyond the end of the table counts as open. A car that needs
    // 10 levels is locked at 9 and open at 10.
    if (car > 0) {
        const int all = levels.AllLevels();
        const size_t c = static_cast<size_t>(car);
        if (c < levels.CarsLocksLevels.size() && levels.CarsLocksLevels[c] > all)
            return "car " + std::to_string(car) + " is locked: it unlocks at " +
                   std::to_string(levels.CarsLocksLevels[c]) + " completed levels, progress has " +
                   std::to_string(all) + " (or pass --unlock-all)";
    }
    return "";
}

void UnlockForPlay(const Levels& levels, int mode, int level, int car) {
    // For mode 2 this marks modes 0 and 1 completed.
    for (int m = 0; m < mode; ++m) PrefStore::SetBool(PrefKeysManager::ModeCompletedKey(m), true);
    if (levels.UnlockModesCondition() == UnlockModesConditions::LEVEL_REACHED_TO)
        for (int m = 0; m < mode; ++m)
            PrefStore::SetBool(Levels::LevelLockKey(levels.LevelReachedTo, m), false);
    PrefStore::SetBool(Levels::LevelLockKey(level, mode), false);
    const size_t c = static_cast<size_t>(std::max(car, 0));
    // Written only when the car needs more than the present count, so existing progress is not
    // lowered.
    if (c < levels.CarsLocksLevels.size() && levels.CarsLocksLevels[c] > levels.AllLevels())
        PrefStore::SetInt(PrefKeysManager::ALL_LEVELS_KEY, levels.CarsLocksLevels[c]);
}

}  // namespace sd::drive

#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"

namespace sd {

// How the modes of the mode selection unlock; the numbers are the game's own.
enum class UnlockModesConditions {
    LEVEL_REACHED_TO = 0,
    FIRST_LEVEL_UNLOCKED = 1,
    LOCKED_COMPLETE_PREVIOUS = 2,
};

// A Levels file that cannot be used; the message names the file and the line and column
// (malformed JSON) or the field (a wrong value or an unknown name).
class LevelsDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The templates and sprites a Levels file names by id. Stands in for the asset database
// until it exists: whoever loads the file fills it from an explicit list.
struct LevelsAssetNames {
    std::map<std::string, TemplateRef, std::less<>> templates;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    // Pictures the game can do without whose file is missing or damaged, with what is wrong:
    // an asset naming one shows none there (a warning says which), rather than failing.
    std::map<std::string, std::string, std::less<>> missingSprites;
};

// Level and mode progress: the data asset with the progress settings (levels per mode,
// unlock rules, level button look, car templates and their unlock counts) and the
// operations that read and advance progress in the preference store.
class Levels {
public:
    // ---- settings (the asset's values override these defaults) ----
    bool UnlockAll = false;              // level selection shows every level unlocked
    int TotalLevels = 0;                 // cap of the completed-level count "allLevels"
    int LevelsPerMode = 50;              // levels in each mode
    int ScenesDifference = 3;            // scene number of the first level of mode 0
    bool ModesUnlockConditions = false;  // false: a mode opens when the previous is completed
    int LevelReachedTo = -1;             // level index of the level-reached rule; negative: unused
    bool LeaveFirstLevelUnlocked = false;  // with ModesUnlockConditions: every mode open at once
    TemplateRef levelButton;               // one button of the level selection; may be none
    Color LockedColor = Color::White();    // tint of a locked level button
    Color UnlockedColor = Color::White();  // tint of an unlocked level button
    std::vector<std::shared_ptr<Sprite>> Thumnails;  // level pictures; nothing reads them
    std::vector<TemplateRef> CarsTemplates;          // selectable cars, in display order
    std::vector<int> CarsLocksLevels;                // per car: "allLevels" at which it unlocks
    std::vector<bool> CarLocks;                      // per car: locked; cleared in memory only

    // ---- loading ----
    // Data assets are small; a larger file is a mistake.
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;  // bytes
    // The packaged asset's resource name (assets/data/levels.json).
    static constexpr const char* kResourceName = "data/levels";

    // Reads the asset from JSON text: an object whose fields are named as the settings above;
    // absent or null fields keep their defaults, colours are [r, g, b] or [r, g, b, a], templates
    // and sprites are ids looked up in `names`. `fileName` is only used in messages. Throws
    // LevelsDataError for malformed JSON (with line and column), a field of the wrong type,
    // an unknown field (a misspelt one would be ignored without a word) or an unknown id.
    static Levels Parse(std::string_view json, const std::string& fileName,
                        const LevelsAssetNames& names);
    // Reads and parses a file; also throws LevelsDataError when it is missing or too large.
    static Levels Load(const std::filesystem::path& path, const LevelsAssetNames& names);
    // The packaged asset, through the packaged resources; a missing resource is a
    // LevelsDataError too.
    static Levels LoadPackaged(const LevelsAssetNames& names,
                               const std::string& resourceName = kResourceName);

    // ---- progress, read from the preference store ----
    int CurrentLevel() const;     // "currentLevel", default 0
    int CurrentMode() const;      // "mode", default 0
    int AllLevels() const;        // "allLevels", default 0
    int LevelStartsFrom() const;  // "levelStartsFrom", default 0
    bool ModeCompleted() const { return CurrentLevel() >= LevelsPerMode; }
    bool IsModeNewbieCompleted() const;    // "mode0"
    bool IsModeTelentedComeplted() const;  // "mode1"
    bool IsModeSkilledComeplted() const;   // "mode2"
    // The lock-flag key of the current level in the current mode: "lvl{level}_{mode}".
    std::string NextLevelKey() const;
    UnlockModesConditions UnlockModesCondition() const;

    // Lock-flag key of one level of one mode; absent means locked, "false" unlocked.
    static std::string LevelLockKey(int level, int mode);

    // ---- the lock rules, one place for the menus and the tools ----
    // The level's lock flag is stored as unlocked (level selection opens a mode's first level
    // itself; UnlockAll is not read here).
    static bool IsLevelStoredUnlocked(int level, int mode);
    // Whether mode selection lets the player into `mode` (0 always), by UnlockModesCondition.
    bool IsModeOpen(int mode) const;
    // Whether car `car` is unlocked by the completed-level count (an index past the table: yes).
    bool IsCarUnlocked(int car) const;

    // ---- operations ----
    void SetCurrentLevel(int level) const;
    // Stores the lock flag of NextLevelKey as unlocked.
    void UnlockNextLevel() const;
    // Advances progress after a completed (or skipped) level.
    void LevelUp() const;
    // Loads the active scene again, by its number, in single mode.
    void LoadNextLevel() const;

    // ---- the car-unlocked notice ----
    // Progress knows nothing of the play of a level; the gameplay library installs here what
    // LevelUp calls when a completion reaches a car's unlock count (it shows the live game
    // manager's notice). Without one, LevelUp logs a warning.
    using CarUnlockedNotifier = std::function<void()>;
    static void SetCarUnlockedNotifier(CarUnlockedNotifier notifier);
    static bool HasCarUnlockedNotifier();
};

using LevelsRef = std::shared_ptr<Levels>;

}  // namespace sd

#pragma once
#include <string>
#include <string_view>

namespace sd {

// The named preference keys of the game. The strings are what existing stores hold: never
// change one.
class PrefKeysManager {
public:
    // Wallet assets, ints.
    static constexpr std::string_view ASSET_XP_KEY = "VCAKLJCW8S";
    static constexpr std::string_view ASSET_MONEY_KEY = "CANKLSN8";
    static constexpr std::string_view ASSET_DIAMONDS_KEY = "CAMSCBNI9";
    static constexpr std::string_view ASSET_COINS_KEY = "ASCNKASC83";
    static constexpr std::string_view ASSET_BUNDLES_KEY = "CXCZFDF35S";
    static constexpr std::string_view ASSET_BOXES_KEY = "ASCAKN292";
    static constexpr std::string_view ASSET_POINTS_KEY = "MNLAN8ASD2W";

    // Daily reward time stamp, long (Unix seconds); read only after HasKey.
    static constexpr std::string_view TIME_STAMP_KEY = "QZVTS";

    // Registration: name (string, "NA" when absent; present means registered), id (string),
    // avatar (int).
    static constexpr std::string_view CURRENT_USER_NAME_KEY = "QZVCCUSER";
    static constexpr std::string_view CURRENT_USER_ID_KEY = "QZVCCUID";
    static constexpr std::string_view CURRENT_USER_AVATAR_KEY = "sdagw3gaz";

    // Audio settings: sounds and music (bools, default true), volume (float, default 1).
    static constexpr std::string_view ST_SOUNDS_KEY = "QZVSTSND";
    static constexpr std::string_view ST_MUSIC_KEY = "QZVSTMCSK";
    static constexpr std::string_view ST_VOLUME_KEY = "QZVSTVLMK";

    // Progress (ints): level index within the mode, completions over all modes (capped), the
    // current mode (0 NEWBIE, 1 TALENTED, 2 SKILLED) and the mode's first scene number.
    static constexpr std::string_view CURRENT_LEVEL_KEY = "currentLevel";
    static constexpr std::string_view ALL_LEVELS_KEY = "allLevels";
    static constexpr std::string_view MODE_KEY = "mode";
    static constexpr std::string_view LEVEL_STARTS_FROM_KEY = "levelStartsFrom";

    // Selections (ints): the car template index and the steering control (0 to 2).
    static constexpr std::string_view CURRENT_CAR_KEY = "currentCar";
    static constexpr std::string_view CURRENT_CONTROLLER_KEY = "currentcontroller";

    // The stored state of a toggle button whose scene sets no other key (bool).
    static constexpr std::string_view MUSIC_TOGGLE_KEY = "btnmusictoggle";

    // Completion flag of a mode (bool): "mode0", "mode1", "mode2".
    static std::string ModeCompletedKey(int mode) { return "mode" + std::to_string(mode); }
    // Lock flag of one level of one mode (bool; absent means locked): "lvl{level}_{mode}".
    static std::string LevelLockKey(int level, int mode) {
        return "lvl" + std::to_string(level) + "_" + std::to_string(mode);
    }
};

}  // namespace sd

#pragma once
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
};

}  // namespace sd

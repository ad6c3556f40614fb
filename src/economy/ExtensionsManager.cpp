/*
 * Translates a wallet kind into the preference key that holds its balance, with one case per
 * enumerator.
 */
#include "economy/ExtensionsManager.h"

#include "progress/PrefKeysManager.h"

namespace sd {

std::string ExtensionsManager::GetAssetKey(Assets asset) {
    // With no default label, a compiler's switch warnings can point out an enumerator added
    // without a key.
    switch (asset) {
        case Assets::Coins:
            return std::string(PrefKeysManager::ASSET_COINS_KEY);
        case Assets::Points:
            return std::string(PrefKeysManager::ASSET_POINTS_KEY);
        case Assets::Bundles:
            return std::string(PrefKeysManager::ASSET_BUNDLES_KEY);
        case Assets::Boxes:
            return std::string(PrefKeysManager::ASSET_BOXES_KEY);
        case Assets::Diamonds:
            return std::string(PrefKeysManager::ASSET_DIAMONDS_KEY);
        case Assets::Money:
            return std::string(PrefKeysManager::ASSET_MONEY_KEY);
        case Assets::XP:
            return std::string(PrefKeysManager::ASSET_XP_KEY);
    }
    return {};
}

}  // namespace sd

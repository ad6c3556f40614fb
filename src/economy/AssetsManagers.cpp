/*
 * Reads and writes wallet balances in the preference store, under the key that ExtensionsManager
 * gives for the kind. Both writers store first and raise the event second, so a handler that calls
 * Get sees the new balance.
 */
#include "economy/AssetsManagers.h"

#include "economy/ExtensionsManager.h"
#include "progress/PrefStore.h"

namespace sd {

int AssetsManagers::Get(Assets asset) {
    return PrefStore::GetInt(ExtensionsManager::GetAssetKey(asset));
}

int AssetsManagers::Get(Assets asset, int defaultValue) {
    return PrefStore::GetInt(ExtensionsManager::GetAssetKey(asset), defaultValue);
}

void AssetsManagers::Add(Assets asset, int value) {
    PrefStore::SetIntAdd(ExtensionsManager::GetAssetKey(asset), value);
    if (OnAssetsAmountChanged.SubscriberCount() > 0) OnAssetsAmountChanged.Raise(asset);
}

void AssetsManagers::Set(Assets asset, int value) {
    PrefStore::SetInt(ExtensionsManager::GetAssetKey(asset), value);
    if (OnAssetsAmountChanged.SubscriberCount() > 0) OnAssetsAmountChanged.Raise(asset);
}

}  // namespace sd

#pragma once
#include "platform/core/Event.h"

#include "economy/Assets.h"

namespace sd {

// The soft-currency wallet: one int balance per asset kind in the preference store, no cache.
class AssetsManagers {
public:
    // Raised after a balance was written, with the kind written; one per program. Subscribers
    // run inside Add and Set and read the new value.
    static inline StaticEvent<Assets> OnAssetsAmountChanged;

    // The stored balance; 0 (or defaultValue) when the key is absent.
    static int Get(Assets asset);
    static int Get(Assets asset, int defaultValue);
    // Adds value (may be negative) with 32-bit wrap-around, no floor at zero.
    static void Add(Assets asset, int value);
    // Replaces the balance; the event is raised even when the value did not change.
    static void Set(Assets asset, int value);
};

}  // namespace sd

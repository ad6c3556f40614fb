#pragma once
#include <string>

#include "economy/Assets.h"

namespace sd {

// Maps a wallet asset kind to its preference key.
class ExtensionsManager {
public:
    // The key from the key table; the empty string for a value outside the enumeration.
    static std::string GetAssetKey(Assets asset);
};

}  // namespace sd

#include "content/LevelThumbnails.h"

#include <cstdio>

#include "platform/resources/PackagedImages.h"
#include "platform/resources/Resources.h"

namespace sd {
namespace {
constexpr int kMaxLevels = 100;  // pictures looked for: 00 to 99
}  // namespace

void AddLevelThumbnails(LevelsAssetNames& names) {
    for (int level = 0; level < kMaxLevels; ++level) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", level);
        const std::string resource = std::string("levels/thumbs/") + number;
        const std::string id = std::string("Thumbs/") + number;
        // Level pictures are optional: a level whose picture is missing or damaged shows its
        // number on a plain tile.
        if (!Resources::Exists(resource)) {
            names.missingSprites[id] = "levels/thumbs/" + std::string(number) + ".png is missing";
            continue;
        }
        try {
            names.sprites[id] = LoadPackagedSprite(resource);
        } catch (const std::exception& e) {
            names.missingSprites[id] = e.what();
        }
    }
}

}  // namespace sd

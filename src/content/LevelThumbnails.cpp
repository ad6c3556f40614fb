/*
 * Looks up each numbered level picture and registers those that exist as sprites.
 */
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
        // Two digits at least: level 7 reads "levels/thumbs/07" and becomes "Thumbs/07".
        std::snprintf(number, sizeof number, "%02d", level);
        const std::string resource = std::string("levels/thumbs/") + number;
        // Skips rather than stops, so a gap in the numbers does not hide later pictures.
        if (!Resources::Exists(resource)) continue;
        names.sprites[std::string("Thumbs/") + number] = LoadPackagedSprite(resource);
    }
}

}  // namespace sd

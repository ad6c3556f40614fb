#pragma once
#include "progress/Levels.h"

namespace sd {

// Adds the player and traffic car templates under their names, so that the Levels asset's
// "CarsTemplates" resolve, and the level pictures for its "Thumnails" (LevelThumbnails.h).
// Names already present are replaced.
void AddContentTemplates(LevelsAssetNames& names);

}  // namespace sd

#pragma once
#include "progress/Levels.h"

namespace sd {

// Adds the level pictures drawn by levelgen (assets/levels/thumbs/NN.png) as the sprites
// "Thumbs/NN", so that the Levels asset's "Thumnails" resolve. A missing picture is left out;
// the asset then names an unknown sprite and says which.
void AddLevelThumbnails(LevelsAssetNames& names);

}  // namespace sd

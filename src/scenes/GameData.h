#pragma once
#include "platform/core/Template.h"

#include "progress/Levels.h"

namespace sd {

// The data assets every scene shares, loaded once per run of the game (one engine): the
// car locks that car selection clears in memory hold until the game ends, as they would on
// the phone.
class GameData {
public:
    // The packaged Levels asset, its templates resolved; loaded on first use. Throws when the
    // file cannot be read (the scene then shows the error screen), and tries again next time.
    static LevelsRef Levels();
    // Replaces the asset of the current run (tests set their own).
    static void SetLevels(LevelsRef levels);

    // The ids the packaged asset names: "UI/LevelButton", the car and traffic
    // templates and the level pictures.
    static LevelsAssetNames AssetNames();
};

// One button of the level selection grid: a square face with the level number, an optional
// thumbnail, a selection ring, the child "Lock" (with a button) and under it "AdButton".
TemplateRef MakeLevelButtonTemplate();

}  // namespace sd

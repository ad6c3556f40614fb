#include "drive/AutopilotMenuRoad.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"

namespace sd::drive {

void EnterLevelThroughMenu(Engine& engine, const std::function<bool()>& stepFrame, int mode,
                           int level, int car) {
    // The menu's screens store these choices; until its buttons exist the road stores them.
    engine.LoadSceneNow(kMenuScene);
    stepFrame();
    PrefStore::SetInt(PrefKeysManager::MODE_KEY, mode);
    PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, level);
    if (car >= 0) PrefStore::SetInt(PrefKeysManager::CURRENT_CAR_KEY, car);
    engine.LoadScene(kLevelScene);
}

}  // namespace sd::drive

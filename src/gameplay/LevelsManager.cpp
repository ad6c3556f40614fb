/*
 * Loads scene Level1 plus the stored level beside the running one; with nothing stored, Level1
 * itself.
 */
#include "gameplay/LevelsManager.h"

#include "platform/core/Engine.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {

void LevelsManager::OnEnable() {
    const int level = PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
    Engine::Current().LoadScene(Level1 + level, LoadMode::Additive);
}

}  // namespace sd

/*
 * Waits frame by frame for the level build, then hands the generator its spawn points and
 * activates it.
 */
#include "gameplay/LevelTraffic.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sd {

void LevelTraffic::OnStart() { StartRoutine(WaitForLevel()); }

Routine LevelTraffic::WaitForLevel() {
    while (spawn && !spawn->levelBuilt && spawn->buildError.empty()) co_await NextFrame{};
    // The wait also ends on a build error or a lost spawn; neither starts traffic.
    if (!spawn || !spawn->levelBuilt || !generator) co_return;
    Engine& engine = Engine::Current();
    Entity* slow = engine.FindEntity(kSlowSpawnName);
    Entity* fast = engine.FindEntity(kFastSpawnName);
    if (!slow && !fast) co_return;  // a level without a traffic lane
    // A missing lane leaves a null entry, so the fast lane stays at index 1.
    generator->SpawnPoints = {Ref<Entity>(slow), Ref<Entity>(fast)};
    generator->GetEntity().SetActive(true);
    started = true;
    Log::Info("traffic: spawning every " + std::to_string(generator->MinTime) + " to " +
              std::to_string(generator->MaxTime) + " s");
}

}  // namespace sd

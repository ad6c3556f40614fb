#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include "gameplay/PlayerSpawn.h"
#include "gameplay/TrafficGenerator.h"

namespace sd {

// Starts the level scene's traffic once the level is built: the level marks its lanes with
// the entities "TrafficSpawnSlow" and "TrafficSpawnFast", which become the generator's spawn
// points 0 and 1. A level without either has no traffic.
class LevelTraffic : public Component {
    SD_COMPONENT(LevelTraffic)
public:
    // ---- settings ----
    Ref<PlayerSpawn> spawn;           // whose build is waited for
    Ref<TrafficGenerator> generator;  // on an inactive entity; activated with the spawn points

    static constexpr const char* kSlowSpawnName = "TrafficSpawnSlow";
    static constexpr const char* kFastSpawnName = "TrafficSpawnFast";

    // ---- state ----
    bool started = false;  // the generator was given spawn points and switched on

    void OnStart() override;

private:
    Routine WaitForLevel();
};

}  // namespace sd

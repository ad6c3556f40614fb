#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"

namespace sd {

// Spawns traffic cars one at a time at random intervals: slow ones at the first spawn point,
// fast ones at the second.
class TrafficGenerator : public Component {
    SD_COMPONENT(TrafficGenerator)
public:
    // ---- settings ----
    std::vector<TemplateRef> TrafficCars;  // templates, each with a TrafficCar
    std::vector<Ref<Entity>> SpawnPoints;  // entry 0: slow cars, entry 1: fast cars
    float MinTime = 2;                     // seconds: shortest wait between two spawns
    float MaxTime = 5;                     // seconds: longest wait between two spawns
    float SlowSpeed = 0;  // metres per second given to slow cars; 0: the template's own
    float FastSpeed = 0;  // metres per second given to fast cars; 0: the template's own

    // ---- state ----
    int spawned = 0;       // cars spawned so far
    bool stopped = false;  // stopped by a setting it cannot work with

    static constexpr float kSlowExtraWait = 3;  // seconds more after a slow car

    void OnStart() override;

private:
    Routine Generate();
    // Logs what is wrong with the settings once and stops; the level goes on without traffic.
    void Stop(const std::string& why);
};

}  // namespace sd

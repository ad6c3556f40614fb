/*
 * Keeps traffic coming for as long as its settings can be used. OnStart launches Generate, which
 * in each round draws a template, picks the spawn point by the car's type, places the car and
 * waits a random time. A setting it cannot use ends the routine through Stop.
 */
#include "gameplay/TrafficGenerator.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include "gameplay/TrafficCar.h"

namespace sd {

void TrafficGenerator::OnStart() { StartRoutine(Generate()); }

void TrafficGenerator::Stop(const std::string& why) {
    stopped = true;
    Log::Error("TrafficGenerator on '" + GetEntity().name + "': " + why + "; no more traffic");
}

Routine TrafficGenerator::Generate() {
    while (true) {
        if (TrafficCars.empty()) {
            Stop("TrafficCars is empty");
            co_return;
        }
        const int index = Random::Range(0, static_cast<int>(TrafficCars.size()));
        const TemplateRef& car = TrafficCars[index];
        const TrafficCar* traffic = car ? car->Root().GetComponent<TrafficCar>() : nullptr;
        if (!traffic) {
            Stop("TrafficCars entry " + std::to_string(index) + " has no TrafficCar");
            co_return;
        }
        const bool fast = traffic->Type == DriveType::Fast;
        const size_t point = fast ? 1 : 0;
        // Just the drawn car's point is checked, so a missing entry 1 shows up when a Fast car is
        // first drawn.
        if (point >= SpawnPoints.size() || !SpawnPoints[point]) {
            Stop(std::string("SpawnPoints has no entry ") +
                 (fast ? "1 for a Fast" : "0 for a Slow") + " car (it has " +
                 std::to_string(SpawnPoints.size()) + ")");
            co_return;
        }
        Entity& spawnedCar = Engine::Current().Spawn(
            *car, SpawnPoints[point]->GetTransform().Position(), Quaternion::Identity());
        const float speed = fast ? FastSpeed : SlowSpeed;
        if (speed > 0) spawnedCar.GetComponent<TrafficCar>()->speed = speed;
        ++spawned;
        const float t = Random::Range(MinTime, MaxTime);
        // With the default times the next car follows a fast one after 2 to 5 seconds and a slow
        // one after 5 to 8.
        co_await Wait(fast ? t : t + kSlowExtraWait);
    }
}

}  // namespace sd

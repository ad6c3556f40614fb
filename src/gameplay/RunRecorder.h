#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/physics/CollisionInfo.h"

#include "gameplay/InputLog.h"

namespace sd {

class Engine;

// One counted collision of a run.
struct RunHit {
    int number = 0;      // from 1
    double seconds = 0;  // game seconds from the level scene's start
    uint32_t step = 0;   // the car's physics step it came in
    float speedKmh = 0;  // the car's speed going into it
    std::string kind;    // what was hit: "concrete barrier", "traffic car", ...
    Vector3 position;    // where the car was
};

// Records the input log of the level scene's run, or plays one back: set up first thing when
// the scene is built, it seeds the shared random generator for the run (the log's seed in a
// replay) and, at every physics step of the player's car, records the input that acts or writes
// the logged one. One lives in each level scene.
class RunRecorder : public Component {
    SD_COMPONENT(RunRecorder)
public:
    // ---- state ----
    InputLog log;                // this run's inputs so far, or the replay's
    bool replaying = false;      // the car is driven by `log`, not by the player or the autopilot
    double startTime = 0;        // game seconds when the level scene was built
    uint32_t step = 0;           // physics steps of the player's car so far
    float speedKmh = 0;          // the car's speed before the latest step (a hit's speed)
    std::string mismatch;        // why the replay asked for was not played; empty when it is
    std::vector<RunHit> hits;    // every counted collision, in order
    std::vector<Vector3> route;  // the car's position every kRouteSteps physics steps
    uint32_t watchFrom = 0;      // replay: steps run without drawing before the watching starts

    static constexpr uint32_t kRouteSteps = 15;  // physics steps (a quarter second)

    // Creates the recorder of a level scene being built for `mode`, `level` and `car`. Call it
    // before anything in the scene draws a random number.
    static RunRecorder& Begin(Scene& scene, int mode, int level, int car);
    // The next level scene of `engine` replays `log` (once); null records as usual.
    // `watchFrom`: the physics step from which the replay is watched; the window runs the steps
    // before it without drawing them.
    static void SetNextReplay(Engine& engine, std::shared_ptr<const InputLog> log,
                              uint32_t watchFrom = 0);
    // The live recorder, or null.
    static RunRecorder* FindLive();
    // SHA-256 of the packaged level line `level`; empty when there is no such line.
    static std::string HashOfLevel(int level);

    void AddHit(const CollisionInfo& hit, int number);

    void OnStart() override;   // in a replay, the player's controls stay off
    void OnUpdate() override;  // a replay watched from later runs the frames before unseen
};

}  // namespace sd

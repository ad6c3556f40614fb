/*
 * Ties one run of the level scene to an input log, either filling the log or feeding it back to
 * the car. SetNextReplay leaves a log with the engine; Begin takes it out while the scene is
 * built, seeds the shared generator and installs the input hook, which then does the work of each
 * physics step. The step counter is the common clock: it picks the log entry, spaces the route
 * points, stamps the hits and tells OnUpdate how far a replay still is from its watched part.
 */
#include "gameplay/RunRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/FramePace.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "gameplay/GameManager.h"
#include "gameplay/ObstacleName.h"
#include "xcry/XCryData.h"
#include "xcry/XCryReturns.h"

namespace sd {
namespace {

// Waits with the engine from SetNextReplay until the next Begin takes the log out.
struct NextReplay {
    std::shared_ptr<const InputLog> log;
    uint32_t watchFrom = 0;
};

}  // namespace

void RunRecorder::SetNextReplay(Engine& engine, std::shared_ptr<const InputLog> log,
                                uint32_t watchFrom) {
    EngineLocal<NextReplay>(engine).log = std::move(log);
    EngineLocal<NextReplay>(engine).watchFrom = watchFrom;
}

RunRecorder* RunRecorder::FindLive() {
    return Engine::HasCurrent() ? Engine::Current().FindFirst<RunRecorder>() : nullptr;
}

std::string RunRecorder::HashOfLevel(int level) {
    try {
        return LevelLineHash(XCryReturns::Data()->mainData.GetData(level));
    } catch (const std::exception&) {
        return {};  // the player spawn says what is wrong with the level
    }
}

RunRecorder& RunRecorder::Begin(Scene& scene, int mode, int level, int car) {
    Engine& engine = Engine::Current();
    RunRecorder& r = scene.CreateEntity("RunRecorder").AddComponent<RunRecorder>();
    r.startTime = engine.GameTime();
    const std::string hash = HashOfLevel(level);
    std::shared_ptr<const InputLog> replay = std::move(EngineLocal<NextReplay>(engine).log);
    EngineLocal<NextReplay>(engine).log = nullptr;
    // The slot keeps its old watchFrom after the log is taken, so the number counts only when a
    // log came with it.
    r.watchFrom = replay ? EngineLocal<NextReplay>(engine).watchFrom : 0;
    if (replay) {
        r.mismatch = ReplayMismatch(*replay, SD_VERSION, hash);
        // Compared only when the first test found nothing, so that its reason is not overwritten.
        // The message counts levels from 1: index 4 reads as level 5.
        if (r.mismatch.empty() && (replay->mode != mode || replay->level != level))
            r.mismatch = "the replay is of mode " + std::to_string(replay->mode) + " level " +
                         std::to_string(replay->level + 1) + ", not of the level being loaded";
        if (r.mismatch.empty()) {
            r.log = *replay;
            r.replaying = true;
        } else {
            Log::Error("RunRecorder: " + r.mismatch);
        }
    }
    // A refused replay lands here too: the run is recorded afresh while mismatch keeps the reason.
    if (!r.replaying) {
        r.log = InputLog{};
        r.log.version = SD_VERSION;
        r.log.levelHash = hash;
        r.log.mode = mode;
        r.log.level = level;
        r.log.car = car;
        // Drawn from the shared generator, so that a seed on the command line fixes it too.
        r.log.seed = static_cast<uint32_t>(Random::Generator()());
    }
    Random::Seed(r.log.seed);

    Ref<RunRecorder> ref = &r;
    // The hook is stored with the engine, not with this component, so it holds a Ref and does
    // nothing once the recorder is gone.
    VehicleController::InputHook(engine) = [ref](VehicleController& car, VehicleInput& input) {
        RunRecorder* rec = ref.Get();
        if (!rec || &car != VehicleRegistry::ActivePlayerVehicle()) return;
        rec->speedKmh = std::fabs(car.SpeedKmh());
        // Steps 0, 15, 30 and so on add a point, so route[n] is where the car was at step 15 * n.
        if (rec->step % kRouteSteps == 0) rec->route.push_back(car.GetTransform().Position());
        if (rec->replaying) {
            input = rec->log.At(rec->step);
        } else {
            // The quantized input is driven as well as logged, so the recorded run acts on the
            // same values that go into its log.
            input = InputLog::Quantized(input);
            rec->log.Append(input);
        }
        ++rec->step;
    };
    return r;
}

void RunRecorder::OnStart() {
    GameManager* manager = Engine::Current().FindFirst<GameManager>();
    if (manager) {
        manager->OnCollisionCounted.AddListener(
            [self = Ref<RunRecorder>(this)](const CollisionInfo& hit, int number) {
                if (RunRecorder* r = self.Get()) r->AddHit(hit, number);
            });
    }
    if (!replaying) return;
    for (PlayerVehicleInput* player : Engine::Current().FindAll<PlayerVehicleInput>())
        player->SetEnabled(false);
}

void RunRecorder::AddHit(const CollisionInfo& hit, int number) {
    RunHit h;
    h.number = number;
    h.seconds = Engine::Current().GameTime() - startTime;
    h.step = step;
    // The hit has already slowed the car: its speed going in is the one to tell.
    h.speedKmh = speedKmh;
    h.kind = hit.entity ? ObstacleName(*hit.entity) : "obstacle";
    if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle())
        h.position = car->GetTransform().Position();
    hits.push_back(std::move(h));
}

void RunRecorder::OnUpdate() {
    if (!replaying || step >= watchFrom) return;
    // The frames up to the watched part are run at once, undrawn; the car spawns a few frames
    // in, so this asks again each frame until the step is reached.
    FramePace& pace = Engine::Current().Service<FramePace>();
    // With watchFrom 600 and step 590 this asks for at least 10 fast frames; max keeps a larger
    // request already made. The return above ensures the unsigned subtraction cannot wrap.
    pace.fastFrames = std::max<long>(pace.fastFrames, static_cast<long>(watchFrom - step));
}

}  // namespace sd

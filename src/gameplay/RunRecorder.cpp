#include "gameplay/RunRecorder.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "gameplay/GameManager.h"
#include "xcry/XCryData.h"
#include "xcry/XCryReturns.h"

namespace sd {
namespace {

struct NextReplay {
    std::shared_ptr<const InputLog> log;
};

}  // namespace

void RunRecorder::SetNextReplay(Engine& engine, std::shared_ptr<const InputLog> log) {
    EngineLocal<NextReplay>(engine).log = std::move(log);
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
    if (replay) {
        r.mismatch = ReplayMismatch(*replay, SD_VERSION, hash);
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
    VehicleController::InputHook(engine) = [ref](VehicleController& car, VehicleInput& input) {
        RunRecorder* rec = ref.Get();
        if (!rec || &car != VehicleRegistry::ActivePlayerVehicle()) return;
        rec->speedKmh = std::fabs(car.SpeedKmh());
        if (rec->replaying) {
            input = rec->log.At(rec->step);
        } else {
            input = InputLog::Quantized(input);
            rec->log.Append(input);
        }
        ++rec->step;
    };
    return r;
}

void RunRecorder::OnStart() {
    if (!replaying) {
        if (GameManager* manager = Engine::Current().FindFirst<GameManager>())
            manager->OnLevelCompleted.AddListener(this, &RunRecorder::KeepIfBest);
        return;
    }
    for (PlayerVehicleInput* player : Engine::Current().FindAll<PlayerVehicleInput>())
        player->SetEnabled(false);
}

void RunRecorder::KeepIfBest() {
    GameManager* manager = Engine::Current().FindFirst<GameManager>();
    // A finish reached after the level failed completes nothing to keep.
    if (replaying || offer || !manager || manager->IsLevelFailed) return;
    const int collisions = manager->CollisionCount - 1;
    const double seconds = Engine::Current().GameTime() - startTime;
    const int centis = static_cast<int>(std::lround(seconds * 100));
    InputLog kept = log;
    char line[96];
    std::snprintf(line, sizeof line, "completed collisions=%d seconds=%.2f", collisions, seconds);
    kept.result = line;
    offer = BestRuns::Offer(log.mode, log.level, collisions, centis, manager->MaxCollisionCount,
                            ParTimes::For(log.level), kept.Serialize());
}

}  // namespace sd

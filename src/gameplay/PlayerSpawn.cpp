/*
 * Builds the stored level when the scene starts, then puts the player's car and its camera rig at
 * the level's spawn point. OnStart starts Spawn, which runs the builder installed through
 * Builder(), waits for the end of the frame and calls TrackGenerated. That spawns the car and the
 * rig and starts ChangeCamera, which moves the camera back in steps. A failed build ends the
 * sequence before a car is spawned.
 */
#include "gameplay/PlayerSpawn.h"

#include <exception>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/vehicle/ChaseCamera.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {

namespace {
struct LevelBuilderSlot {
    PlayerSpawn::LevelBuilder builder;
};
}  // namespace

// The builder has to be assigned through this reference before Spawn runs; an empty one is
// reported as a failed build.
PlayerSpawn::LevelBuilder& PlayerSpawn::Builder() {
    return EngineLocal<LevelBuilderSlot>().builder;
}

void PlayerSpawn::OnStart() { StartRoutine(Spawn()); }

Routine PlayerSpawn::Spawn() {
    const int level = PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
    try {
        std::vector<Ref<Entity>> created;
        const LevelBuilder& build = Builder();
        if (!build) throw std::logic_error("no level builder is installed");
        build(level, &created);
        builtEntities = static_cast<int>(created.size());
        // Set only after the builder has returned, so a builder that throws leaves it untouched
        // and fills buildError instead.
        levelBuilt = true;
        // Framed as levelgen frames the level's picture, before anything moves or breaks.
        pictureFrame = LevelPictureFrame::Of(created);
    } catch (const std::exception& ex) {
        // The level is unplayable; say which and stop, as the builder leaves what it made.
        buildError = ex.what();
        Log::Error("PlayerSpawn: level " + std::to_string(level) +
                   " cannot be built: " + buildError);
        co_return;
    }
    co_await EndOfFrame{};

    // The loop doesn't stop at a match, so when several names exist in the level the last one in
    // kSpawnPointNames wins.
    Entity* spawnPoint = nullptr;
    for (const char* name : kSpawnPointNames)
        if (Entity* found = Engine::Current().FindEntity(name)) spawnPoint = found;
    if (!spawnPoint) {
        // Still playable: the car starts where the level begins, facing along the road's axis.
        Log::Error("PlayerSpawn: level " + std::to_string(level) +
                   " has no spawn point (an entity named \"SpawnPoint\", \"spawn point\", "
                   "\"spawnpoint\" or \"SPAWN POINT\"); the car starts at the origin facing +z");
        TrackGenerated(Vector3::Zero(), Quaternion::Identity());
        co_return;
    }
    const Transform& at = spawnPoint->GetTransform();
    TrackGenerated(at.Position(), at.Rotation());
}

void PlayerSpawn::TrackGenerated(Vector3 position, Quaternion rotation) {
    if (CarsTemplates.empty()) throw std::runtime_error("PlayerSpawn: CarsTemplates is empty");
    const int stored = PrefStore::GetInt(PrefKeysManager::CURRENT_CAR_KEY, 0);
    int index = stored;
    // The range tests come first so that a bad number never indexes the list: with three cars, a
    // stored 5 or -1 becomes 0.
    if (index < 0 || index >= static_cast<int>(CarsTemplates.size()) || !CarsTemplates[index]) {
        // The stored choice is kept: a later build with more cars may offer it again.
        Log::Warning("PlayerSpawn: \"currentCar\" " + std::to_string(stored) +
                     " is not one of the " + std::to_string(CarsTemplates.size()) +
                     " CarsTemplates; spawning car 0");
        index = 0;
    }
    // Only entry 0 can still be empty here, as the test above replaces any other empty choice.
    if (!CarsTemplates[index])
        throw std::runtime_error("PlayerSpawn: CarsTemplates entry 0 is empty");

    Engine& engine = Engine::Current();
    playerCar = &engine.Spawn(*CarsTemplates[index], position, rotation);

    Require(CameraObject, "PlayerSpawn", "CameraObject");
    // The offset runs along the world's z axis, not the car's: the rig starts kCameraBack towards
    // -z whichever way the car faces.
    Entity& rig = engine.Spawn(*CameraObject, position - Vector3(0, 0, kCameraBack), rotation);
    ChaseCamera* camera = rig.GetComponentInChildren<ChaseCamera>(true);
    if (!camera)
        throw std::runtime_error("PlayerSpawn: CameraObject '" + CameraObject->Name() +
                                 "' has no vehicle camera");
    StartRoutine(ChangeCamera(camera));
}

Routine PlayerSpawn::ChangeCamera(Ref<ChaseCamera> camera) {
    // Seven steps with a wait after each, so the auto focus comes on one wait after distance 14 is
    // set.
    for (int d = 8; d <= 14; ++d) {
        // The camera may be gone after a wait, so it is tested before each use.
        if (!camera) co_return;
        camera->thirdPersonDistance = static_cast<float>(d);
        const int height = d / 2;  // whole metres: 4, 4, 5, 5, 6, 6, 7
        camera->thirdPersonHeight = static_cast<float>(height);
        co_await Wait(kCameraStepWait);
    }
    if (camera) camera->thirdPersonAutoFocus = true;
}

}  // namespace sd

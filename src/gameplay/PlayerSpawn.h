#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"

#include "gameplay/LevelPictureFrame.h"

namespace sd {

class ChaseCamera;

// Builds the current level at the start of the level scene, puts the selected car on the
// level's spawn point and eases the vehicle camera out behind it.
class PlayerSpawn : public Component {
    SD_COMPONENT(PlayerSpawn)
public:
    // ---- settings ----
    Ref<Entity> playerCar;                   // filled at run time with the spawned car
    TemplateRef CameraObject;                // the camera rig; carries the vehicle camera
    std::vector<TemplateRef> CarsTemplates;  // player cars, indexed by "currentCar"

    // ---- state ----
    bool levelBuilt = false;         // the level builder returned without an error
    int builtEntities = 0;           // entities the level builder made
    std::string buildError;          // what stopped the build, empty when none
    LevelPictureFrame pictureFrame;  // the ground the level's picture shows, once built

    // The spawn point names, looked up in this order; the last one found wins.
    static constexpr std::array<const char*, 4> kSpawnPointNames = {"SpawnPoint", "spawn point",
                                                                    "spawnpoint", "SPAWN POINT"};
    static constexpr float kCameraBack = 5;           // metres towards -z from the spawn point
    static constexpr float kCameraStepWait = 0.005f;  // seconds per camera step (about a frame)

    // Spawns the selected car and the camera rig at a position and rotation; also the target of
    // the procedural generators' track-generated events.
    void TrackGenerated(Vector3 position, Quaternion rotation);
    // Eases the camera from distance 8 to 14, then lets it focus on its own.
    Routine ChangeCamera(Ref<ChaseCamera> camera);

    // Builds level `level` of the current mode into the scene, listing what it made in
    // `created`, and throws where it cannot. The level scene installs the level builder here,
    // as the game manager installs the vehicle's collision hook, so that gameplay does not
    // reach up to the level data. One per engine.
    using LevelBuilder = std::function<void(int level, std::vector<Ref<Entity>>* created)>;
    static void SetLevelBuilder(LevelBuilder builder) { Builder() = std::move(builder); }
    static LevelBuilder& Builder();

    void OnStart() override;

private:
    Routine Spawn();
};

}  // namespace sd

#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "progress/Levels.h"
#include "progress/PrefStore.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace sd::testing {

// Counts the collisions its entity is told of.
class ContactCounter : public Component {
    SD_COMPONENT(ContactCounter)
public:
    int collisions = 0;
    void OnCollision(const CollisionInfo&) override { ++collisions; }
};

// A small level scene (scene 2 of a three-scene build list) on a real preference file:
// ground, the screens, a camera, the game manager, and three lanes along +z, each with
// its obstacle 12 m ahead of the lane's start:
//   x = 0    a wall with a blinker ("Wall")
//   x = 10   a breakable ("Breakable")
//   x = -10  the finish trigger ("Finish")
class GameplayTest : public EngineTest {
protected:
    static constexpr float kWallLane = 0;
    static constexpr float kBreakableLane = 10;
    static constexpr float kFinishLane = -10;
    static constexpr float kObstacleZ = 12;  // metres ahead of each lane's start

    GameplayTest() {
        PreferenceStore::SetCurrent(PreferenceStore::Open(prefsPath));
        VehicleSettings::Instance() = VehicleSettings{};
        levels->TotalLevels = 150;
        levels->LevelsPerMode = 5;
        engine.SetBuildList({{"Menu", [this](Scene&) { ++menuLoads; }},
                             {"Old", [](Scene&) {}},
                             {"Game", [this](Scene& s) {
                                  ++levelLoads;
                                  BuildLevelScene(s);
                              }}});
    }
    ~GameplayTest() override { PreferenceStore::SetCurrent(nullptr); }

    // Loads the level scene now and finds its parts.
    void LoadLevel() {
        engine.LoadSceneNow(2);
        manager = engine.FindFirst<GameManager>();
    }

    void BuildLevelScene(Scene& s) {
        Entity& ground = s.CreateEntity("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {groundSize, 1, groundSize};

        Entity& wall = s.CreateEntity("Wall");
        wall.GetTransform().SetPosition({kWallLane, 1, kObstacleZ});
        wall.AddComponent<BoxCollider>().size = {6, 2, 1};
        wallMaterial = Material::Create("WallPaint");
        wallMaterial->color = Color(0.2f, 0.4f, 0.6f, 1);
        wall.AddComponent<MeshRenderer>().sharedMaterials = {wallMaterial};
        wall.AddComponent<MeshRendererBlinker>();

        Entity& breakable = s.CreateEntity("Breakable");
        breakable.GetTransform().SetPosition({kBreakableLane, 0.75f, kObstacleZ});
        breakable.AddComponent<BoxCollider>().size = {1, 1.5f, 1};
        breakable.AddComponent<BreakableObjects>();

        Entity& finish = s.CreateEntity("Finish");
        finish.GetTransform().SetPosition({kFinishLane, 1, kObstacleZ});
        auto& trigger = finish.AddComponent<BoxCollider>();
        trigger.size = {6, 2, 1};
        trigger.isTrigger = true;
        finish.AddComponent<LevelComplete>();

        s.CreateEntity("Camera").AddComponent<ChaseCamera>();

        auto screen = [&](const char* name) -> Entity& {
            Entity& e = s.CreateEntity(name);
            e.SetActive(false);
            return e;
        };
        Entity& failed = screen("LevelFailedUi");
        Entity& panel = s.CreateEntity("Panel", &failed);
        s.CreateEntity("AdButton", &panel).AddComponent<Button>();
        s.CreateEntity("ResetButton", &panel).AddComponent<Button>();

        Entity& gm = s.CreateEntity("GameManager");
        gm.SetActive(false);  // settings first, as scene data would have them
        auto& m = gm.AddComponent<GameManager>();
        m.LevelsData = levels;
        m.GameOverUi = screen("GameOverUi");
        m.LevelFailedUi = failed;
        m.GameCompletedUI = screen("GameCompletedUI");
        m.LevelUnplayable = screen("LevelUnplayable");
        m.CarUnlockedNotification = screen("CarUnlockedNotification");
        m.LevelText = s.CreateEntity("LevelText").AddComponent<Text>();
        m.MaxCollisionCount = maxCollisionCount;
        if (configureManager) configureManager(m);
        gm.SetActive(true);
    }

    // The default car at the start of a lane, facing +z, settled on its wheels.
    VehicleController& SpawnCar(float lane, float z = 0) {
        if (!carTemplate) carTemplate = MakeDefaultCarTemplate("PlayerCar");
        Entity& car = engine.Spawn(*carTemplate, {lane, 0, z}, Quaternion::Identity());
        Step(0.5f);
        return *car.GetComponent<VehicleController>();
    }

    // Steps frame by frame until `done` holds or `maxSeconds` pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& done, float maxSeconds = 10) {
        const double end = engine.GameTime() + maxSeconds;
        while (!done()) {
            if (engine.GameTime() >= end) return false;
            engine.StepFrame();
        }
        return true;
    }
    // Full throttle until the car has reported a new collision.
    bool DriveIntoSomething(VehicleController& car, float maxSeconds = 10) {
        const int before = car.CollisionsHandled();
        car.input.throttle = 1;
        const bool hit = StepUntil([&] { return car.CollisionsHandled() > before; }, maxSeconds);
        car.input.throttle = 0;
        return hit;
    }

    Entity& Screen(const char* name) { return *FindAny(name); }
    // Entity by name, inactive ones included.
    Entity* FindAny(const std::string& name) {
        for (Entity* root : engine.ActiveScene()->Roots()) {
            Entity* found = nullptr;
            root->Walk(true, [&](Entity& e) {
                if (e.name == name) found = &e;
                return found == nullptr;
            });
            if (found) return found;
        }
        return nullptr;
    }

    TempFolder folder;
    std::string prefsPath = folder.File("prefs.sqlite");
    LevelsRef levels = std::make_shared<Levels>();
    int maxCollisionCount = 3;
    float groundSize = 400;  // metres each way, centred on the origin
    std::function<void(GameManager&)> configureManager;
    int menuLoads = 0;
    int levelLoads = 0;
    MaterialRef wallMaterial;
    TemplateRef carTemplate;
    GameManager* manager = nullptr;
};

}  // namespace sd::testing

#include "scenes/LevelScene.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/GameInput.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/render/ViewCover.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

#include "content/ContentNames.h"
#include "content/TrafficTemplates.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelTraffic.h"
#include "gameplay/PlayerSpawn.h"
#include "gameplay/RunRecorder.h"
#include "gameplay/TrafficGenerator.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/AssetErrorScreen.h"
#include "scenes/CameraViews.h"
#include "scenes/CarPaints.h"
#include "scenes/ControlPrefs.h"
#include "scenes/GameData.h"
#include "scenes/GhostRun.h"
#include "scenes/LevelScreens.h"
#include "scenes/LoadingScene.h"
#include "scenes/LoadingScreen.h"
#include "scenes/SceneAudio.h"
#include "scenes/SharedServices.h"
#include "xcry/XCryManager.h"

namespace sd {

namespace {

// The camera key steps the chase camera through the near, normal and far views; the view
// is kept in the store, so the next level starts with it.
class CameraModeKey : public Component {
    SD_COMPONENT(CameraModeKey)
public:
    void OnStart() override { view_ = ControlPrefs::CameraView(); }
    void OnUpdate() override {
        if (GameInput::Get().CameraModePressed()) {
            view_ = (view_ + 1) % kCameraViewCount;
            ControlPrefs::SetCameraView(view_);
        }
        // Every frame: the camera rig is spawned after the level is built.
        if (ChaseCamera* camera = Engine::Current().FindFirst<ChaseCamera>())
            ApplyCameraView(*camera, view_);
    }

private:
    int view_ = kNormalView;
};

// Barrier kinds 1 and 2: an arm that lifts and drops, and a gate that swings open and shut.
std::vector<AnimationControllerRef> MakeBarrierAnims() {
    auto lift = AnimationController::Create("BarrierLift");
    lift->clip.rotationKeys = {
        {0, {0, 0, 0}}, {1.5f, {0, 0, 75}}, {3, {0, 0, 75}}, {4.5f, {0, 0, 0}}, {6, {0, 0, 0}}};
    auto swing = AnimationController::Create("BarrierSwing");
    swing->clip.rotationKeys = {
        {0, {0, 0, 0}}, {2, {0, 90, 0}}, {3, {0, 90, 0}}, {5, {0, 0, 0}}, {6, {0, 0, 0}}};
    return {lift, swing};
}

TemplateRef MakeCameraRig() {
    TemplateRef rig = Template::Create("CameraRig");
    rig->Root().AddComponent<ChaseCamera>();
    return rig;
}

LevelSceneAssets MakeAssets() {
    LevelSceneAssets a;
    a.levels = std::make_shared<Levels>(Levels::LoadPackaged(GameData::AssetNames()));
    a.modes = ModesData::LoadPackaged();
    a.trafficCars = MakeTrafficTemplates();
    a.cameraRig = MakeCameraRig();
    a.barrierAnims = MakeBarrierAnims();
    return a;
}

}  // namespace

const LevelSceneAssets& LevelSceneAssets::Get() {
    static const LevelSceneAssets assets = MakeAssets();
    return assets;
}

void BuildLevelScene(Scene& scene) {
    // The level scene can be the first one (tests, the autopilot): the services come with it.
    AddSharedServices(scene);
    const LevelSceneAssets& assets = LevelSceneAssets::Get();
    const int mode = PrefStore::GetInt(PrefKeysManager::MODE_KEY, 0);
    const ModeSettings& settings = assets.modes.ForMode(mode);
    // First, before anything draws a random number: the run's seed and its input log.
    RunRecorder::Begin(scene, mode, PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0),
                       PrefStore::GetInt(PrefKeysManager::CURRENT_CAR_KEY, 0));

    // The game manager goes live once its settings and screens are in place, as scene data
    // would have it.
    Entity& managerEntity = scene.CreateEntity("GameManager");
    managerEntity.SetActive(false);
    GameManager& manager = managerEntity.AddComponent<GameManager>();
    // The run's asset, so that car locks opened in car selection hold here too.
    const LevelsRef levels = GameData::Levels();
    manager.LevelsData = levels;
    manager.anims = assets.barrierAnims;
    manager.MaxCollisionCount = settings.MaxCollisionCount;
    manager.OnLevelSkipButtonPressed.AddSceneListener(&manager, &GameManager::OnLevelSkipped);
    LevelScreenInfo info;
    info.mode = mode;
    info.level = PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
    info.collisionLimit = settings.MaxCollisionCount;
    info.promoAds = AdsConfigured();
    BuildLevelScreens(scene, manager, info);

    PlayerSpawn::SetLevelBuilder([](int level, std::vector<Ref<Entity>>* created) {
        XCryManager::Generate(level, created);
    });
    Entity& spawnEntity = scene.CreateEntity("PlayerSpawn");
    PlayerSpawn& spawn = spawnEntity.AddComponent<PlayerSpawn>();
    spawn.CameraObject = assets.cameraRig;
    spawn.CarsTemplates = levels->CarsTemplates;

    // Where a renderer draws, the loading screen stays over the level's first frames while it
    // is built and what it shows is uploaded, so that none of them is one long frame on show.
    if (CurrentViewCover().rendererPresent) {
        LoadingScreen& cover = BuildLoadingCover(scene);
        cover.coversLevel = true;
        cover.level = &spawn;
    }

    // A level that cannot be built goes back to level selection, which says why.
    scene.CreateEntity("LevelBuildWatch").AddComponent<LevelBuildWatch>().spawn = &spawn;

    Entity& trafficEntity = scene.CreateEntity("Traffic");
    LevelTraffic& traffic = trafficEntity.AddComponent<LevelTraffic>();
    traffic.spawn = &spawn;
    if (settings.HasTraffic) {
        Entity& generatorEntity = scene.CreateEntity("TrafficGenerator", &trafficEntity);
        generatorEntity.SetActive(false);  // switched on with the level's spawn points
        TrafficGenerator& generator = generatorEntity.AddComponent<TrafficGenerator>();
        generator.TrafficCars = assets.trafficCars;
        generator.MinTime = settings.MinTime;
        generator.MaxTime = settings.MaxTime;
        generator.SlowSpeed = settings.SlowSpeed;
        generator.FastSpeed = settings.FastSpeed;
        traffic.generator = &generator;
    }

    // The player's keys, pad and on-screen controls drive the spawned car.
    Entity& controls = scene.CreateEntity("PlayerControls");
    controls.AddComponent<PlayerVehicleInput>();
    controls.AddComponent<CameraModeKey>();

    scene.CreateEntity("LevelMusic").AddComponent<SceneMusic>().clipName = SceneClips::DriveMusic;

    Entity& sun = scene.CreateEntity("Sun");
    sun.GetTransform().SetEulerAngles({50, -30, 0});

    // The best run, see-through, alongside.
    scene.CreateEntity("Ghost").AddComponent<GhostRunner>();
    scene.CreateEntity("CarPaint").AddComponent<PaintTheCar>();

    managerEntity.SetActive(true);
}

}  // namespace sd

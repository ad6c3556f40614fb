/*
 * Plays the best run of a level beside the player's own and shows only its car. OnStart fetches
 * the stored log, checks that it matches this run and loads BuildGhostLevelScene in a second
 * engine. Each OnUpdate steps that engine by one frame, then copies the poses of the ghost car's
 * parts to see-through parts in the player's scene, which MakeVisual creates once the ghost has a
 * car. Work inside the ghost runs under a CurrentScope, work in the player's scene outside it.
 * Stop ends the replay and hides the copy.
 */
#include "scenes/GhostRun.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/LevelTraffic.h"
#include "gameplay/PlayerSpawn.h"
#include "gameplay/RunRecorder.h"
#include "gameplay/TrafficGenerator.h"
#include "progress/BestRuns.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/CarPaints.h"
#include "scenes/GameData.h"
#include "scenes/LevelScene.h"
#include "xcry/XCryManager.h"

namespace sd {
namespace {

// An inactive stand-in for a screen the game manager shows or hides.
Entity& StandIn(Scene& scene, const char* name, Entity& parent) {
    Entity& e = scene.CreateEntity(name, &parent);
    e.SetActive(false);
    return e;
}

}  // namespace

// Order counts here: the recorder is started before the play objects exist, and the game manager
// is made inactive, filled in and switched on last, so that it does not come alive with empty
// references.
void BuildGhostLevelScene(Scene& scene) {
    const LevelSceneAssets& assets = LevelSceneAssets::Get();
    const int mode = PrefStore::GetInt(PrefKeysManager::MODE_KEY, 0);
    const int level = PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
    const ModeSettings& settings = assets.modes.ForMode(mode);
    RunRecorder::Begin(scene, mode, level, PrefStore::GetInt(PrefKeysManager::CURRENT_CAR_KEY, 0));

    Entity& managerEntity = scene.CreateEntity("GameManager");
    managerEntity.SetActive(false);
    GameManager& manager = managerEntity.AddComponent<GameManager>();
    // No progress: the ghost's run is the player's past, not a new completion.
    manager.LevelsData = nullptr;
    manager.anims = assets.barrierAnims;
    manager.MaxCollisionCount = settings.MaxCollisionCount;
    Entity& screens = scene.CreateEntity("Screens");
    manager.GameOverUi = &StandIn(scene, "GameOver", screens);
    Entity& failed = StandIn(scene, "Failed", screens);
    Entity& buttons = scene.CreateEntity("Content", &failed);
    scene.CreateEntity("AdButton", &buttons).AddComponent<Button>();
    scene.CreateEntity("ResetButton", &buttons).AddComponent<Button>();
    manager.LevelFailedUi = &failed;
    manager.GameCompletedUI = &StandIn(scene, "GameCompleted", screens);
    manager.LevelUnplayable = &StandIn(scene, "Unplayable", screens);
    manager.CarUnlockedNotification = &StandIn(scene, "CarUnlocked", screens);
    manager.LevelText = &scene.CreateEntity("LevelText", &screens).AddComponent<Text>();

    PlayerSpawn::SetLevelBuilder([](int level, std::vector<Ref<Entity>>* created) {
        XCryManager::Generate(level, created);
    });
    Entity& spawnEntity = scene.CreateEntity("PlayerSpawn");
    PlayerSpawn& spawn = spawnEntity.AddComponent<PlayerSpawn>();
    spawn.CameraObject = assets.cameraRig;
    spawn.CarsTemplates = GameData::Levels()->CarsTemplates;

    Entity& trafficEntity = scene.CreateEntity("Traffic");
    LevelTraffic& traffic = trafficEntity.AddComponent<LevelTraffic>();
    traffic.spawn = &spawn;
    if (settings.HasTraffic) {
        Entity& generatorEntity = scene.CreateEntity("TrafficGenerator", &trafficEntity);
        generatorEntity.SetActive(false);
        TrafficGenerator& generator = generatorEntity.AddComponent<TrafficGenerator>();
        generator.TrafficCars = assets.trafficCars;
        generator.MinTime = settings.MinTime;
        generator.MaxTime = settings.MaxTime;
        traffic.generator = &generator;
    }
    scene.CreateEntity("CarPaint").AddComponent<PaintTheCar>();  // the ghost wears it too
    managerEntity.SetActive(true);
}

GhostRunner::GhostRunner() = default;
GhostRunner::~GhostRunner() { Stop(); }

void GhostRunner::OnStart() {
    const RunRecorder* recorder = RunRecorder::FindLive();
    // A run that is itself a replay gets no ghost.
    if (!recorder || recorder->replaying) return;
    if (!PrefStore::GetBool(kGhostKey, true)) return;
    const InputLog& run = recorder->log;
    const std::string bytes = BestRuns::GetLog(run.mode, run.level);
    if (bytes.empty()) return;
    std::shared_ptr<InputLog> best;
    // A stored log that cannot be parsed costs only the ghost: a warning is logged and the level
    // goes on.
    try {
        best = std::make_shared<InputLog>(InputLog::Parse(bytes, "the best run's log"));
    } catch (const InputLogError& e) {
        Log::Warning(std::string("ghost: ") + e.what() + "; no ghost");
        return;
    }
    // The answer is the reason for a mismatch, empty when the log fits this run's version and
    // level hash.
    if (std::string why = ReplayMismatch(*best, run.version, run.levelHash); !why.empty()) {
        // Kept by another build or for an older level line: it would not drive the same.
        Log::Info("ghost: " + why);
        return;
    }
    Engine& game = EngineOrCurrent();
    {
        // Makes the player's engine current again when the block ends. Without it the scope below
        // would take the ghost for the previous engine and leave it current after this method.
        Engine::CurrentScope back(game);  // the new engine makes itself current
        ghost_ = std::make_unique<Engine>();
    }
    Engine::CurrentScope scope(*ghost_);
    ghost_->SetBuildList({{"GhostLevel", [](Scene& s) { BuildGhostLevelScene(s); }}});
    // Handed over before the load, since the load builds the scene that is to replay it.
    RunRecorder::SetNextReplay(*ghost_, best);
    try {
        ghost_->LoadSceneNow(0);
    } catch (const std::exception& e) {
        Log::Warning(std::string("ghost: ") + e.what() + "; no ghost");
        ghost_.reset();
    }
}

void GhostRunner::OnUpdate() {
    if (!ghost_) return;
    // Gone once the player's run ends (before the finish's delayed completion reaches every
    // game manager), or when the ghost is switched off meanwhile.
    const GameManager* manager = GameManager::FindLive();
    const LevelComplete* finish = Engine::Current().FindFirst<LevelComplete>();
    if (!manager || manager->IsLevelFailed || manager->IsLevelPassed ||
        (finish && finish->levelCompleted) || !PrefStore::GetBool(kGhostKey, true)) {
        Stop();
        return;
    }
    // A paused game holds its ghost too.
    if (Time::DeltaTime() <= 0) return;
    {
        Engine::CurrentScope scope(*ghost_);
        ghost_->StepFrame();
        // Looked for after each step until the level is built, as the finish can only be removed
        // once it exists; the flag then spares the search.
        if (!finishRemoved_) {
            const PlayerSpawn* spawn = ghost_->FindFirst<PlayerSpawn>();
            if (spawn && spawn->levelBuilt) {
                // The ghost's finish would complete the player's level: its event is static.
                for (LevelComplete* lc : ghost_->FindAll<LevelComplete>()) ghost_->DestroyNow(*lc);
                finishRemoved_ = true;
            }
        }
    }
    // Outside the scope again, because the copy belongs to the player's scene. Tried each frame
    // until the ghost has a car.
    if (!visual_) MakeVisual();
    for (auto& [part, source] : parts_) {
        Entity* p = part.Get();
        Entity* s = source.Get();
        if (!p || !s) continue;
        const Transform& from = s->GetTransform();
        p->GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
    }
}

void GhostRunner::MakeVisual() {
    // The ghost's engine is named because the current one here is the player's.
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle(*ghost_);
    if (!car) return;
    Scene& scene = *GetEntity().GetScene();
    Entity& root = scene.CreateEntity("Ghost");
    visual_ = &root;
    car->GetEntity().Walk(false, [&](Entity& source) {
        const MeshFilter* filter = source.GetComponent<MeshFilter>();
        MeshRenderer* renderer = source.GetComponent<MeshRenderer>();
        if (!filter || !renderer || !filter->sharedMesh) return true;
        Entity& part = scene.CreateEntity("Ghost" + source.name, &root);
        // The parts hang flat under one root, so each needs its source's whole world scale: a part
        // of 0.5 under a parent of 2 gets 1. It is copied once; OnUpdate only moves and turns the
        // parts.
        part.GetTransform().SetLocalScale(source.GetTransform().LossyScale());
        part.AddComponent<MeshFilter>().sharedMesh = filter->sharedMesh;
        MeshRenderer& drawn = part.AddComponent<MeshRenderer>();
        drawn.shadowCastingMode = ShadowCastingMode::Off;
        drawn.receiveShadows = false;
        for (const MaterialRef& m : renderer->Materials()) {  // as painted
            // New materials, because writing the alpha into the car's own would change the car
            // they came from. An empty slot gets one too, so the list keeps the source's order and
            // length.
            MaterialRef see = Material::Create("Ghost");
            if (m) {
                see->color = m->color;
                see->mainTexture = m->mainTexture;
                see->mainTextureOffset = m->mainTextureOffset;
                see->mainTextureScale = m->mainTextureScale;
            }
            see->color.a = kAlpha;
            drawn.sharedMaterials.push_back(see);
        }
        parts_.emplace_back(&part, &source);
        return true;
    });
}

// May run more than once, from OnUpdate, OnDestroy and the destructor: an empty list, an expired
// reference and a null engine are each passed over. The copy is hidden, not destroyed.
void GhostRunner::Stop() {
    parts_.clear();
    if (Entity* v = visual_.Get()) v->SetActive(false);
    if (ghost_) {
        // The ghost's objects are torn down while their own engine is current; the end of the
        // scope gives the place back.
        Engine::CurrentScope scope(*ghost_);
        ghost_.reset();
    }
}

void GhostRunner::OnDestroy() { Stop(); }

}  // namespace sd

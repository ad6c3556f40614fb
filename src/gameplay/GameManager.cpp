/*
 * Turns the player car's contacts, its position and the finish event into the result of one level.
 * The collision hook passes new impacts to OnPlayerCollision, which counts them up to the limit,
 * while the fixed step keeps the touch times behind that test and watches for a car that left the
 * level. Both ways of failing meet in LevelFailed; the finish goes through LevelCompleted. Of
 * IsLevelFailed and IsLevelPassed, the one set first keeps the other from being set until the
 * level is reset.
 */
#include "gameplay/GameManager.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

#include "gameplay/EndOfLevelView.h"
#include "gameplay/Extensions.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "ui/MusicPlayer.h"

namespace sd {
namespace {

constexpr std::string_view kControllerKey = PrefKeysManager::CURRENT_CONTROLLER_KEY;
constexpr std::string_view kCurrentLevelKey = PrefKeysManager::CURRENT_LEVEL_KEY;

void ShowEndView(const char* who) {
    ChaseCamera* camera = Engine::Current().FindFirst<ChaseCamera>();
    if (!camera) {
        Log::Warning(std::string(who) +
                     ": no vehicle camera in the scene; the camera is left alone");
        return;
    }
    ApplyEndOfLevelView(*camera);
}

Rigidbody* ActiveCarBody(const char* who) {
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    Rigidbody* body = car ? car->GetRigidbody() : nullptr;
    if (!body) Log::Warning(std::string(who) + ": no active player vehicle; nothing to stop");
    return body;
}

}  // namespace

GameManager* GameManager::FindLive() {
    return Engine::HasCurrent() ? Engine::Current().FindFirst<GameManager>() : nullptr;
}

// Neither hook keeps a pointer to the manager that installed it: each looks up the live one when
// called, so it can stay installed after that manager is gone.
void GameManager::InstallHooks() {
    // The car's collision reaches the game before the controller's own handling; an error in
    // the count must not cost the controller its part, so it stops here. Only a new impact is
    // a collision to count: the car touches what it was touching a moment ago again and again.
    VehicleController::SetCollisionHook([](VehicleController&, const CollisionInfo& collision) {
        GameManager* manager = FindLive();
        // NewImpact runs before shouldDamage is looked at, so touches in the first 3 seconds are
        // noted too: an obstacle the car still leans on when counting starts is no new impact
        // until the car has been clear of it.
        if (manager && manager->NewImpact(collision.rigidbody))
            Engine::Guard("GameManager.OnPlayerCollision",
                          [&] { manager->OnPlayerCollision(collision); });
    });
    Levels::SetCarUnlockedNotifier([] {
        GameManager* manager = FindLive();
        if (!manager) {
            Log::Warning("Levels: a car unlocked, but no game manager is live to show it");
            return;
        }
        manager->ShowCarUnlockNotification();
    });
}

void GameManager::OnEnable() {
    InstallHooks();
    if (levelCompletedSubscription_.id == 0) {
        levelCompletedSubscription_.id =
            LevelComplete::LevelCompleted.Subscribe([this] { LevelCompleted(); });
    }

    CallLater("enableShouldDamage", kDamageDelay, [this] { enableShouldDamage(); });
    CurrentController = PrefStore::GetInt(kControllerKey, CurrentController);
    SetController(CurrentController);
    if (Text* label = LevelText.Get()) {
        // Levels are stored from 0 and shown from 1: a stored 4 reads as 5.
        label->text = std::to_string(PrefStore::GetInt(kCurrentLevelKey, 0) + 1);
    } else {
        Log::Warning("GameManager: LevelText is not set; the level number is not shown");
    }
    SetMusicVolume(0.35f);
}

void GameManager::OnDisable() { Unsubscribe(); }

void GameManager::OnDestroy() { Unsubscribe(); }

// Runs on disabling and again on destruction; zeroing the id makes the second call do nothing. The
// subscribed callback holds this, so it must be gone before the component is.
void GameManager::Unsubscribe() {
    if (levelCompletedSubscription_.id != 0) {
        LevelComplete::LevelCompleted.Unsubscribe(levelCompletedSubscription_.id);
        levelCompletedSubscription_.id = 0;
    }
}

void GameManager::OnFixedUpdate() {
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    Rigidbody* body = car ? car->GetRigidbody() : nullptr;
    if (!body) return;
    const double now = Engine::Current().GameTime();
    for (const PhysicsWorld::Touch& touch : PhysicsWorld::Of(*this).TouchingOf(*body))
        lastTouch_[touch.rigidbody ? &touch.rigidbody->GetEntity() : nullptr] = now;
    // An entry exactly 0.5 seconds old stays, and NewImpact already takes it as new. The keys are
    // only compared, so an entity destroyed meanwhile does no harm here.
    for (auto it = lastTouch_.begin(); it != lastTouch_.end();)
        it = now - it->second > kImpactSeparation ? lastTouch_.erase(it) : std::next(it);
    WatchLevelBounds(*body);
}

// A repeated touch moves the time on even when it is not new, so the gap runs from the last touch,
// not from the counted one. Touches at 10.0, 10.3 and 10.7 seconds are one impact, since no gap
// reaches 0.5; one at 11.3 is new.
bool GameManager::NewImpact(const Rigidbody* other) {
    const double now = Engine::Current().GameTime();
    auto [it, added] = lastTouch_.try_emplace(other ? &other->GetEntity() : nullptr, now);
    const bool fresh = added || now - it->second >= kImpactSeparation;
    it->second = now;
    return fresh;
}

void GameManager::WatchLevelBounds(const Rigidbody& car) {
    if (IsLevelFailed || IsLevelPassed) return;
    if (!boundsKnown_) {
        // The level is what the static colliders make; it is built before the car is spawned.
        boundsKnown_ = PhysicsWorld::Of(*this).StaticBounds(boundsMin_, boundsMax_);
        if (!boundsKnown_) return;
    }
    const Vector3 p = car.GetTransform().Position();
    const float m = kLevelBoundsMargin;
    // There is no upper limit on y, so a car in the air over the level is still in it. With
    // boundsMin_.x at -50 the car is outside below -52.
    const bool outside = p.y < boundsMin_.y - m || p.x < boundsMin_.x - m ||
                         p.x > boundsMax_.x + m || p.z < boundsMin_.z - m || p.z > boundsMax_.z + m;
    // One step back inside sets the time to 0, so only an unbroken second outside fails the level;
    // separate short trips over the edge do not add up.
    outsideFor_ = outside ? outsideFor_ + Time::FixedDeltaTime() : 0;
    if (outsideFor_ >= kLeftLevelTime) LeftTheLevel();
}

// The reason is set first because LevelFailed puts it on the screen, and a set reason also keeps a
// later collision from writing its own.
void GameManager::LeftTheLevel() {
    if (IsLevelFailed || IsLevelPassed) return;
    FailReason = kLeftTheRoadReason;
    OnLevelFailed.Invoke();
    IsLevelFailed = true;
    LevelFailed();
    // Held where it left, so that the views of the end do not follow it down.
    if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle())
        if (Rigidbody* body = car->GetRigidbody()) body->SetEnabled(false);
}

// CollisionCount starts at 1 and is raised after a hit is handled, so with the default limit of 3
// the first two hits are warnings and the third takes the failing branch. That branch leaves the
// count alone, so each later impact takes it again.
void GameManager::OnPlayerCollision(const CollisionInfo& collision) {
    if (!shouldDamage) return;
    if (CollisionCount >= MaxCollisionCount) {
        // IsLevelFailed is set further down, so the hit at the limit is announced once although
        // this branch repeats.
        if (!IsLevelFailed && !IsLevelPassed) OnCollisionCounted.Invoke(collision, CollisionCount);
        if (FailReason.empty()) FailReason = kCollisionLimitReason;
        OnLevelFailed.Invoke();
        if (!IsLevelPassed) IsLevelFailed = true;
        LevelFailed();
        return;
    }
    OnCollisionCounted.Invoke(collision, CollisionCount);
    if (CollisionCount == 1) {
        CallLater("StopCar", kStopCarDelay, [this] { StopCar(); });
        Show(LevelUnplayable, "LevelUnplayable", true);
    }
    if (collision.entity) {
        if (auto* blinker = collision.entity->GetComponent<MeshRendererBlinker>())
            blinker->Blink(CollisionCount);
    }
    ++CollisionCount;
}

void GameManager::enableShouldDamage() { shouldDamage = true; }

// The shared end of both failures. It can run again for each impact past the limit, so its steps
// have to bear repeating; after a pass it does nothing, which keeps a late crash from covering the
// finish.
void GameManager::LevelFailed() {
    if (IsLevelPassed) return;
    ShowEndView("GameManager.LevelFailed");
    if (Text* reason = FailedReasonText.Get())
        reason->text = FailReason.empty() ? kCollisionLimitReason : FailReason;
    CallLater("ShowLevelFailedUI", kFailedUiDelay, [this] { ShowLevelFailedUI(); });
    Show(LevelUnplayable, "LevelUnplayable", false);
    if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle()) {
        car->canControl = false;
        if (Rigidbody* body = car->GetRigidbody()) body->SetVelocity(Vector3::Zero());
    } else {
        Log::Warning("GameManager.LevelFailed: no active player vehicle; nothing to stop");
    }
    if (Entity* screen = LevelFailedUi.Get()) {
        if (failedButtonsWired_ != screen) {
            Transform& panel = screen->GetTransform().GetChild(0);
            Extensions::AddButtonEventChild(panel, "AdButton", this, &GameManager::ShowSkipLevelAd);
            Extensions::AddButtonEventChild(panel, "ResetButton", this, &GameManager::ResetLevel);
            failedButtonsWired_ = screen;
        }
    } else {
        Log::Warning("GameManager: LevelFailedUi is not set; its buttons are not wired");
    }
    if (ShowAdOnLevelFailed) ShowAdOnLevelFailed = false;
}

void GameManager::ShowLevelFailedUI() { Show(LevelFailedUi, "LevelFailedUi", true); }

void GameManager::StopCar() {
    if (Rigidbody* body = ActiveCarBody("GameManager.StopCar")) body->SetVelocity(Vector3::Zero());
}

// After a failure the finish still raises its event and moves progress on, but IsLevelPassed stays
// false and GameOver shows no screen, so the failure screen is left alone.
void GameManager::LevelCompleted() {
    OnLevelCompleted.Invoke();
    if (!IsLevelFailed) IsLevelPassed = true;
    SetMusicVolume(0.6f);
    CallLater("GameOver", kGameOverDelay, [this] { GameOver(); });
    // Progress advances even after a failure: reaching the finish counts.
    if (Levels* data = Data("LevelCompleted")) data->LevelUp();
    Show(LevelUnplayable, "LevelUnplayable", false);
    if (ShowAdOnLevelComplete) ShowAdOnLevelComplete = false;
}

void GameManager::GameOver() {
    Time::SetTimeScale(1);
    if (!IsLevelFailed) Show(GameOverUi, "GameOverUi", true);
}

void GameManager::ShowCarUnlockNotification() {
    Show(CarUnlockedNotification, "CarUnlockedNotification", true);
}

void GameManager::ShowSkipLevelAd() {
    Log::Info("Level Skip Called");
    OnLevelSkipButtonPressed.Invoke();
}

// nextCalled is set before progress moves, so a second report of the same skip cannot advance it
// twice.
void GameManager::OnLevelSkipped() {
    if (nextCalled) return;
    nextCalled = true;
    if (Levels* data = Data("OnLevelSkipped")) data->LevelUp();
    NextLevel();
}

void GameManager::NextLevel() {
    Log::Info("Next");
    Levels* data = Data("NextLevel");
    if (!data) return;
    // With LevelsPerMode at 20, a current level of 19 still loads; at 20 progress goes back to 0
    // and the closing screen appears in place of a scene load.
    if (data->CurrentLevel() < data->LevelsPerMode) {
        data->LoadNextLevel();
    } else {
        data->SetCurrentLevel(0);
        Show(GameCompletedUI, "GameCompletedUI", true);
    }
}

void GameManager::GotoMenu() {
    Time::SetTimeScale(1);
    Engine::Current().LoadScene(0);
}

void GameManager::ResetLevel() {
    Time::SetTimeScale(1);
    IsLevelFailed = false;
    IsLevelPassed = false;
    Engine::Current().LoadScene(Engine::Current().ActiveSceneName());
}

void GameManager::Pause(bool status) { Time::SetTimeScale(status ? 0.0f : 1.0f); }

// The argument means music on, the reverse of the muted flag: true unmutes.
void GameManager::MusicVolume(bool status) { AudioSystem::SetMuted(AudioChannel::Music, !status); }

void GameManager::SetController(int index) {
    VehicleSettings& settings = VehicleSettings::Instance();
    switch (index) {
        case 0:
            settings.mobileControlType = MobileControlType::SteeringWheel;
            break;
        case 1:
            settings.mobileControlType = MobileControlType::TouchButtons;
            break;
        case 2:
            settings.mobileControlType = MobileControlType::Gyro;
            break;
        default:
            break;  // kept as it was; the index is still stored
    }
    PrefStore::SetInt(kControllerKey, index);
}

void GameManager::Show(const Ref<Entity>& screen, const char* setting, bool visible) {
    if (Entity* e = screen.Get()) {
        e->SetActive(visible);
    } else {
        Log::Warning(std::string("GameManager: ") + setting + " is not set; nothing to " +
                     (visible ? "show" : "hide"));
    }
}

Levels* GameManager::Data(const char* operation) {
    if (!LevelsData)
        Log::Error(std::string("GameManager.") + operation +
                   ": LevelsData is not set; progress is not changed");
    return LevelsData.get();
}

void GameManager::SetMusicVolume(float volume) { MusicPlayer::SetMusicVolume(volume); }

}  // namespace sd

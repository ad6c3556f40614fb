#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Text.h"

#include "progress/Levels.h"
#include "progress/PrefKeysManager.h"
#include "ui/LoadScene.h"

namespace sd {

// The car selection screen: one car at a time at a display spot, locks by progress with a note
// on how to unlock, the last unlocked car shown remembered as the player's car, and the start
// of the game.
class CarsSelection : public Component {
    SD_COMPONENT(CarsSelection)
public:
    // ---- settings ----
    LevelsRef LevelsData;                   // car templates, CarsLocksLevels, CarLocks
    Ref<Text> statusText;                   // the lock note; its parent entity is the note panel
    Ref<Entity> SpawnPoint;                 // where the shown car stands (its transform)
    Ref<ParticleEffect> particalFromScene;  // played at every car change
    // ---- state ----
    Ref<Entity> LastCar;  // the car now shown
    // ---- settings ----
    Ref<Entity> startBtn;        // entity with the start button
    Ref<LoadScene> SceneLoader;  // loads the game scene
    // ---- state ----
    int locks = 0;    // index of the last car unlocked by progress
    int current = 0;  // index of the car shown

    static constexpr int kGameScene = 2;        // scene number of the level scene
    static constexpr float kStartDelay = 0.3f;  // seconds of game time before the load begins
    static constexpr std::string_view kCurrentCarKey = PrefKeysManager::CURRENT_CAR_KEY;

    void NextCar();
    void PreviousCar();
    void ChangeCar();
    void StartButton();

    void OnStart() override;

    // The lock note of a car: the completed levels that open it (counted over every mode,
    // as "allLevels" counts them) and how many are done.
    static std::string LockNote(int levelsNeeded, int levelsDone);
    // The completed levels that open car `index`: the least count of it and of every car
    // after it, since meeting a later car's count opens every car before it too.
    int LevelsToUnlock(size_t index) const;

private:
    Levels& Data() const;
    Button& StartButtonComponent() const;
    Routine LoadGame();

    // A copy (a spawned clone) has not wired the start button.
    struct ListenerSlot {
        ListenerId id = 0;  // 0: none
        ListenerSlot() = default;
        ListenerSlot(const ListenerSlot&) {}
        ListenerSlot& operator=(const ListenerSlot&) { return *this; }
    };
    ListenerSlot startListener_;
};

}  // namespace sd

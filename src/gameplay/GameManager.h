#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/physics/CollisionInfo.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

#include "progress/Levels.h"

namespace sd {

// Runs the play of one level: counts the player car's collisions against a limit, fails or
// completes the level, advances progress, shows the level scene's screens and carries the
// operations of its buttons. One lives in the level scene; others find it as the first live
// component of its kind.
class GameManager : public Component {
    SD_COMPONENT(GameManager)
public:
    // ---- settings ----
    std::vector<AnimationControllerRef>
        anims;             // read by the level builder: 0 and 1 animate barrier blocks
    LevelsRef LevelsData;  // progress
    bool ShowAdOnLevelComplete = false;  // cleared when a level completes
    bool ShowAdOnLevelFailed = false;    // cleared when a level fails
    Ref<Entity> GameOverUi;              // shown after a completed level
    Ref<Entity> LevelFailedUi;    // shown after a failed level; first child holds the buttons
    Ref<Entity> GameCompletedUI;  // shown when the last level of the mode is done
    Ref<Entity> LevelUnplayable;  // shown from the first counted collision to the end
    Ref<Entity> CarUnlockedNotification;  // shown when a completion unlocks a car
    Ref<Text> LevelText;                  // shows the level number
    int MaxCollisionCount = 3;            // collision limit
    Event<> OnLevelCompleted;             // raised when the level is completed
    Event<> OnLevelFailed;                // raised at every collision at or past the limit
    Event<> OnLevelSkipButtonPressed;     // raised by the skip button
    Ref<Text> FailedReasonText;           // the failure screen's line that says why
    // Raised for each counted collision (its number from 1, the one at the limit included,
    // once), before the count acts: records and the failure's explanation listen.
    Event<const CollisionInfo&, int> OnCollisionCounted;

    // ---- state ----
    bool IsLevelFailed = false;
    bool IsLevelPassed = false;
    int CollisionCount = 1;     // the number of the next counted collision
    bool shouldDamage = false;  // collisions count only once set, 3 s after enabling
    bool nextCalled = false;    // the skip was taken in this scene
    int CurrentController = 0;  // steering control index; also the default when none is stored
    std::string FailReason;     // why the level failed, as the failure screen says it

    // Seconds of game time before collisions count, and the other fixed delays of the level.
    static constexpr float kDamageDelay = 3;       // seconds
    static constexpr float kStopCarDelay = 1;      // seconds after the first counted hit
    static constexpr float kFailedUiDelay = 1;     // seconds
    static constexpr float kGameOverDelay = 1.5f;  // seconds
    // A counted collision is a new impact: touching an obstacle after this long clear of it.
    // Static obstacles (walls, gates, the road) are one obstacle, so resting against a wall or
    // scraping along its pieces is one impact; each moving body (a traffic car, a crate that
    // broke away) is one of its own.
    static constexpr float kImpactSeparation = 0.5f;  // seconds
    // Out of the level (below it, or outside its bounds by the margin) this long fails it.
    static constexpr float kLeftLevelTime = 1;      // seconds
    static constexpr float kLevelBoundsMargin = 2;  // metres
    static constexpr const char* kCollisionLimitReason =
        "Too many collisions. Try again, or skip this level once.";
    static constexpr const char* kLeftTheRoadReason = "You left the road";

    // ---- operations (also the targets of the scene's buttons and events) ----
    void OnPlayerCollision(const CollisionInfo& collision);
    void enableShouldDamage();
    void LevelFailed();
    // The car left the level: fails it through the same steps as the collision limit, with
    // its own reason.
    void LeftTheLevel();
    void ShowLevelFailedUI();
    void StopCar();
    void LevelCompleted();
    void GameOver();
    void ShowCarUnlockNotification();
    void ShowSkipLevelAd();
    void OnLevelSkipped();
    void NextLevel();
    void GotoMenu();
    void ResetLevel();
    void Pause(bool status);
    void MusicVolume(bool status);
    void SetController(int index);
    // Shows the cross-promotion full-screen ad; the target of the level scene's full-screen ad
    // button (GameManagerPromoAd.cpp).
    void ShowPromoAd();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Notes what the car touches (for new impacts) and whether it is still in the level.
    void OnFixedUpdate() override;

    // Installs what the platform and progress call into the game: the vehicle controller's
    // collision hook (to OnPlayerCollision of the first live game manager) and the
    // car-unlocked notice of Levels.LevelUp. Every game manager does it when enabled.
    static void InstallHooks();
    // The first live game manager, or null.
    static GameManager* FindLive();
    // Whether a collision with this party (its rigid body, null for a static collider) is a
    // new impact; notes the touch either way. The collision hook counts only new impacts.
    bool NewImpact(const Rigidbody* other);

private:
    // Shows or hides a screen setting; an unset one is a scene mistake, reported, not fatal.
    void Show(const Ref<Entity>& screen, const char* setting, bool visible);
    // The volume of the music player's own source (0.35 in play, 0.6 after completion);
    // nothing without a music player.
    void SetMusicVolume(float volume);
    Levels* Data(const char* operation);
    void Unsubscribe();

    void WatchLevelBounds(const Rigidbody& car);

    // A copy (from a template) subscribes on its own.
    SubscriptionId levelCompletedSubscription_;
    // The failure screen whose buttons have their listeners: every hit past the limit runs
    // the failure steps again, and one tap must still act once.
    Ref<Entity> failedButtonsWired_;
    // Game time each obstacle was last touched; the static world is the null key.
    std::unordered_map<const Entity*, double> lastTouch_;
    bool boundsKnown_ = false;
    Vector3 boundsMin_, boundsMax_;
    float outsideFor_ = 0;  // seconds the car has been out of the level
};

}  // namespace sd

#pragma once
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/ui/Text.h"

#include "progress/Levels.h"

namespace sd {

// The record of one generated level button: the button, its lock and the lock's ad button.
struct LevelSelection {
    Ref<Entity> ButtonObject;  // the spawned button entity
    Ref<Entity> LockObject;    // its child "Lock"
    Ref<Entity> AdLockButton;  // the lock's child "AdButton"
    int index = 0;             // level index, 0-based

    // Click callbacks of the button, its lock and its ad button.
    void OnClicked() const;
    void OnClickedLocked() const;
    void ShowAd() const;
    bool IsLockShown() const;
};

// The level selection screen: one button per level of a mode, locked or unlocked, with the
// ad button on the first locked level and the unlock the scene calls after the ad.
class LevelsUiManager : public Component {
    SD_COMPONENT(LevelsUiManager)
public:
    // ---- settings ----
    LevelsRef LevelsData;  // levels per mode, colours, button template, UnlockAll,
                           // LeaveFirstLevelUnlocked
    Ref<Text> infoText;    // chosen level number and the level count
    Ref<Entity> playBtn;   // entity with the play button; usable only for an unlocked level
    // ---- state ----
    std::vector<Ref<Entity>> LevelBtns;  // generated buttons, in level order
    std::vector<std::shared_ptr<LevelSelection>> levelSelections;  // their records, in level order
    // ---- settings ----
    Event<> OnLevelSelected;  // a level button itself (not its lock) was clicked
    Event<> OnLockedClicked;  // the lock of a level after the ad-lock level was clicked
    // Every level click, with the level index and whether its lock shows; each enabled screen
    // listens with OnLevelChange. One per program.
    static inline StaticEvent<int, bool> OnLevelClicked;
    // ---- state ----
    int indexOfAdlock = -1;  // the locked level whose ad button is live; -1: none
    int currentMode = 0;     // the mode the buttons were generated for

    void GenerateLevels(int mode);
    void OnLevelChange(int index, bool locked);
    void Unlock();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Levels& Data() const;
    static void CheckButtonTemplate(Template& button);
    void DestroyButtons();
    void Unsubscribe();

    // A copy (a spawned clone) is not subscribed: it must never drop the original's listener.
    SubscriptionId subscription_;
};

}  // namespace sd

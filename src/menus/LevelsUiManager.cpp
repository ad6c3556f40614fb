/*
 * Builds the level buttons of one mode and keeps their locks, colours and stored lock flags in
 * step. OnDisable destroys the buttons and OnEnable only subscribes, so a re-enabled screen stays
 * empty until GenerateLevels is called again. A click travels from a button's LevelSelection
 * record through the static OnLevelClicked event to OnLevelChange, which updates the info text and
 * the play button. The ad button goes to the first locked level, tracked by indexOfAdlock; Unlock
 * opens that level and moves the ad button on to the next.
 */
#include "menus/LevelsUiManager.h"

#include <stdexcept>
#include <string>

#include "platform/core/Require.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include "gameplay/Extensions.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

constexpr const char* kLockChild = "Lock";
constexpr const char* kAdButtonChild = "AdButton";

// The records hold no pointer to their screen, so their callbacks look it up at click time. Only
// this first manager gets OnLevelSelected and OnLockedClicked, while OnLevelClicked reaches each
// subscribed screen.
LevelsUiManager& FirstLiveManager() {
    LevelsUiManager* manager = Engine::Current().FindFirst<LevelsUiManager>();
    if (!manager) throw std::runtime_error("LevelSelection: no live LevelsUiManager");
    return *manager;
}

Image& ButtonImage(Entity& button) {
    Image* image = button.GetComponent<Image>();
    if (!image)
        throw std::runtime_error("LevelsUiManager: level button '" + button.name +
                                 "' has no image");
    return *image;
}

}  // namespace

// ---------------------------------------------------------------- LevelSelection

bool LevelSelection::IsLockShown() const { return LockObject && LockObject->ActiveSelf(); }

void LevelSelection::OnClicked() const {
    // Stored before the events go out, so a listener that reads the preference already sees the
    // new level. PlayerSpawn later builds the level stored here.
    PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, index);
    FirstLiveManager().OnLevelSelected.Invoke();
    LevelsUiManager::OnLevelClicked.Raise(index, IsLockShown());
}

// Leaves the stored level as it was but still raises OnLevelClicked, so the info text shows the
// locked level and the play button is disabled.
void LevelSelection::OnClickedLocked() const {
    Log::Info("Locked Clicked");
    FirstLiveManager().OnLockedClicked.Invoke();
    LevelsUiManager::OnLevelClicked.Raise(index, IsLockShown());
}

void LevelSelection::ShowAd() const { Log::Info("Show Ad Clicked"); }

// ---------------------------------------------------------------- LevelsUiManager

Levels& LevelsUiManager::Data() const {
    Require(LevelsData, "LevelsUiManager", "LevelsData");
    return *LevelsData;
}

// Checked before anything is spawned, so that a wrong template leaves no half-built screen.
void LevelsUiManager::CheckButtonTemplate(Template& button) {
    // GenerateLevels dereferences the label, the lock and the ad button without testing them and
    // relies on these checks; another child used there needs its check here.
    const std::string where = "LevelsUiManager: level button template '" + button.Name() + "'";
    Entity& root = button.Root();
    if (!root.GetComponent<Button>())
        throw std::runtime_error(where + " has no button on its root");
    if (!root.GetComponent<Image>()) throw std::runtime_error(where + " has no image on its root");
    if (!root.GetComponentInChildren<Text>(true))
        throw std::runtime_error(where + " has no text label");
    Entity* lock = root.FindChild(kLockChild);
    if (!lock || !lock->GetComponent<Button>())
        throw std::runtime_error(where + " has no child 'Lock' with a button");
    Entity* ad = lock->FindChild(kAdButtonChild);
    if (!ad || !ad->GetComponent<Button>())
        throw std::runtime_error(where + " has no child 'Lock/AdButton' with a button");
}

void LevelsUiManager::GenerateLevels(int mode) {
    const Levels& data = Data();
    if (!data.levelButton)
        throw std::runtime_error("LevelsUiManager: LevelsData has no levelButton template");
    CheckButtonTemplate(*data.levelButton);

    // A second generation while the screen stays enabled replaces the first set: two sets
    // would show every level twice and leave the ad-lock index pointing into the old one.
    DestroyButtons();
    currentMode = mode;
    // A missing lock key reads as locked in the loop below, so a mode opened for the first time
    // needs an explicit false for level 0. An existing true is kept unless LeaveFirstLevelUnlocked
    // is set, which overwrites it at every generation.
    const std::string firstKey = Levels::LevelLockKey(0, mode);
    if (!PrefStore::HasKey(firstKey)) PrefStore::SetBool(firstKey, false);
    if (data.LeaveFirstLevelUnlocked) PrefStore::SetBool(firstKey, false);

    bool adLockPlaced = false;
    indexOfAdlock = -1;
    for (int i = 0; i < data.LevelsPerMode; ++i) {
        Entity& button = Engine::Current().Spawn(data.levelButton->Root(), &GetTransform());
        auto record = std::make_shared<LevelSelection>();
        record->ButtonObject = &button;
        record->LockObject = button.FindChild(kLockChild);
        record->AdLockButton = record->LockObject->FindChild(kAdButtonChild);
        record->index = i;
        // The callback captures the shared record and so keeps it alive for as long as the button
        // holds the callback, even after levelSelections is cleared.
        Extensions::AddButtonEvent(button, [record] { record->OnClicked(); });
        button.GetComponentInChildren<Text>(true)->text = std::to_string(i + 1);
        levelSelections.push_back(record);

        const bool locked =
            PrefStore::GetBool(Levels::LevelLockKey(i, mode), true) && !data.UnlockAll;
        record->LockObject->SetActive(locked);
        // Levels before the first locked one get no lock callback, the first locked one gets the
        // ad callback, and later ones get a hidden ad button and the locked callback. With levels
        // 0 to 2 open and 3 locked, indexOfAdlock becomes 3; with UnlockAll it stays -1.
        if (adLockPlaced) {
            record->AdLockButton->SetActive(false);
            Extensions::AddButtonEvent(*record->LockObject,
                                       [record] { record->OnClickedLocked(); });
        } else if (locked) {
            Extensions::AddButtonEvent(*record->AdLockButton, [record] { record->ShowAd(); });
            indexOfAdlock = i;
            adLockPlaced = true;
        }
        ButtonImage(button).color = locked ? data.LockedColor : data.UnlockedColor;
        LevelBtns.emplace_back(&button);
    }
}

void LevelsUiManager::OnLevelChange(int index, bool locked) {
    Require(infoText, "LevelsUiManager", "infoText");
    infoText->text = "<size=\"150\">" + std::to_string(index + 1) + "/</size>" +
                     std::to_string(Data().LevelsPerMode);
    Require(playBtn, "LevelsUiManager", "playBtn");
    Button* play = playBtn->GetComponent<Button>();
    if (!play)
        throw std::runtime_error("LevelsUiManager: play button entity '" + playBtn->name +
                                 "' has no button");
    play->interactable = !locked;
}

void LevelsUiManager::Unlock() {
    // Without a locked level on screen there is nothing the ad could have paid for.
    if (indexOfAdlock < 0 || indexOfAdlock >= static_cast<int>(levelSelections.size())) {
        Log::Warning("LevelsUiManager: Unlock with no ad-lock level on screen; nothing unlocked");
        return;
    }
    const Levels& data = Data();
    const LevelSelection& record = *levelSelections[static_cast<size_t>(indexOfAdlock)];
    record.AdLockButton->GetComponent<Button>()->onClick.RemoveAllListeners();
    record.LockObject->SetActive(false);
    ButtonImage(*record.ButtonObject).color = data.UnlockedColor;
    // Written under the mode the buttons were generated for, so the next GenerateLevels for that
    // mode finds the level open.
    PrefStore::SetBool(Levels::LevelLockKey(indexOfAdlock, currentMode), false);
    // With the ad lock on index 3 of 10 levels, level 3 has just opened, level 4 now shows its ad
    // button and indexOfAdlock becomes 4. The lock of level 4 itself stays until the next call.
    // The last level has no successor, so nothing moves on.
    if (indexOfAdlock < data.LevelsPerMode - 1 &&
        indexOfAdlock + 1 < static_cast<int>(levelSelections.size())) {
        std::shared_ptr<LevelSelection> next =
            levelSelections[static_cast<size_t>(indexOfAdlock) + 1];
        next->AdLockButton->SetActive(true);
        Extensions::AddButtonEvent(*next->AdLockButton, [next] { next->ShowAd(); });
        ++indexOfAdlock;
    }
}

void LevelsUiManager::OnEnable() {
    // Drops a subscription left from an earlier enable, so that one click is not handled twice.
    Unsubscribe();
    // OnDisable always runs before this screen goes, and unsubscribes.
    subscription_.id =
        OnLevelClicked.Subscribe([this](int index, bool locked) { OnLevelChange(index, locked); });
}

void LevelsUiManager::OnDisable() {
    DestroyButtons();
    Unsubscribe();
}

void LevelsUiManager::DestroyButtons() {
    for (const Ref<Entity>& button : LevelBtns)
        if (button) Engine::Current().Destroy(*button);
    LevelBtns.clear();
    levelSelections.clear();
    indexOfAdlock = -1;
}

void LevelsUiManager::OnDestroy() { Unsubscribe(); }

void LevelsUiManager::Unsubscribe() {
    // Id 0 means no subscription, and the reset below lets OnDisable and OnDestroy both come here
    // without unsubscribing twice.
    if (subscription_.id != 0) OnLevelClicked.Unsubscribe(subscription_.id);
    subscription_.id = 0;
}

}  // namespace sd

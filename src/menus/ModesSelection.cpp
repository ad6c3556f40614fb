/*
 * Applies the unlock rule of the level data to the mode buttons and saves the mode picked.
 * OnEnable works the buttons out afresh each time, so progress made in the meantime counts.
 * SetMode stores the mode along with the offset its levels start from.
 */
#include "menus/ModesSelection.h"

#include <stdexcept>
#include <string>

#include "platform/core/Require.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {

Levels& ModesSelection::Data() const {
    Require(LevelsData, "ModesSelection", "LevelsData");
    return *LevelsData;
}

void ModesSelection::SetUsable(bool talented, bool skilled) {
    // Both buttons are checked before either changes, so a missing one does not leave the pair
    // half set.
    if (!TelentedBtn || !SkilledButton)
        throw std::runtime_error("ModesSelection: a mode button is not set");
    TelentedBtn->interactable = talented;
    SkilledButton->interactable = skilled;
}

void ModesSelection::OnEnable() {
    const Levels& data = Data();
    Require(ModesScreen, "ModesSelection", "ModesScreen");
    ModesScreen->SetActive(true);
    switch (data.UnlockModesCondition()) {
        case UnlockModesConditions::FIRST_LEVEL_UNLOCKED:
            SetUsable(true, true);
            Require(NoteText, "ModesSelection", "NoteText");
            NoteText->GetEntity().SetActive(false);
            break;
        case UnlockModesConditions::LEVEL_REACHED_TO:
            Require(NoteText, "ModesSelection", "NoteText");
            NoteText->text = "complete the level " + std::to_string(data.LevelReachedTo) +
                             " to unlock next mode";
            SetUsable(data.IsModeOpen(1), data.IsModeOpen(2));
            break;
        case UnlockModesConditions::LOCKED_COMPLETE_PREVIOUS:
            // The note is left as it stands, so this rule works without a NoteText.
            SetUsable(data.IsModeOpen(1), data.IsModeOpen(2));
            break;
    }
}

void ModesSelection::SetMode(int mode) {
    const Levels& data = Data();
    // Spans both writes below, as the offset is derived from the mode and the two must match.
    const PrefStore::Transaction together;
    PrefStore::SetInt(PrefKeysManager::MODE_KEY, mode);
    // With ScenesDifference 3 and 10 levels per mode, mode 2 starts from 3 + 2 * 10 = 23.
    const int startsFrom = data.ScenesDifference + mode * data.LevelsPerMode;
    PrefStore::SetInt(PrefKeysManager::LEVEL_STARTS_FROM_KEY, startsFrom);
    Log::Info("Level Starts From = " + std::to_string(startsFrom));
}

}  // namespace sd

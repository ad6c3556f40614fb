/*
 * Keeps the settings screen's volume, steering and camera choices in line with the stored
 * preferences. The setters store a choice at once and keep a copy in the component; OnEnable
 * reloads the copies, so a change made elsewhere shows when the screen is enabled again. OnUpdate
 * works from those copies and from the switches' own status to repaint buttons, captions and the
 * tilt note.
 */
#include "scenes/SettingsView.h"

#include <cmath>

#include "platform/input/GameInput.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/ControlPrefs.h"
#include "scenes/Theme.h"
#include "ui/MusicPlayer.h"

namespace sd {
namespace {

// List positions must match the choice's numbers; a choice outside the list leaves all buttons
// secondary.
void Highlight(const std::vector<Ref<Button>>& buttons, int chosen) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        const auto style = static_cast<int>(i) == chosen ? Theme::ButtonStyle::Primary
                                                         : Theme::ButtonStyle::Secondary;
        Entity& e = buttons[i]->GetEntity();
        if (auto* face = e.GetComponent<Image>()) Theme::SetButtonFace(*face, style);
        if (Entity* label = e.FindChild("Label"))
            if (auto* text = label->GetComponent<Text>())
                text->color = Theme::ButtonTextColor(style);
    }
}

}  // namespace

void SettingsView::SetVolumeStep(int step) {
    // Step 3 gives 3 / 4 = 0.75; step 9 is clamped to 4 and gives 1.
    const float volume =
        static_cast<float>(Clamp(step, 0, kVolumeSteps - 1)) / static_cast<float>(kVolumeSteps - 1);
    volumeStep = Clamp(step, 0, kVolumeSteps - 1);
    PrefStore::SetFloat(PrefKeysManager::ST_VOLUME_KEY, volume);
    if (MusicPlayer* player = MusicPlayer::Manager.Get()) player->ChangeVOLUMESettings(volume);
}

void SettingsView::SetControlType(int type) {
    controlType = type;
    PrefStore::SetInt(PrefKeysManager::CURRENT_CONTROLLER_KEY, type);
}

void SettingsView::SetCameraView(int view) {
    ControlPrefs::SetCameraView(view);
    // Read back instead of copied from the argument, so the highlight follows what ControlPrefs
    // reports.
    cameraView = ControlPrefs::CameraView();
}

int SettingsView::StoredVolumeStep() {
    const float volume = PrefStore::GetFloat(PrefKeysManager::ST_VOLUME_KEY, 1);
    // Rounds to the nearest step: 0.6 * 4 = 2.4 gives step 2. The clamp keeps a stored volume
    // outside 0 to 1 within the button list.
    return Clamp(static_cast<int>(std::lround(volume * (kVolumeSteps - 1))), 0, kVolumeSteps - 1);
}

int SettingsView::StoredControlType() {
    return PrefStore::GetInt(PrefKeysManager::CURRENT_CONTROLLER_KEY, 0);
}

void SettingsView::OnEnable() {
    volumeStep = StoredVolumeStep();
    controlType = StoredControlType();
    cameraView = ControlPrefs::CameraView();
}

void SettingsView::OnUpdate() {
    Highlight(volumeButtons, volumeStep);
    Highlight(controlButtons, controlType);
    Highlight(cameraButtons, cameraView);
    if (Text* note = tiltNote.Get()) {
        // Tilt needs a motion sensor; say what steers when there is none.
        note->SetEnabled(controlType == 2);
        note->text = GameInput::Get().TiltSourceDescription();
    }
    for (const Ref<ToggleButtonControl>& toggle : switches) {
        if (!toggle) continue;
        if (Entity* label = toggle->GetEntity().FindChild("Label"))
            if (auto* text = label->GetComponent<Text>())
                text->text = toggle->CurrentStatus ? "ON" : "OFF";
    }
}

}  // namespace sd

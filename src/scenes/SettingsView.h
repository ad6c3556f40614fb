#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include "ui/ToggleButtonControl.h"

namespace sd {

// The settings screen's choices: the master volume in steps (kept in the preference store so
// it holds across runs), the steering control the level scene starts with, the chase view, and the
// captions of the on/off switches. The chosen step and control are shown in the primary colour.
class SettingsView : public Component {
    SD_COMPONENT(SettingsView)
public:
    static constexpr int kVolumeSteps = 5;  // 0 %, 25 %, 50 %, 75 %, 100 %

    // ---- settings ----
    std::vector<Ref<Button>> volumeButtons;  // by step
    std::vector<Ref<Button>>
        controlButtons;  // by steering control index (0 wheel, 1 buttons, 2 tilt)
    std::vector<Ref<Button>> cameraButtons;  // by chase view (0 near, 1 normal, 2 far)
    std::vector<Ref<ToggleButtonControl>> switches;
    Ref<Text> tiltNote;  // shown while tilt is chosen: where its steering comes from

    void SetVolumeStep(int step);
    void SetControlType(int type);
    void SetCameraView(int view);
    // The stored volume's nearest step, and the stored steering control.
    static int StoredVolumeStep();
    static int StoredControlType();

    // ---- state ----
    int volumeStep = kVolumeSteps - 1;
    int controlType = 0;
    int cameraView = 1;

    void OnEnable() override;
    void OnUpdate() override;
};

}  // namespace sd

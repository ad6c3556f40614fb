#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include "progress/Levels.h"

namespace sd {

// The mode selection screen: opens or closes the TALENTED and SKILLED buttons by progress and
// the unlock settings each time it is enabled, and stores the chosen mode.
class ModesSelection : public Component {
    SD_COMPONENT(ModesSelection)
public:
    // ---- settings ----
    LevelsRef LevelsData;
    Ref<Entity> ModesScreen;
    Ref<Text> NoteText;  // the note under the mode buttons
    Ref<Button> TelentedBtn;
    Ref<Button> SkilledButton;

    void SetMode(int mode);

    void OnEnable() override;

private:
    Levels& Data() const;
    void SetUsable(bool talented, bool skilled);
};

}  // namespace sd

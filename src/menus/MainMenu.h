#pragma once
#include "platform/core/Engine.h"

namespace sd {

// The menu scene's opening screen: the back key opens and closes the exit popup, and the
// music is set to the menu's level.
class MainMenu : public Component {
    SD_COMPONENT(MainMenu)
public:
    // ---- settings ----
    Ref<Entity> exitPopup;  // asks whether to leave the app

    static constexpr float kMenuMusicVolume = 0.9f;  // volume of the music source itself, 0..1

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace sd

/*
 * Sets the music volume on start, then polls the back key each frame; the popup reference is
 * required only once a press arrives.
 */
#include "menus/MainMenu.h"

#include <stdexcept>

#include "platform/app/Input.h"
#include "platform/core/Require.h"

#include "ui/MusicPlayer.h"

namespace sd {

void MainMenu::OnStart() { MusicPlayer::SetMusicVolume(kMenuMusicVolume); }

void MainMenu::OnUpdate() {
    if (!Input::GetBackKeyDown()) return;
    Require(exitPopup, "MainMenu", "exitPopup");
    exitPopup->SetActive(!exitPopup->ActiveSelf());
}

}  // namespace sd

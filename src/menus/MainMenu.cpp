#include "menus/MainMenu.h"

#include <stdexcept>

#include "platform/app/Input.h"
#include "ui/MusicPlayer.h"

namespace sd {

void MainMenu::OnStart() { MusicPlayer::SetMusicVolume(kMenuMusicVolume); }

void MainMenu::OnUpdate() {
    if (!Input::GetBackKeyDown()) return;
    if (!exitPopup) throw std::runtime_error("MainMenu: exitPopup is not set");
    exitPopup->SetActive(!exitPopup->ActiveSelf());
}

}  // namespace sd

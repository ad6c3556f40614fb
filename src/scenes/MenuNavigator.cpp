#include "scenes/MenuNavigator.h"

#include "platform/app/Input.h"

#include "ui/MusicPlayer.h"

namespace sd {

void MenuNavigator::Prune() {
    std::erase_if(stack, [](const Ref<Entity>& e) { return !e; });
}

Entity* MenuNavigator::TopScreen() const {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it) return it->Get();
    return home.Get();
}

void MenuNavigator::Open(Entity& screen) {
    Prune();
    if (TopScreen() == &screen) return;
    if (Entity* top = TopScreen()) top->SetActive(false);
    stack.emplace_back(&screen);
    screen.SetActive(true);
}

void MenuNavigator::Back() {
    Prune();
    if (stack.empty()) return;
    Entity* closing = stack.back().Get();
    stack.pop_back();
    closing->SetActive(false);
    if (Entity* top = TopScreen()) top->SetActive(true);
}

void MenuNavigator::Home() {
    while (!stack.empty()) Back();
}

bool MenuNavigator::AnyPopupOpen() const {
    for (const Popup& p : popups)
        if (p.entity && p.entity->ActiveInHierarchy()) return true;
    return false;
}

void MenuNavigator::OnStart() {
    // The stored audio settings apply from the first screen on.
    if (MusicPlayer* player = MusicPlayer::Manager.Get()) player->GetVolumeStatus();
}

void MenuNavigator::OnUpdate() {
    if (!Input::GetBackKeyDown()) return;
    for (const Popup& p : popups) {
        if (p.entity && p.entity->ActiveInHierarchy()) {
            // The top-most open popup takes the key, whether or not it lets itself be closed.
            if (p.close) p.close();
            return;
        }
    }
    Back();
}

void MenuNavigator::OnLateUpdate() {
    // Decided after this frame's back key was handled, for the next frame: the press that
    // closed a screen is gone by then.
    if (mainMenu) mainMenu->SetEnabled(!AnythingOpen());
}

}  // namespace sd

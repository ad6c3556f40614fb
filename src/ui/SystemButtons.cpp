/*
 * Backs the buttons that leave a scene, quit the app or open the rating page. The base class hooks
 * the tap handler up on enable and drops the button's listeners on disable.
 */
#include "ui/SystemButtons.h"

#include "platform/app/AppServices.h"
#include "platform/core/Log.h"

namespace sd {

void SystemButton::OnEnable() {
    GetEntity().GetOrAddComponent<Button>().onClick.AddListener(this, &SystemButton::Act);
}

void SystemButton::OnDisable() {
    if (Button* button = GetComponent<Button>()) button->onClick.RemoveAllListeners();
}

void BackButton::Back() {
    Engine& engine = Engine::Current();
    int active = engine.ActiveSceneIndex();
    // Steps one scene down and stops at 0: scene 3 leads to 2, while scene 0 loads itself again.
    int n = active >= 1 ? active - 1 : 0;
    Log::Info("Going To =" + std::to_string(n));
    engine.LoadScene(n);
}

void QuitButton::Quit() { AppServices::Quit(); }

std::string RateUsButton::StoreLink() {
    return "market://details?id=" + AppServices::AppIdentifier();
}

std::string RateUsButton::Link() const {
    return AppServices::Platform() == RunningPlatform::Android ? StoreLink() : webPage;
}

void RateUsButton::OnEnable() {
    // The override replaces the base version, so without this call the tap would not be hooked up.
    SystemButton::OnEnable();
    if (AppServices::Platform() != RunningPlatform::Android)
        Log::Info("Rate us Sat at = " + Link());
}

void RateUsButton::RateUs() { AppServices::OpenUrl(Link()); }

Routine CloseBtn::ShowButton() {
    co_await Wait(5.0f);
    GetEntity().SetActive(true);
}

}  // namespace sd

#include "ads/NewAdTimer.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Button.h"

namespace sd {

void NewAdTimer::OnCreate() {
    // One timer per scene: not kept alive, so each scene's ad canvas brings its own.
    ClaimSingleInstance(*this, Instance, /*keepAlive=*/false);
}

void NewAdTimer::OnStart() {
    // The label stays hidden until the next full-screen show.
    GetEntity().SetActive(false);
    timerIsRunning = true;
    SetCloseButtonInteractable(false);
}

void NewAdTimer::OnUpdate() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        timeRemaining -= Time::DeltaTime();
        DisplayTime(timeRemaining);
    } else {
        timerIsRunning = false;
        // assign(1, ...) rather than = "X": g++ 12 warns falsely (-Wrestrict) on the literal.
        if (timeText) timeText->text.assign(1, 'X');
        SetCloseButtonInteractable(true);
        timeRemaining = kLaterCountdown;
    }
}

void NewAdTimer::DisplayTime(float timeToDisplay) {
    const int seconds = static_cast<int>(std::floor(std::fmod(timeToDisplay + 1.0f, 60.0f)));
    if (timeText) timeText->text = std::to_string(seconds);
}

void NewAdTimer::SetCloseButtonInteractable(bool interactable) {
    if (!adCloseBtn) return;
    if (Button* button = adCloseBtn->GetComponent<Button>()) button->interactable = interactable;
}

}  // namespace sd

#include "scenes/LevelHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/app/Input.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/GameInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "scenes/Theme.h"

namespace sd {

int LevelHud::CountedCollisions() const {
    const GameManager* m = manager.Get();
    if (!m) return 0;
    // CollisionCount is the number of the next hit; the hit at the limit fails the level
    // without being added to it.
    return m->CollisionCount - 1 + (m->IsLevelFailed ? 1 : 0);
}

bool LevelHud::LevelEnded() const {
    const GameManager* m = manager.Get();
    return !m || m->IsLevelFailed || m->IsLevelPassed;
}

bool LevelHud::IsPaused() const {
    return (pauseScreen && pauseScreen->ActiveSelf()) || ControlsShown();
}

void LevelHud::SetPaused(bool paused) {
    if (paused && LevelEnded()) return;
    if (GameManager* m = manager.Get()) m->Pause(paused);
    if (Entity* screen = controlsScreen.Get(); screen && !paused) screen->SetActive(false);
    if (Entity* screen = pauseScreen.Get()) screen->SetActive(paused);
}

bool LevelHud::ControlsShown() const { return controlsScreen && controlsScreen->ActiveSelf(); }

void LevelHud::ShowControls(bool show) {
    if (!IsPaused()) return;
    if (Entity* screen = pauseScreen.Get()) screen->SetActive(!show);
    if (Entity* screen = controlsScreen.Get()) screen->SetActive(show);
}

void LevelHud::ChooseSteering(int index) {
    if (GameManager* m = manager.Get()) m->SetController(index);
    controlType = index;
    ShowChoice();
}

void LevelHud::ToggleMusic() {
    musicOn = !musicOn;
    if (GameManager* m = manager.Get()) m->MusicVolume(musicOn);
    ShowMusic();
}

std::string LevelHud::Summary(float shownSeconds) const {
    const GameManager* m = manager.Get();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", shownSeconds);
    return "collisions " + std::to_string(CountedCollisions()) + " / " +
           std::to_string(m ? m->MaxCollisionCount : 0) + "      time " + seconds + " s";
}

void LevelHud::OnStart() {
    // The game manager restored the stored control when it was enabled.
    if (GameManager* m = manager.Get()) {
        controlType = m->CurrentController;
        m->OnCollisionCounted.AddListener(this, &LevelHud::OnCountedHit);
    }
    musicOn = !AudioSystem::IsMuted(AudioChannel::Music);
    ShowChoice();
    ShowMusic();
}

void LevelHud::OnFixedUpdate() {
    const VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    if (const Rigidbody* body = car ? car->GetRigidbody() : nullptr)
        carVelocity_ = body->Velocity();
}

void LevelHud::OnCountedHit(const CollisionInfo& collision, int number) {
    const VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    const Rigidbody* body = car ? car->GetRigidbody() : nullptr;
    const float speed =
        ClosingSpeed(collision, body ? body->Velocity() : carVelocity_, carVelocity_);
    hitStrength_ = hitLeast + (1 - hitLeast) * Clamp01(speed / std::max(hitFullSpeed, 0.1f));
    if (ChaseCamera* camera = Engine::Current().FindFirst<ChaseCamera>())
        camera->Shake(hitStrength_);
    flashPip_ = number - 1;
    flashLength_ = flashLeft_ = flashSeconds * (0.5f + 0.5f * hitStrength_);
}

void LevelHud::ShowMusic() {
    if (Image* icon = musicIcon.Get())
        if (auto sprite = Theme::Art(musicOn ? "icons/Music" : "icons/MusicOff"))
            icon->sprite = sprite;
}

void LevelHud::OnDestroy() {
    // A paused scene left for another must not leave the game frozen.
    if (IsPaused()) Time::SetTimeScale(1);
}

void LevelHud::OnUpdate() {
    const GameManager* m = manager.Get();
    if (!m) return;
    const bool ended = LevelEnded();
    if (!ended) playSeconds += Time::DeltaTime();
    const int counted = CountedCollisions();
    flashLeft_ = std::max(0.0f, flashLeft_ - Time::DeltaTime());
    ShowPips(counted);
    // Labels are written only when they change: a new text is laid out again when drawn.
    auto write = [](Text* t, std::string text) {
        if (t && t->text != text) t->text = std::move(text);
    };
    write(collisionsText.Get(),
          std::to_string(counted) + " / " + std::to_string(m->MaxCollisionCount));
    if (Text* t = speedText.Get()) {
        const VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
        const int kmh = car ? static_cast<int>(std::lround(std::fabs(car->SpeedKmh()))) : 0;
        write(t, std::to_string(kmh));
    }
    if (!summaryTexts.empty()) {
        const std::string summary = Summary();
        Text* counting = countingSummary.Get();
        for (const Ref<Text>& label : summaryTexts)
            if (label.Get() != counting) write(label.Get(), summary);
        if (counting) {
            // The time runs up to the time driven as the screen comes up, easing in at the end.
            const bool shown = counting->GetEntity().ActiveInHierarchy();
            counted_ = shown ? counted_ + Engine::Current().UnscaledDeltaTime() : 0;
            const float t = countUpSeconds > 0 ? std::min(1.0f, counted_ / countUpSeconds) : 1;
            const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
            write(counting, Summary(playSeconds * eased));
        }
    }
    if (Entity* b = pauseButton.Get(); b && b->ActiveSelf() == ended) b->SetActive(!ended);
    if (ended && IsPaused()) SetPaused(false);

    // The pause key and the back key both open and close the pause screen.
    const bool toggle = GameInput::Get().PausePressed() || Input::GetBackKeyDown();
    if (toggle && ControlsShown()) {
        ShowControls(false);  // back to the pause screen first
    } else if (toggle && !ended) {
        SetPaused(!IsPaused());
    }
}

void LevelHud::ShowPips(int counted) {
    const int n = static_cast<int>(pips.size());
    for (int i = 0; i < n; ++i) {
        Image* pip = pips[static_cast<size_t>(i)].Get();
        if (!pip) continue;
        const bool filled = i < counted;
        // The last pip is the hit that fails the level: it shows red once reached.
        pip->color = !filled ? Theme::Track : i == n - 1 ? Theme::Danger : Theme::Primary;
        if (i == FlashingPip()) {
            // The newest hit's pip blinks red and white, harder the harder the hit.
            const float t = flashLength_ - flashLeft_;
            const bool red = std::fmod(t * flashRate, 1.0f) < 0.5f;
            const Color white = Color::White();
            const float k = 0.4f + 0.6f * hitStrength_;
            pip->color = red ? Theme::Danger : Color::Lerp(Theme::Danger, white, k);
        }
    }
}

void LevelHud::ShowChoice() {
    for (size_t i = 0; i < steeringButtons.size(); ++i) {
        Button* b = steeringButtons[i].Get();
        Image* face = b ? b->GetComponent<Image>() : nullptr;
        if (!face) continue;
        const bool chosen = static_cast<int>(i) == controlType;
        Theme::SetButtonFace(*face,
                             chosen ? Theme::ButtonStyle::Primary : Theme::ButtonStyle::Secondary);
        if (Entity* label = b->GetEntity().FindChild("Label"))
            if (Text* t = label->GetComponent<Text>())
                t->color = Theme::ButtonTextColor(chosen ? Theme::ButtonStyle::Primary
                                                         : Theme::ButtonStyle::Secondary);
    }
    if (Text* note = tiltNote.Get()) {
        // As in the settings: tilt needs a motion sensor; say what steers when there is none.
        note->SetEnabled(controlType == 2);
        note->text = GameInput::Get().TiltSourceDescription();
    }
}

}  // namespace sd

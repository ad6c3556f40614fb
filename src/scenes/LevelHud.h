#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "gameplay/GameManager.h"

namespace sd {

// The level scene's heads-up display and pause: the counted collisions as pips against the
// limit, the car's speed, the pause screen (button, pause key or back key) and the steering
// choice. It reads the game manager; the game manager knows nothing of it.
class LevelHud : public Component {
    SD_COMPONENT(LevelHud)
public:
    // ---- settings ----
    Ref<GameManager> manager;
    std::vector<Ref<Image>> pips;  // one per collision the limit allows
    Ref<Text> collisionsText;      // "2 / 8"
    Ref<Text> speedText;           // km/h, whole numbers
    Ref<Entity> pauseButton;       // hidden once the level has ended
    Ref<Entity> pauseScreen;
    Ref<Entity> controlsScreen;                // opened from the pause screen, in its place
    std::vector<Ref<Button>> steeringButtons;  // by control index
    Ref<Text> tiltNote;                        // pause: what steers while tilt is chosen
    Ref<Image> musicIcon;                      // shows whether the music plays
    std::vector<Ref<Text>> summaryTexts;       // result screens: collisions and time
    Ref<Text> countingSummary;    // one of them whose time counts up when its screen shows
    float countUpSeconds = 1.2f;  // real seconds from 0 to the time driven
    // A counted hit shakes the chase camera and flashes its pip, both by how hard it was.
    float hitFullSpeed = 14;    // m/s closing speed of a full-strength hit (50 km/h head-on)
    float hitLeast = 0.25f;     // strength of the gentlest counted hit, 0..1
    float flashSeconds = 0.8f;  // a full-strength hit's flash; a gentle one flashes half as long
    float flashRate = 7;        // flashes per second

    // ---- state ----
    int controlType = 0;    // the steering control shown as chosen
    bool musicOn = true;    // the level's music button lets the music play
    float playSeconds = 0;  // game seconds from the scene's start to the end of the level

    // Collisions counted so far, the one at the limit included.
    int CountedCollisions() const;
    // The latest counted hit: its strength (0..1) and the pip flashing for it (-1: none).
    float HitStrength() const { return hitStrength_; }
    int FlashingPip() const { return flashLeft_ > 0 ? flashPip_ : -1; }
    bool LevelEnded() const;
    bool IsPaused() const;

    void SetPaused(bool paused);
    // The controls screen in place of the pause screen, or the pause screen back.
    void ShowControls(bool show);
    bool ControlsShown() const;
    void ChooseSteering(int index);
    // The music button: pauses or resumes the game's audio through the game manager.
    void ToggleMusic();
    // "collisions 2 / 8   time 41.3 s", with the time given or the time driven.
    std::string Summary() const { return Summary(playSeconds); }
    std::string Summary(float seconds) const;

    void OnStart() override;
    void OnFixedUpdate() override;  // remembers the car's velocity a hit is judged by
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnCountedHit(const CollisionInfo& collision, int number);
    void ShowPips(int counted);
    void ShowChoice();
    void ShowMusic();
    float counted_ = 0;    // real seconds the counting summary has been on screen
    Vector3 carVelocity_;  // m/s, before the latest physics step
    float hitStrength_ = 0;
    int flashPip_ = -1;
    float flashLength_ = 0;  // seconds
    float flashLeft_ = 0;    // seconds
};

}  // namespace sd

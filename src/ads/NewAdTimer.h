#pragma once
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace sd {

// The countdown of the full-screen ad: keeps its close button unusable for a few seconds and
// shows the seconds left. One per scene.
class NewAdTimer : public Component {
    SD_COMPONENT(NewAdTimer)
public:
    // ---- settings ----
    float timeRemaining = 4;      // seconds of game time left of the current countdown
    bool timerIsRunning = false;  // the countdown runs
    Ref<Text> timeText;           // the countdown label; shares its entity with the timer
    Ref<Entity> adCloseBtn;       // the full-screen ad's close button (an entity with a button)

    static constexpr float kLaterCountdown = 3;  // seconds of every countdown after the first
    static inline Ref<NewAdTimer> Instance;      // the live timer

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // The label shows floor((t + 1) mod 60): 3.2 seconds left shows 4, -0.05 shows 0.
    void DisplayTime(float timeToDisplay);
    // Sets the usable flag of the button on adCloseBtn, when there is one.
    void SetCloseButtonInteractable(bool interactable);
};

}  // namespace sd

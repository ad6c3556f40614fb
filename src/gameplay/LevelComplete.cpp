/*
 * Handles the car's arrival in the finish trigger. Entry switches the view and takes the controls,
 * then starts two timers: StopCar brings the car to rest, and the routine later raises the static
 * event.
 */
#include "gameplay/LevelComplete.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

#include "gameplay/EndOfLevelView.h"

namespace sd {

void LevelComplete::OnTriggerEnter(Collider& other) {
    if (levelCompleted) return;
    // The player's car is the root entity of its colliders.
    Entity& root = other.GetTransform().Root().GetEntity();
    VehicleController* car = root.GetComponent<VehicleController>();
    if (!car) return;
    carController = car;

    ChaseCamera* camera = Engine::Current().FindFirst<ChaseCamera>();
    vehicleCamera = camera;
    if (camera) {
        ApplyEndOfLevelView(*camera);
    } else {
        Log::Warning("LevelComplete: no vehicle camera in the scene; the finish view is skipped");
    }
    car->indicators = IndicatorState::All;

    // Set before the timers start, so another collider of the same car cannot start them again.
    levelCompleted = true;
    car->canControl = false;
    StartRoutine(CompleteLevelEvent());
    CallLater("StopCar", kStopDelay, [this] { StopCar(); });
}

void LevelComplete::StopCar() {
    // Raised before the car is looked up, so listeners hear of the arrival even if the car was
    // destroyed during the delay.
    OnArrived.Invoke();
    VehicleController* car = carController.Get();
    Rigidbody* body = car ? car->GetRigidbody() : nullptr;
    if (!body) {
        Log::Warning("LevelComplete: the arrived car is gone; nothing to stop");
        return;
    }
    body->SetVelocity(Vector3::Zero());
}

Routine LevelComplete::CompleteLevelEvent() {
    co_await Wait(kCompleteDelay);
    LevelCompleted.Raise();
}

}  // namespace sd

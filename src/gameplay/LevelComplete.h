#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {

// The finish of a level, on an entity whose collider is a trigger: the player's car that
// enters it loses control and is stopped, and two seconds later the completed level is
// announced through a static event that the game manager listens to.
class LevelComplete : public Component {
    SD_COMPONENT(LevelComplete)
public:
    // ---- state ----
    bool levelCompleted = false;           // the car has arrived; later entries are ignored
    Event<> OnArrived;                     // raised when the car is stopped at the finish
    Ref<VehicleController> carController;  // the arriving car
    Ref<ChaseCamera> vehicleCamera;        // the camera found on arrival

    // The level is completed; outlives scenes (the game manager subscribes while enabled).
    static inline StaticEvent<> LevelCompleted;

    static constexpr float kStopDelay = 0.08f;  // seconds after entry
    static constexpr float kCompleteDelay = 2;  // seconds after entry

    void OnTriggerEnter(Collider& other) override;
    void StopCar();
    Routine CompleteLevelEvent();
};

}  // namespace sd

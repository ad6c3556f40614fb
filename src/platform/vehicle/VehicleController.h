#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/CollisionInfo.h"
#include "platform/vehicle/VehicleInput.h"
#include "platform/vehicle/VehicleTuning.h"

namespace sd {

class Rigidbody;
class Template;
struct VehicleState;

enum class IndicatorState { Off, Left, Right, All };

// One wheel: where it hangs and what it does. Positions are in the car's frame.
struct WheelSettings {
    Vector3 position;      // metres: where the suspension meets the body
    float radius = 0.31f;  // metres
    bool steer = false;
    bool drive = false;
    bool handbrake = false;  // locked by the handbrake
    Ref<Entity> visual;      // moved to the wheel's pose each step; may be empty
};

// Drives a player car on Bullet's raycast vehicle: reads `input` at each physics step while
// `canControl` is on, turns the wheels, runs engine, brakes and steering, and reports every
// collision of the car to the game's hook before its own handling. A car becomes the active
// player vehicle when it is enabled.
class VehicleController : public Component {
    SD_COMPONENT(VehicleController)
public:
    VehicleController();
    VehicleController(const VehicleController& other);
    ~VehicleController() override;

    // ---- settings ----
    bool canControl = true;  // off: no input acts; the car rolls on
    std::vector<WheelSettings> wheels;
    VehicleTuning tuning;

    IndicatorState indicators = IndicatorState::Off;
    VehicleInput input;

    // ---- state ----
    Rigidbody* GetRigidbody() const;
    float SpeedKmh() const;    // forward speed, negative when reversing
    float SteerAngle() const;  // degrees, current front wheel angle
    float LockAngle() const;   // degrees: full lock at the present speed
    // The share of the present lock (0..1) that asks the car for `sideAcceleration` m/s^2 at its
    // present speed, by its wheelbase; 1 at a walking pace, where full lock asks for less.
    float SteerForSideAcceleration(float sideAcceleration) const;
    bool IsGrounded() const;  // any wheel touches the ground
    int CollisionsHandled() const { return collisionsHandled_; }
    // Indicator lamps blink at 1.5 Hz while an indicator is on.
    bool IndicatorLampLit() const;

    // Called for every collision of a player car before the controller's own handling. One per
    // engine: these set and read the current engine's (the values set while no engine ran are
    // every engine's start).
    using CollisionHook = std::function<void(VehicleController&, const CollisionInfo&)>;
    static void SetCollisionHook(CollisionHook hook) { Hook() = std::move(hook); }
    static CollisionHook& Hook();
    static CollisionHook& Hook(Engine& engine);

    // Called at every physics step of a car with the input about to act, before it acts: a
    // recorder reads (and may round) it, a replay writes it. One per engine, as the collision
    // hook.
    using StepInputHook = std::function<void(VehicleController&, VehicleInput&)>;
    static StepInputHook& InputHook(Engine& engine);

    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;  // wheel visuals
    void OnCollision(const CollisionInfo& collision) override;

private:
    void Build();
    void Drop();
    void HandleCollision(const CollisionInfo& collision);

    std::unique_ptr<VehicleState> state_;
    int collisionsHandled_ = 0;
};

// The default player car: a body box of about 4 x 1.5 x 1.8 m, 1200 kg, front-wheel drive,
// four wheels with child entities for their visuals.
std::shared_ptr<Template> MakeDefaultCarTemplate(const std::string& name = "Car");

}  // namespace sd

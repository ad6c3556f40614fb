/*
 * Drives a car on Bullet's raycast vehicle: each fixed step turns the input into steering, engine,
 * brake and drag forces, and each late update poses the wheel visuals from the result. The Bullet
 * objects are made by a fixed step that finds none, and dropped on disable, on destruction or by
 * the callback given to the physics world. They can therefore be absent at any call, and SpeedKmh
 * then gives 0. Settings live on the component, run-time state in VehicleState.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/GroundRaycaster.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace sd {
namespace {

constexpr float kAirDensity = 1.225f;  // kilograms per cubic metre
constexpr float kGravity = 9.81f;      // metres per second squared

}  // namespace

struct VehicleState {
    PhysicsWorld* world = nullptr;
    // Declared before the vehicle, which keeps a plain pointer to it, so that the vehicle is
    // destroyed first.
    std::unique_ptr<GroundRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr;
    float steerAngle = 0;  // degrees
};

VehicleController::VehicleController() : state_(std::make_unique<VehicleState>()) {}

// Copies the settings but takes a fresh state: two cars must not share one Bullet vehicle, and the
// copy builds its own in its first fixed step.
VehicleController::VehicleController(const VehicleController& other)
    : Component(other),
      canControl(other.canControl),
      wheels(other.wheels),
      tuning(other.tuning),
      indicators(other.indicators),
      input(other.input),
      state_(std::make_unique<VehicleState>()) {}

VehicleController::~VehicleController() { Drop(); }

namespace {
struct CollisionHookSlot {
    VehicleController::CollisionHook hook;
};
}  // namespace

VehicleController::CollisionHook& VehicleController::Hook() {
    return EngineLocal<CollisionHookSlot>().hook;
}

VehicleController::CollisionHook& VehicleController::Hook(Engine& engine) {
    return EngineLocal<CollisionHookSlot>(engine).hook;
}

namespace {
struct InputHookSlot {
    VehicleController::StepInputHook hook;
};
}  // namespace

VehicleController::StepInputHook& VehicleController::InputHook(Engine& engine) {
    return EngineLocal<InputHookSlot>(engine).hook;
}

Rigidbody* VehicleController::GetRigidbody() const { return GetComponent<Rigidbody>(); }

float VehicleController::SpeedKmh() const {
    return state_->vehicle ? state_->vehicle->getCurrentSpeedKmHour() : 0.0f;
}

float VehicleController::SteerAngle() const { return state_->steerAngle; }

float VehicleController::LockAngle() const {
    // Less lock at speed, as a driver would give.
    return Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle,
                std::fabs(SpeedKmh()) / std::max(tuning.maxSpeed, 1.0f));
}

// Gives the share of the present lock (0..1) that holds a side acceleration in m/s². With a
// wheelbase of 2.45 m, 5 m/s² at 20 m/s needs atan(2.45 * 5 / 400), about 1.75 degrees, which is
// 0.175 of a 10 degree lock.
float VehicleController::SteerForSideAcceleration(float sideAcceleration) const {
    float front = -1e9f, rear = 1e9f;
    for (const WheelSettings& w : wheels) {
        if (w.steer) front = std::max(front, w.position.z);
        if (!w.steer) rear = std::min(rear, w.position.z);
    }
    // From the foremost steered wheel to the rearmost fixed one. When either kind is missing, the
    // start values make the test fail and 2.5 is used.
    const float wheelbase = front > rear ? front - rear : 2.5f;  // metres
    const float speed = std::fabs(SpeedKmh()) / 3.6f;            // metres per second
    const float lock = LockAngle();
    // Near standstill the division by the squared speed would blow up, so full lock is the answer.
    if (speed < 0.5f || lock <= 0) return 1;
    // A car on a circle of radius r = v^2 / a turns its front wheels by about atan(L / r).
    const float angle = std::atan(wheelbase * sideAcceleration / (speed * speed)) * kRad2Deg;
    return Clamp01(angle / lock);
}

bool VehicleController::IsGrounded() const {
    if (!state_->vehicle) return false;
    for (int i = 0; i < state_->vehicle->getNumWheels(); ++i)
        if (state_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) return true;
    return false;
}

bool VehicleController::IndicatorLampLit() const {
    if (indicators == IndicatorState::Off || !Engine::HasCurrent()) return false;
    double t = Engine::Current().GameTime();
    // A cycle lasts 2/3 s and its first half is lit: at 0.8 s the remainder is 0.13 and the lamp
    // is on, at 0.5 s it is off. The shared game clock keeps all cars blinking in step.
    return std::fmod(t, 1.0 / 1.5) < 0.5 / 1.5;
}

void VehicleController::OnEnable() { VehicleRegistry::SetActivePlayerVehicle(this); }

void VehicleController::OnDisable() { Drop(); }

// An early return leaves no vehicle behind, so the next fixed step simply tries again.
void VehicleController::Build() {
    Rigidbody* rb = GetRigidbody();
    if (!rb || !rb->IsActiveAndEnabled()) return;
    state_->world = &PhysicsWorld::Of(*this);
    state_->world->Flush();
    btRigidBody* chassis = rb->BulletBody();
    if (!chassis) return;
    const btRaycastVehicle::btVehicleTuning bt = WheelTuning(tuning, rb->mass);
    state_->raycaster = std::make_unique<GroundRaycaster>(&state_->world->Bullet(), chassis);
    state_->vehicle = std::make_unique<btRaycastVehicle>(bt, chassis, state_->raycaster.get());
    // Axis indices for right, up and forward: x, y and z.
    state_->vehicle->setCoordinateSystem(0, 1, 2);
    state_->chassis = chassis;
    // Bullet would otherwise put a resting car to sleep, and it would no longer answer the
    // throttle.
    chassis->setActivationState(DISABLE_DEACTIVATION);
    for (const WheelSettings& w : wheels) {
        // Wheel positions are given from the root, while the Bullet body has its origin at the
        // centre of mass. A mount at z 1.25 with the centre at 0.1 becomes 1.15.
        btWheelInfo& info = state_->vehicle->addWheel(
            ToBt(w.position - rb->centerOfMass), btVector3(0, -1, 0), btVector3(-1, 0, 0),
            tuning.suspensionRestLength, w.radius, bt, w.steer);
        info.m_rollInfluence = tuning.rollInfluence;
    }
    state_->world->AddAction(*rb, state_->vehicle.get(), [s = state_.get()] {
        s->vehicle.reset();
        s->raycaster.reset();
        s->chassis = nullptr;
    });
}

// The world must forget the action before the vehicle is freed, and the vehicle goes before the
// raycaster it points to. A second call finds nothing left to do, so OnDisable and the destructor
// can both come here.
void VehicleController::Drop() {
    if (state_->vehicle && state_->world) state_->world->RemoveAction(state_->vehicle.get());
    state_->vehicle.reset();
    state_->raycaster.reset();
    state_->chassis = nullptr;
}

void VehicleController::OnFixedUpdate() {
    if (!state_->vehicle) Build();
    if (!state_->vehicle) return;
    Rigidbody& rb = *GetRigidbody();
    btRaycastVehicle& vehicle = *state_->vehicle;
    const float dt = Time::FixedDeltaTime();

    // Runs before the input is read, so what the hook sets on the car counts in this same step.
    if (StepInputHook& hook = InputHook(EngineOrCurrent())) hook(*this, input);
    VehicleInput in = canControl ? input : VehicleInput{};
    in.throttle = Clamp(in.throttle, -1.0f, 1.0f);
    in.brake = Clamp01(in.brake);
    in.steer = Clamp(in.steer, -1.0f, 1.0f);

    const float speedKmh = vehicle.getCurrentSpeedKmHour();
    const float speed = speedKmh / 3.6f;  // metres per second along the car, signed

    // The wheels turn at a limited rate: at 90 degrees per second and a 0.02 s step, by at most
    // 1.8 degrees.
    state_->steerAngle =
        MoveTowards(state_->steerAngle, in.steer * LockAngle(), tuning.steerSpeed * dt);

    float push = 0;  // newtons at the driven wheels, along the car
    float brake = in.brake;
    // Throttle against the motion brakes first, and pushes only once the car is slower than 0.5
    // m/s the wrong way. Rolling back at 2 m/s with throttle 0.6 gives a brake of at least 0.6 and
    // no push.
    if (in.throttle > 0) {
        if (speed < -0.5f) {
            brake = std::max(brake, in.throttle);
        } else if (speedKmh < tuning.maxSpeed) {
            // Force is power over speed, capped at low speed: 100 kW at 20 m/s allows 5000 N. The
            // floor of 1 m/s avoids dividing by zero.
            push = in.throttle * std::min(tuning.maxMotorForce,
                                          tuning.enginePower / std::max(std::fabs(speed), 1.0f));
        }
    } else if (in.throttle < 0) {
        if (speed > 0.5f) {
            brake = std::max(brake, -in.throttle);
        } else if (-speedKmh < tuning.maxReverseSpeed) {
            push = in.throttle * tuning.maxMotorForce * 0.6f;
        }
    }

    int driven = 0, locked = 0;
    for (const WheelSettings& w : wheels) {
        driven += w.drive ? 1 : 0;
        locked += w.handbrake ? 1 : 0;
    }
    // The wheel list can change after Build(), so only indices valid in both lists are used.
    const int n = std::min(static_cast<int>(wheels.size()), vehicle.getNumWheels());
    for (int i = 0; i < n; ++i) {
        const WheelSettings& w = wheels[static_cast<size_t>(i)];
        vehicle.setSteeringValue(w.steer ? state_->steerAngle * kDeg2Rad : 0.0f, i);
        vehicle.applyEngineForce(w.drive && driven ? push / static_cast<float>(driven) : 0.0f, i);
        // Bullet takes the brake as the largest rolling impulse per step.
        float wheelBrake = brake * tuning.brakeForce / static_cast<float>(n);
        if (in.throttle == 0 && w.drive && driven)
            wheelBrake += tuning.engineBraking / static_cast<float>(driven);
        if (in.handbrake && w.handbrake) {
            wheelBrake += tuning.handbrakeForce / static_cast<float>(std::max(locked, 1));
            // Overrides the engine force set above, so a driven wheel does not pull against its
            // handbrake.
            vehicle.applyEngineForce(0, i);
        }
        // Force times step length gives the impulse: 3000 N over 0.02 s is 60 N s.
        vehicle.setBrake(wheelBrake * dt, i);
    }

    // Air and rolling resistance, and a little downforce: what brings the car to rest and sets
    // its top speed together with the engine power.
    Vector3 v = rb.Velocity();
    float v2 = v.SqrMagnitude();
    // Multiplying v by its own length makes drag grow with the square of speed: a drag area of 0.7
    // at 20 m/s gives about 172 N.
    Vector3 resist = v * (-0.5f * kAirDensity * tuning.dragArea * std::sqrt(v2));
    // Rolling resistance has a fixed size and flips with direction, so near standstill it would
    // jerk the car to and fro.
    if (IsGrounded() && std::fabs(speed) > 0.1f) {
        Vector3 fwd = GetTransform().Forward();
        resist -=
            fwd * ((speed > 0 ? 1.0f : -1.0f) * tuning.rollingResistance * rb.mass * kGravity);
    }
    if (IsGrounded()) resist -= GetTransform().Up() * (tuning.downforce * v2);
    rb.AddForce(resist);
}

void VehicleController::OnLateUpdate() {
    if (!state_->vehicle) return;
    btRaycastVehicle& vehicle = *state_->vehicle;
    Rigidbody* rb = GetRigidbody();
    if (!rb) return;
    // The car's own pose as the last step left it, to place wheels that hang from it directly.
    const btTransform carPose =
        state_->chassis->getWorldTransform() *
        btTransform(btQuaternion::getIdentity(), ToBt(rb->centerOfMass)).inverse();
    const btTransform toCar = carPose.inverse();
    const int n = std::min(static_cast<int>(wheels.size()), vehicle.getNumWheels());
    for (int i = 0; i < n; ++i) {
        Entity* visual = wheels[static_cast<size_t>(i)].visual.Get();
        if (!visual) continue;
        // Posed by the last step; asking Bullet to pose it again would clear its ground contact.
        const btTransform& world = vehicle.getWheelInfo(i).m_worldTransform;
        Transform& t = visual->GetTransform();
        // A direct child takes its pose relative to the car, so it stays fitted to the root's
        // transform; any other visual gets the world pose.
        if (t.Parent() == &GetTransform()) {
            const btTransform local = toCar * world;
            t.SetLocalPosition(FromBt(local.getOrigin()));
            t.SetLocalRotation(FromBt(local.getRotation()));
        } else {
            t.SetPositionAndRotation(FromBt(world.getOrigin()), FromBt(world.getRotation()));
        }
    }
}

// The hook hears of the collision before HandleCollision() counts it.
void VehicleController::OnCollision(const CollisionInfo& collision) {
    if (CollisionHook& hook = Hook(EngineOrCurrent()))
        Engine::Guard("vehicle collision hook", [&] { hook(*this, collision); });
    HandleCollision(collision);
}

void VehicleController::HandleCollision(const CollisionInfo&) { ++collisionsHandled_; }

}  // namespace sd

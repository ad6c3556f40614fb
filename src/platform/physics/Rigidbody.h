#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;

namespace sd {

struct RigidbodyState;

enum class ForceMode {
    Force,           // newtons, spread over the next physics step
    Acceleration,    // metres per second squared, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Makes an entity move under physics: gravity, forces and contacts. The colliders of the
// entity and of its descendants (down to another rigid body) form its shape. After each
// physics step the body's pose is written to the entity's transform; moving the transform
// from outside moves the body there. A kinematic body only follows its transform.
class Rigidbody : public Component {
    SD_COMPONENT(Rigidbody)
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);  // settings only
    ~Rigidbody() override;

    float mass = 1;             // kilograms; values below 0.001 count as 0.001
    float drag = 0;             // per second: share of the speed lost each second is about drag
    float angularDrag = 0.05f;  // per second, as drag for turning
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 centerOfMass;  // metres, in the entity's frame

    Vector3 Velocity() const;  // metres per second
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;  // radians per second, about world axes
    void SetAngularVelocity(Vector3 w);
    // World position of the centre of mass.
    Vector3 WorldCenterOfMass() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `point`: full `force` at the point, falling off linearly to nothing
    // at `radius` (distance to the centre of mass); no upward part. Nothing beyond the radius.
    void AddExplosionForce(float force, Vector3 point, float radius,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    // For the physics world and the vehicle: the Bullet body while in the simulation.
    btRigidBody* BulletBody() const;
    RigidbodyState& State() const { return *state_; }

private:
    std::unique_ptr<RigidbodyState> state_;
};

}  // namespace sd

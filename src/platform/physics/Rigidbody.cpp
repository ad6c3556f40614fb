/*
 * Gives an entity a simulated body, which PhysicsWorld builds at the next flush after enabling and
 * destroys on disabling. While no Bullet body exists, velocities are kept in the component's state
 * and handed over when it is built; afterwards they are read and written on the body directly.
 * Continuous forces and torques are summed and applied at the next step, whereas impulses and
 * velocity changes act at once.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace sd {

Rigidbody::Rigidbody() : state_(std::make_unique<RigidbodyState>()) {}

// Copies the settings but not the simulation state: the copy starts with no body, no speed and no
// gathered force, and gets its own body when enabled.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      centerOfMass(other.centerOfMass),
      state_(std::make_unique<RigidbodyState>()) {}

Rigidbody::~Rigidbody() {
    // Unlike OnDisable, this does not queue the attached colliders again.
    if (state_->world) state_->world->Remove(*this, false);
}

btRigidBody* Rigidbody::BulletBody() const { return state_->body.get(); }

void Rigidbody::OnEnable() {
    // The world is looked up once and kept, so disabling and destruction reach the same one.
    if (!state_->world) state_->world = &PhysicsWorld::Of(*this);
    state_->world->Enqueue(*this);
}

void Rigidbody::OnDisable() {
    if (state_->world) state_->world->Remove(*this, true);
}

Vector3 Rigidbody::Velocity() const {
    return state_->body ? FromBt(state_->body->getLinearVelocity()) : state_->velocity;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (btRigidBody* b = state_->body.get()) {
        b->setLinearVelocity(ToBt(v));
        // Setting zero does not wake a sleeping body, so stopping it repeatedly lets it rest.
        if (v != Vector3::Zero()) b->activate();
    } else {
        state_->velocity = v;
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    return state_->body ? FromBt(state_->body->getAngularVelocity()) : state_->angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (btRigidBody* b = state_->body.get()) {
        b->setAngularVelocity(ToBt(w));
        if (w != Vector3::Zero()) b->activate();
    } else {
        state_->angularVelocity = w;
    }
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    // The Bullet body's origin is the centre of mass, so no offset is needed.
    if (state_->body) return FromBt(state_->body->getCenterOfMassPosition());
    return GetTransform().TransformPoint(centerOfMass);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // The same lower limit as in UpdateMassProperties, which also avoids dividing by zero. With
    // mass 5, an impulse of 10 adds 2 to the speed; with mass 2, an acceleration of 3 adds a force
    // of 6.
    const float m = std::max(mass, 0.001f);
    switch (mode) {
        case ForceMode::Force:
            state_->force += force;
            break;
        case ForceMode::Acceleration:
            state_->force += force * m;
            break;
        case ForceMode::Impulse:
            SetVelocity(Velocity() + force / m);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(Velocity() + force);
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            state_->torque += torque;
            break;
        case ForceMode::Acceleration:
            state_->torque += torque * std::max(mass, 0.001f);
            break;
        case ForceMode::Impulse:
            // Turning the impulse into spin takes the inertia held by the Bullet body; with no
            // body it has no effect.
            if (btRigidBody* b = state_->body.get()) {
                b->applyTorqueImpulse(ToBt(torque));
                b->activate();
            }
            break;
        case ForceMode::VelocityChange:
            SetAngularVelocity(AngularVelocity() + torque);
            break;
    }
}

// Pushes through the centre of mass, so it adds no spin. Strength falls off linearly: force 100
// and radius 10 give 60 at distance 4, and nothing from the radius outwards.
void Rigidbody::AddExplosionForce(float force, Vector3 point, float radius, ForceMode mode) {
    if (radius <= 0) return;
    Vector3 away = WorldCenterOfMass() - point;
    float distance = away.Magnitude();
    if (distance >= radius) return;
    // At the very centre there is no "away"; push up rather than not at all.
    Vector3 dir = distance > 1e-6f ? away / distance : Vector3::Up();
    AddForce(dir * (force * (1 - distance / radius)), mode);
}

}  // namespace sd

/*
 * Ties a collider's enabled state to the physics world: enabling queues it there, and disabling or
 * destroying it takes it out.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace sd {

Collider::Collider() : state_(std::make_unique<ColliderState>()) {}

// The state is not copied, because its shape and Bullet object belong to one collider.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      sharedMaterial(other.sharedMaterial),
      state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
    // Normally gone at OnDisable; a collider freed by hand while enabled leaves here.
    if (state_->world) state_->world->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const { return state_->owner; }

bool Collider::InSimulation() const {
    // Either it has a Bullet object of its own, or it rides on a body with its shape built.
    return state_->object != nullptr || (state_->owner && state_->shape);
}

void Collider::OnEnable() {
    if (!state_->world) state_->world = &PhysicsWorld::Of(*this);
    state_->world->Enqueue(*this);
}

void Collider::OnDisable() {
    if (state_->world) state_->world->Remove(*this);
}

void Collider::Refresh() {
    if (!state_->world || !IsActiveAndEnabled()) return;
    // Removal comes first, so the queued collider joins afresh with its current settings.
    state_->world->Remove(*this);
    state_->world->Enqueue(*this);
}

}  // namespace sd

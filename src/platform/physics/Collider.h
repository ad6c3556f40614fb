#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/CollisionInfo.h"
#include "platform/physics/PhysicsMaterial.h"

namespace sd {

class Rigidbody;
struct ColliderState;

// Base of the shapes that take part in the physics simulation. A collider on an entity with a
// rigid body (or below one) moves with that body; any other collider is static and follows
// its entity's transform. A trigger takes no part in contacts and reports what enters it.
//
// Settings are read when the collider joins the simulation, at the first physics step after
// it is enabled, so a collider set up in the frame it is added needs nothing more. A setting
// changed later takes effect after Refresh(), as does moving a collider's entity relative to
// the rigid body it rides on (its place on the body is taken when it joins; a static collider
// follows its entity at every step by itself). Switching the collider, its enabled flag or its
// entity off takes it out of the simulation; switching it on puts it back.
class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);  // settings only; the copy joins on its own
    ~Collider() override;

    bool isTrigger = false;
    PhysicsMaterialRef sharedMaterial;  // null: friction 0.6, no bounce

    // The rigid body this collider moves with; null while static or out of the simulation.
    Rigidbody* AttachedRigidbody() const;
    bool InSimulation() const;
    // Rebuilds the collider from its current settings and its entity's scale.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    // For the physics world: the shape in the entity's frame (scale applied), into `state`.
    virtual void BuildShape(ColliderState& state, Vector3 scale, bool forDynamicBody) const = 0;
    ColliderState& State() const { return *state_; }

private:
    std::unique_ptr<ColliderState> state_;
};

}  // namespace sd

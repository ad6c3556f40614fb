#pragma once
// Bullet-side state of colliders and rigid bodies; only the physics and vehicle layers see it.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace sd {

class Collider;
class PhysicsWorld;
class Rigidbody;
class Transform;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion r) { return btTransform(ToBt(r), ToBt(p)); }

// Stored in every Bullet object's user pointer: who it belongs to.
struct BodyLink {
    Collider* collider = nullptr;    // an object of its own (static collider or trigger)
    Rigidbody* rigidbody = nullptr;  // a rigid body's compound of colliders
};

// The collider behind a contact or ray hit on `obj`; `childIndex` picks a compound's child.
Collider* ColliderOf(const btCollisionObject* obj, int childIndex);
// The rigid body that `obj` (or `collider`, when `obj` is the collider's own) belongs to.
Rigidbody* RigidbodyOf(const btCollisionObject* obj, Collider* collider);

// Run-time state; a copied component starts with a fresh one.
struct ColliderState {
    PhysicsWorld* world = nullptr;  // the engine's service: outlives every collider
    std::unique_ptr<btStridingMeshInterface> meshData;  // triangles a mesh shape reads; outlives it
    std::unique_ptr<btCollisionShape> shape;
    btTransform shapeOffset = btTransform::getIdentity();  // centre, in the entity's frame (scaled)
    std::unique_ptr<btRigidBody> object;                   // own object while static or a trigger
    BodyLink link;
    Rigidbody* owner = nullptr;  // compound that holds the shape
    bool pending = false;        // waits for the next physics step to join
    int followIndex = -1;        // position in the world's list of objects that follow transforms
    uint64_t seenChange = 0;     // transform change count the object was placed at
    Vector3 builtScale;
};

// Run-time state of a rigid body: its Bullet body and compound, and what waits for them.
struct RigidbodyState {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    BodyLink link;
    std::vector<Collider*> colliders;  // compound children in child order
    bool pending = false;
    int index = -1;  // position in the world's body list
    uint64_t seenChange = 0;
    // Settings as last given to Bullet.
    float mass = -1, drag = -1, angularDrag = -1;
    bool kinematic = false, gravity = true;
    Vector3 centerOfMass;
    // Forces for the next step and velocities set before the body exists.
    Vector3 force, torque;
    Vector3 velocity, angularVelocity;
};

// Closest solid hit along a ray. Boxes are hit exactly (Bullet's general ray test loses
// precision on large boxes such as a long road slab); other shapes go through Bullet.
// Triggers are skipped unless asked for, and so is `ignore` (a car's own body).
class SolidRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    SolidRayCallback(const btVector3& from, const btVector3& to, bool hitTriggers = false,
                     const btCollisionObject* ignore = nullptr);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
    int childIndex = -1;  // compound child hit, -1 otherwise

private:
    bool hitTriggers_;
    const btCollisionObject* ignore_;
};

}  // namespace sd

#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace sd {

class Collider;
class Entity;
class Rigidbody;
class Transform;

// Where two colliders touch.
struct ContactPoint {
    Vector3 point;     // world position, midway between the two surfaces
    Vector3 normal;    // unit; points from the other party towards the receiver
    float separation;  // metres; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component is told when its entity starts touching another: the other party and the
// contact points. Pointers are valid during the callback only.
struct CollisionInfo {
    Collider* collider = nullptr;    // the other party's collider
    Entity* entity = nullptr;        // the entity of that collider
    Rigidbody* rigidbody = nullptr;  // the other party's rigid body, or null for a static collider
    Transform* transform = nullptr;  // the rigid body's transform, else the collider's
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity;  // metres per second, other party's velocity minus the receiver's
};

}  // namespace sd

#pragma once
#include <algorithm>
#include <cmath>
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
    // The other party's velocity, as relativeVelocity was taken (zero for a static collider).
    Vector3 OtherVelocity(Vector3 receiverVelocity) const {
        return relativeVelocity + receiverVelocity;
    }
};

// How hard a hit was: the closing speed along the contact (m/s), so a scrape along a wall
// counts for less than a head-on hit. The velocities reported with a contact are those after
// the hit was resolved, so the receiver's own from before the step (`velocityBefore`) counts too.
inline float ClosingSpeed(const CollisionInfo& c, Vector3 receiverVelocityNow,
                          Vector3 velocityBefore) {
    const Vector3 other = c.OtherVelocity(receiverVelocityNow);
    if (c.contacts.empty())
        return std::max(c.relativeVelocity.Magnitude(), (other - velocityBefore).Magnitude());
    const Vector3 n = c.contacts[0].normal;
    return std::max(std::fabs(Vector3::Dot(c.relativeVelocity, n)),
                    std::fabs(Vector3::Dot(other - velocityBefore, n)));
}

}  // namespace sd

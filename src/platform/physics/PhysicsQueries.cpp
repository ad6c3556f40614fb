// Ray casts and overlap queries against the world.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sd {

// Answers questions about the Bullet world: the closest hit along a ray, what touches a body, and
// the box around the static colliders. A ray cast first flushes waiting changes into Bullet, then
// runs the callback, which settles plain boxes while filtering candidates and leaves other shapes
// to Bullet's own test. Both paths share one closest fraction, so the nearest hit wins in
// whichever order objects come. The other two queries do not flush and read what the world already
// holds.
SolidRayCallback::SolidRayCallback(const btVector3& from, const btVector3& to, bool hitTriggers,
                                   const btCollisionObject* ignore)
    : ClosestRayResultCallback(from, to), hitTriggers_(hitTriggers), ignore_(ignore) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

// For a box this is the whole ray test, not just a filter: it records a nearer hit itself and
// returns false so that Bullet does not test the box again.
bool SolidRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore_ || (!hitTriggers_ && !obj->hasContactResponse())) return false;
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    // Slab test in the box's frame; a ray starting inside does not hit, as with other shapes.
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btTransform inv = obj->getWorldTransform().inverse();
    // `d` keeps the ray's full length, so the fractions below run from 0 to 1 like
    // m_closestHitFraction. With half 1, a = -5 and d = 10 on one axis, the ray enters at 0.4 and
    // leaves at 0.6 through a face whose normal is negative.
    const btVector3 a = inv * m_rayFromWorld, d = inv * m_rayToWorld - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero; it either stays
        // between them all along or misses.
        if (std::fabs(d[i]) < 1e-9f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    auto* self = const_cast<SolidRayCallback*>(this);
    // The axis is still -1 when no face was crossed after the start, which means the ray began
    // inside the box or on its surface.
    if (axis < 0 || enter >= self->m_closestHitFraction) return false;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    self->m_closestHitFraction = enter;
    self->m_collisionObject = obj;
    self->m_hitNormalWorld = obj->getWorldTransform().getBasis() * n;
    self->m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, enter);
    self->childIndex = -1;
    return false;  // done here
}

btScalar SolidRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                           bool normalInWorld) {
    // For a compound, Bullet passes the child's index in m_triangleIndex.
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
}

// On a miss, a zero direction or a range that is not positive, `hit` is left untouched.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit,
                           bool hitTriggers) {
    Flush();
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || maxDistance <= 0) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    SolidRayCallback cb(from, to, hitTriggers);
    bullet_->world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit->distance = cb.m_closestHitFraction * maxDistance;
        hit->collider = ColliderOf(cb.m_collisionObject, cb.childIndex);
        hit->rigidbody = RigidbodyOf(cb.m_collisionObject, hit->collider);
    }
    return true;
}

std::vector<PhysicsWorld::Touch> PhysicsWorld::TouchingOf(const Rigidbody& body) const {
    std::vector<Touch> out;
    const btCollisionObject* self = body.BulletBody();
    if (!self) return out;
    for (const auto& [a, b] : touching_) {
        if (a != self && b != self) continue;
        const btCollisionObject* other = a == self ? b : a;
        if (!other->hasContactResponse() || !self->hasContactResponse()) continue;
        // Touching pairs name whole objects, not children, so a compound is reported once, through
        // its first collider.
        Collider* c = ColliderOf(other, 0);
        if (!c) continue;
        out.push_back({c, RigidbodyOf(other, c)});
    }
    return out;
}

bool PhysicsWorld::StaticBounds(Vector3& min, Vector3& max) const {
    bool any = false;
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    const btCollisionObjectArray& objects = bullet_->world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* obj = objects[i];
        if (!obj->isStaticObject() || obj->isKinematicObject() || !obj->hasContactResponse())
            continue;
        btVector3 a, b;
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), a, b);
        // The first box seeds the bounds; growing from zero would pull in the origin, turning 100
        // to 200 into 0 to 200.
        if (!any) {
            lo = a;
            hi = b;
            any = true;
        } else {
            lo.setMin(a);
            hi.setMax(b);
        }
    }
    if (any) {
        min = FromBt(lo);
        max = FromBt(hi);
    }
    return any;
}

}  // namespace sd

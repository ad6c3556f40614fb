#pragma once
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include "platform/physics/PhysicsInternal.h"

namespace sd {

// Wheel rays that see solid ground only: not the car itself and not trigger volumes (a car
// rolling into the finish must keep its wheels on the road).
class GroundRaycaster : public btVehicleRaycaster {
public:
    GroundRaycaster(btDynamicsWorld* world, const btCollisionObject* self)
        : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        SolidRayCallback cb(from, to, false, self_);
        world_->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        if (!body) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btDynamicsWorld* world_;
    const btCollisionObject* self_;
};

}  // namespace sd

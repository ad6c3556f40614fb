#pragma once
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include "platform/physics/PhysicsInternal.h"
#include "platform/vehicle/VehicleTuning.h"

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

// A car's tuning as the wheel rays take it: travel in centimetres, and a suspension that can
// carry four times the car's weight. The bench of bare physics takes the same, to stay alike.
inline btRaycastVehicle::btVehicleTuning WheelTuning(const VehicleTuning& tuning, float mass) {
    constexpr float kGravity = 9.81f;  // metres per second squared
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = tuning.suspensionStiffness;
    bt.m_suspensionCompression = tuning.suspensionCompression;
    bt.m_suspensionDamping = tuning.suspensionRelaxation;
    bt.m_maxSuspensionTravelCm = tuning.maxSuspensionTravel * 100;
    bt.m_frictionSlip = tuning.tireGrip;
    bt.m_maxSuspensionForce = mass * kGravity * 4;
    return bt;
}

}  // namespace sd

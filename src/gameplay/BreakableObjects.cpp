/*
 * Breaks an obstacle loose on a car's hit: a Rigidbody is added, then pushed and given its
 * lifetime, or without mass the collider is switched off.
 */
#include "gameplay/BreakableObjects.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {

void BreakableObjects::OnCollision(const CollisionInfo& collision) {
    // Only a car breaks it (traffic has no vehicle controller), and only once.
    if (!collision.rigidbody || !collision.rigidbody->GetEntity().GetComponent<VehicleController>())
        return;
    // The body added below doubles as the mark that it has broken; without mass there is no such
    // mark.
    if (GetComponent<Rigidbody>()) return;

    if (Mass > 0) {
        Rigidbody& body = GetEntity().AddComponent<Rigidbody>();
        body.mass = Mass;
        const Transform& other =
            collision.transform ? *collision.transform : collision.rigidbody->GetTransform();
        // With the defaults, 30 / 100 * 70 * 1000 pushes with 21000 N, and the explosion gets
        // 63000.
        body.AddForce(other.Forward() * PushForce(), ForceMode::Force);
        if (!collision.contacts.empty())
            body.AddExplosionForce(ExplosionStrength(), collision.contacts[0].point,
                                   kExplosionRadius);
        Engine::Current().Destroy(GetEntity(), kLifetime);
    } else if (disableCollider) {
        if (Collider* collider = GetComponent<Collider>()) collider->SetEnabled(false);
    }
}

}  // namespace sd

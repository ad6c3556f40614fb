#pragma once
#include "platform/core/Component.h"
#include "platform/physics/CollisionInfo.h"

namespace sd {

// An obstacle that breaks away when the player's car hits it: it gets a rigid body, is
// pushed along the car's heading and away from the hit, and is gone 5 seconds later. With no
// mass it stays put, and may switch its collider off instead.
class BreakableObjects : public Component {
    SD_COMPONENT(BreakableObjects)
public:
    // ---- settings ----
    float Mass = 30;               // kilograms once broken away; 0 or less: it does not break away
    float ForcePercentages = 70;   // strength of the push, percent
    bool disableCollider = false;  // without mass: switch the collider off on the hit

    static constexpr float kLifetime = 5;          // seconds from the hit to its destruction
    static constexpr float kExplosionRadius = 10;  // metres

    // The push along the car's heading (newtons) and the explosion strength at the hit.
    float PushForce() const { return Mass / 100 * ForcePercentages * 1000; }
    float ExplosionStrength() const { return Mass / 100 * ForcePercentages * 3000; }

    void OnCollision(const CollisionInfo& collision) override;
};

}  // namespace sd

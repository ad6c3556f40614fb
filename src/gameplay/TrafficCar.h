#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace sd {

enum class DriveType { Slow = 0, Fast = 1 };

// A traffic car: drives straight ahead at a fixed speed, turns its wheels and is gone after
// half a minute. It is not a vehicle of the vehicle package, only an obstacle that moves.
class TrafficCar : public Component {
    SD_COMPONENT(TrafficCar)
public:
    // ---- settings ----
    float speed = 5;                  // metres per second along its forward axis
    std::vector<Ref<Entity>> wheels;  // filled when the car starts
    Vector3 direction;                // wheel turn: degrees per frame = direction x 2 x speed
    DriveType Type = DriveType::Fast;

    static constexpr float kLifetime = 30;  // seconds of game time
    // The fastest traffic the generated levels' traffic roads are long enough for.
    static constexpr float kMaxSpeed = 14;  // metres per second
    // A car that touches the player's car stops there (it must not carry it along) and is gone
    // this long after.
    static constexpr float kGoneAfterHit = 1.5f;  // seconds

    // ---- state ----
    bool stopped = false;  // it touched the player's car

    void OnStart() override;
    void OnUpdate() override;
    void OnCollision(const CollisionInfo& collision) override;
};

}  // namespace sd

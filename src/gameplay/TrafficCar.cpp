/*
 * Moves a traffic car straight along its facing and has it removed after a set time. OnStart
 * settles the facing by the side of the road and collects the wheels, and OnUpdate then drives the
 * car and turns them. A hit on a vehicle sets stopped, which ends both the driving and the
 * handling of further hits.
 */
#include "gameplay/TrafficCar.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {

namespace {
bool NamesAWheel(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("wheel") != std::string::npos;
}
}  // namespace

void TrafficCar::OnStart() {
    // Cars on the far side of the road come the other way.
    if (GetTransform().Position().z > 0) GetTransform().SetRotation(Quaternion::Euler({0, 180, 0}));
    wheels.clear();
    GetEntity().Walk(false, [&](Entity& e) {
        if (NamesAWheel(e.name)) wheels.emplace_back(e);
        return true;
    });
    Engine::Current().Destroy(GetEntity(), kLifetime);
}

void TrafficCar::OnCollision(const CollisionInfo& collision) {
    if (stopped) return;
    // The vehicle is looked for on the rigidbody's entity when there is one, and on the hit entity
    // otherwise.
    const Entity* other =
        collision.rigidbody ? &collision.rigidbody->GetEntity() : collision.entity;
    if (!other || !other->GetComponent<VehicleController>()) return;
    stopped = true;
    Engine::Current().Destroy(GetEntity(), kGoneAfterHit);
}

void TrafficCar::OnUpdate() {
    if (stopped) return;
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + t.Forward() * (speed * Time::DeltaTime()));
    // A turn per frame, not per second: how the wheels have always looked.
    const Vector3 turn = direction * (2 * speed);
    // Direction (1, 0, 0) at speed 5 gives a turn of 10 about x.
    if (turn == Vector3::Zero()) return;
    for (const Ref<Entity>& wheel : wheels)
        if (wheel) wheel->GetTransform().Rotate(turn, Space::Self);
}

}  // namespace sd

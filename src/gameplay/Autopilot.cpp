#include "gameplay/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "gameplay/LevelComplete.h"

namespace sd {

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kKmhPerMs = 3.6f;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Unsigned angle in degrees between two directions on the ground.
float TurnAngle(Vector3 a, Vector3 b) {
    a = Flat(a).Normalized();
    b = Flat(b).Normalized();
    const float d = std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f);
    return std::acos(d) * kRadToDeg;
}

}  // namespace

bool Autopilot::BuildRoute() {
    Engine& engine = Engine::Current();
    route.clear();
    for (int i = 0;; ++i) {
        Entity* point = engine.FindEntity(waypointPrefix + std::to_string(i));
        if (!point) break;
        route.push_back(point->GetTransform().Position());
    }
    if (LevelComplete* finish = engine.FindFirst<LevelComplete>()) {
        Vector3 at = finish->GetTransform().Position();
        // Aim at the middle of the trigger volume, not at its entity's pivot.
        if (auto* box = finish->GetEntity().GetComponent<BoxCollider>())
            at = finish->GetTransform().TransformPoint(box->center);
        route.push_back(at);
    }
    nextPoint = 0;
    if (route.empty()) return false;
    Log::Info("autopilot: a route of " + std::to_string(route.size()) + " points");
    return true;
}

void Autopilot::OnUpdate() {
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    if (!car) return;
    if (car_.Get() != car) {
        // A new car (the level scene spawned it): find the route it is to drive.
        car_ = car;
        stuckFor_ = reversing_ = retrying_ = 0;
        if (!BuildRoute()) Log::Warning("autopilot: the level has neither waypoints nor a finish");
    }
    if (route.empty() || !car->canControl) return;
    Drive(*car);
}

void Autopilot::Drive(VehicleController& car) {
    const float dt = Time::DeltaTime();
    const Transform& t = car.GetTransform();
    const Vector3 pos = t.Position();
    const int last = static_cast<int>(route.size()) - 1;

    // Move on past points that are reached, or already behind along the route's leg.
    while (nextPoint < last) {
        const Vector3 target = route[nextPoint];
        const Vector3 from = nextPoint > 0 ? route[nextPoint - 1] : target - t.Forward();
        const Vector3 leg = Flat(target - from);
        const bool passed = leg.SqrMagnitude() > 1e-6f && Vector3::Dot(Flat(pos - target), leg) > 0;
        if (Flat(target - pos).Magnitude() > reachRadius && !passed) break;
        ++nextPoint;
    }
    const Vector3 target = route[nextPoint];
    const Vector3 toTarget = Flat(target - pos);
    const float distance = toTarget.Magnitude();

    // Heading error, positive to the right (x right, z forward).
    const Vector3 local = t.Rotation().Inverse() * toTarget;
    const float error = std::atan2(local.x, local.z) * kRadToDeg;
    float steer = std::clamp(error / fullLockAngle, -1.0f, 1.0f);

    // The speed it may carry: slow for the corner at the next point, and for a wide error.
    float desired = cruiseSpeed;
    if (nextPoint < last) {
        const float turn = TurnAngle(target - pos, route[nextPoint + 1] - target);
        const float corner = cruiseSpeed - (cruiseSpeed - cornerSpeed) * std::min(turn / 90, 1.0f);
        const float cornerMs = corner / kKmhPerMs;
        const float allowed =
            std::sqrt(cornerMs * cornerMs + 2 * braking * std::max(distance - reachRadius, 0.0f));
        desired = std::min(desired, allowed * kKmhPerMs);
    }
    if (std::fabs(error) > 45) desired = std::min(desired, cornerSpeed);

    const float speed = car.SpeedKmh();
    VehicleInput input;
    if (reversing_ > 0) {
        reversing_ -= dt;
        if (reversing_ <= 0) retrying_ = retryTime;
        input.throttle = -1;
        input.steer = reverseSteer_;
        car.input = input;
        return;
    }
    if (retrying_ > 0) {
        // Backing out turned the nose; keep turning the same way while moving off.
        retrying_ -= dt;
        steer = -reverseSteer_;
        desired = std::min(desired, cornerSpeed);
    }
    if (speed < desired - 2) {
        input.throttle = 1;
    } else if (speed > desired + 4) {
        input.brake = std::clamp((speed - desired) / 20, 0.2f, 1.0f);
    } else {
        input.throttle = 0.35f;
    }
    input.steer = steer;

    // Pushing and going nowhere: back out, turned the other way, then try again.
    if (input.throttle > 0.5f && std::fabs(speed) < stuckSpeed) {
        stuckFor_ += dt;
        if (stuckFor_ >= stuckTime) {
            stuckFor_ = 0;
            reversing_ = reverseTime;
            // Backing out steered against the wanted turn swings the nose towards it; a second
            // try in a row goes round the other side.
            const float wanted = error >= 0 ? 1.0f : -1.0f;
            reverseSteer_ = (recoveries % 2 == 0) ? -wanted : wanted;
            ++recoveries;
        }
    } else {
        stuckFor_ = 0;
    }
    car.input = input;
}

}  // namespace sd

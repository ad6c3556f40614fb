#include "gameplay/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "gameplay/LevelComplete.h"
#include "gameplay/LevelTraffic.h"
#include "gameplay/TrafficCar.h"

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
    FindCrossing();
    return true;
}

void Autopilot::FindCrossing() {
    crossing_ = false;
    Engine& engine = Engine::Current();
    Entity* slow = engine.FindEntity(LevelTraffic::kSlowSpawnName);
    Entity* fast = engine.FindEntity(LevelTraffic::kFastSpawnName);
    if (!slow || !fast) return;
    // The lanes run along z through the two spawn points; the car is in the way of a traffic
    // car when its centre is within half a traffic car's width, its own half length and a
    // margin of a lane.
    const float a = slow->GetTransform().Position().x, b = fast->GetTransform().Position().x;
    laneX_ = (a + b) / 2;
    zoneHalfX_ = std::fabs(a - b) / 2 + margins.trafficHalfWidth + margins.carHalfLength +
                 margins.laneMargin;
    for (size_t i = 1; i < route.size(); ++i) {
        const Vector3 p = route[i - 1], q = route[i];
        if ((p.x - laneX_) * (q.x - laneX_) > 0) continue;  // this leg does not cross
        crossing_ = true;
        crossingZ_ = (p.z + q.z) / 2;
        crossingDir_ = q.x >= p.x ? 1.0f : -1.0f;
        return;
    }
}

float Autopilot::YieldSpeed(VehicleController& car, float desired) {
    if (!crossing_) return desired;
    const Vector3 pos = car.GetTransform().Position();
    // Metres to where the car would be in the way, and to where it is clear again.
    const float along = (pos.x - laneX_) * crossingDir_;
    const float toEnter = -along - zoneHalfX_, toLeave = zoneHalfX_ - along;
    if (toLeave < 0 || toEnter > margins.crossingLook ||
        std::fabs(pos.z - crossingZ_) > margins.crossingReach)
        return desired;

    const float v = std::max(car.SpeedKmh() / kKmhPerMs, 0.0f);
    const float a = crossingAcceleration;
    auto timeTo = [&](float d) { return d <= 0 ? 0.0f : (-v + std::sqrt(v * v + 2 * a * d)) / a; };
    const float margin = margins.gapTime * profile.gapMargin;
    const float enterAt = timeTo(toEnter) - margin, leaveAt = timeTo(toLeave) + margin;
    const float halfZ = margins.carHalfWidth + margins.trafficHalfLength + margins.passMargin;
    bool blocked = false;
    for (TrafficCar* traffic : Engine::Current().FindAll<TrafficCar>()) {
        const Vector3 p = traffic->GetTransform().Position();
        if (std::fabs(p.x - laneX_) > zoneHalfX_) continue;
        const float vz =
            traffic->stopped ? 0.0f : traffic->GetTransform().Forward().z * traffic->speed;
        float from, to;
        if (std::fabs(vz) < 0.01f) {
            if (std::fabs(p.z - crossingZ_) > halfZ) continue;
            from = 0;
            to = 1e9f;
        } else {
            const float t1 = (crossingZ_ - halfZ - p.z) / vz, t2 = (crossingZ_ + halfZ - p.z) / vz;
            from = std::min(t1, t2);
            to = std::max(t1, t2);
            if (to < 0) continue;  // gone by
        }
        blocked = blocked || (from < leaveAt && to > enterAt);
    }
    if (!blocked) return desired;
    // Stop short of the lanes when it can; one that cannot stop in time goes on through.
    const float room = toEnter - margins.laneStop;
    if (v * v / (2 * braking) > room + margins.laneTooLate) return desired;
    ++yields;
    return std::min(
        desired, std::sqrt(2 * braking * margins.stopBraking * std::max(room, 0.0f)) * kKmhPerMs);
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

float Autopilot::BarrierSpeed(VehicleController& car, float desired, float dt) {
    const Transform& t = car.GetTransform();
    Vector3 ahead = Flat(t.Forward());
    if (ahead.SqrMagnitude() < 1e-6f) return desired;
    ahead = ahead.Normalized();
    const float v = std::max(car.SpeedKmh() / kKmhPerMs, 0.0f);
    const float look = v * v / (2 * braking) + margins.barrierLook;
    PhysicsWorld& world = PhysicsWorld::Of(*this);
    for (float height : {margins.lowRay, margins.highRay}) {
        // From just ahead of the nose, so that the car's own body is not what it sees.
        const Vector3 from = t.Position() + Vector3::Up() * height + ahead * margins.noseAhead;
        RaycastHit hit;
        if (!world.Raycast(from, ahead, look, &hit) || !hit.collider) continue;
        const Entity& e = hit.collider->GetEntity();
        const Transform* parent = e.GetTransform().Parent();
        if (e.name != "Barrier" || !parent ||
            !parent->GetEntity().name.starts_with("BarrierBlock_"))
            continue;
        const float room = hit.distance - margins.barrierStop;
        if (v * v / (2 * braking) > room + margins.barrierTooLate)
            return desired;  // too late to stop: through
        barrierWaited_ += dt;
        if (barrierWaited_ > maxBarrierWait) return desired;  // it does not open: try anyway
        ++barrierWaits;
        return std::min(
            desired,
            std::sqrt(2 * braking * margins.stopBraking * std::max(room, 0.0f)) * kKmhPerMs);
    }
    barrierWaited_ = 0;
    return desired;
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
    const float cruise = cruiseSpeed * profile.speedGreed,
                cornering = cornerSpeed * profile.speedGreed;
    const float planBraking = braking * profile.lateBraking;
    float desired = cruise;
    if (nextPoint < last) {
        const float turn = TurnAngle(target - pos, route[nextPoint + 1] - target);
        const float corner = cruise - (cruise - cornering) * std::min(turn / 90, 1.0f);
        const float cornerMs = corner / kKmhPerMs;
        const float allowed = std::sqrt(cornerMs * cornerMs +
                                        2 * planBraking * std::max(distance - reachRadius, 0.0f));
        desired = std::min(desired, allowed * kKmhPerMs);
    }
    if (std::fabs(error) > margins.slowError) desired = std::min(desired, cornering);
    const float beforeYield = desired;
    desired = YieldSpeed(car, BarrierSpeed(car, desired, dt));
    const bool yielding = desired < beforeYield;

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
        // Backing out turned the nose; keep turning the same way while moving off, until it
        // faces its way (turning on past that runs it into the same gate from the other side).
        retrying_ -= dt;
        if (retryToward_ && error * -reverseSteer_ <= alignedError)
            retrying_ = 0;
        else
            steer = -reverseSteer_;
        desired = std::min(desired, cornerSpeed);
    }
    if (yielding && desired < margins.waitSpeed) {
        input.brake = 1;  // waiting at the lanes
    } else if (speed < desired - margins.underspeed) {
        input.throttle = 1;
    } else if (speed > desired + (yielding ? margins.yieldOverspeed : margins.overspeed)) {
        const float fullOver = yielding ? margins.yieldFullBrakeOver : margins.fullBrakeOver;
        input.brake = std::clamp((speed - desired) / fullOver, margins.leastBrake, 1.0f);
    } else {
        input.throttle = margins.holdThrottle;
    }
    input.steer = steer;

    // Pushing and going nowhere: back out, turned the other way, then try again.
    if (input.throttle > 0.5f && std::fabs(speed) < stuckSpeed) {
        stuckFor_ += dt;
        if (stuckFor_ >= stuckTime) {
            stuckFor_ = 0;
            reversing_ = reverseTime;
            // Backing out steered against the wanted turn swings the nose towards it. A car
            // stuck across the road keeps turning the same way, back and forth as a driver
            // turns in three moves; one that faces its way and is still stuck tries the other
            // side of what stopped it on its second try in a row.
            const float wanted = error >= 0 ? 1.0f : -1.0f;
            const bool across = std::fabs(error) > acrossError;
            retryToward_ = across || recoveries % 2 == 0;
            reverseSteer_ = retryToward_ ? -wanted : wanted;
            ++recoveries;
        }
    } else {
        stuckFor_ = 0;
    }
    car.input = Human(input, dt);
}

VehicleInput Autopilot::Human(VehicleInput input, float dt) {
    if (profile.steerNoise > 0) {
        // Hands that wander: a few slow waves over the distance driven, so that a wait at a
        // crossing does not change where along the road they wander.
        if (odometer_ == 0 && phases_[0] == 0) {
            std::mt19937 rng(profile.seed);
            std::uniform_real_distribution<float> phase(0, 6.2831853f);
            for (float& p : phases_) p = phase(rng);
        }
        if (car_) odometer_ += std::fabs(car_->SpeedKmh()) / kKmhPerMs * dt;
        const double s = odometer_;
        const float wander = static_cast<float>(0.5 * std::sin(s / 23.0 + phases_[0]) +
                                                0.3 * std::sin(s / 9.0 + phases_[1]) +
                                                0.2 * std::sin(s / 4.0 + phases_[2]));
        input.steer = std::clamp(input.steer + profile.steerNoise * wander, -1.0f, 1.0f);
    }
    if (profile.reactionTime <= 0) return input;
    // Acts on what it saw a reaction time ago.
    const double now = Engine::Current().GameTime();
    seen_.emplace_back(now, input);
    VehicleInput acted = seen_.front().second;
    while (!seen_.empty() && now - seen_.front().first >= profile.reactionTime) {
        acted = seen_.front().second;
        seen_.pop_front();
    }
    return acted;
}

}  // namespace sd

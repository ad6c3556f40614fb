#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/vehicle/VehicleInput.h"

namespace sd {

class VehicleController;

// How a simulated driver falls short of the plain autopilot. All zero (the default) is the
// plain autopilot; `drive difficulty` draws one profile per driver.
struct DriverProfile {
    float reactionTime = 0;  // seconds between seeing and acting
    float steerNoise = 0;    // share of full lock that the hands wander, at most
    float lateBraking = 1;   // braking assumed when planning for a corner, times the plain one
    float speedGreed = 1;    // cruise and corner speed, times the plain ones
    float gapMargin = 1;     // time kept clear of a traffic car at a crossing, times the plain one
    uint32_t seed = 0;       // of the wandering
};

// The margins the autopilot drives with: how near it lets the speed and the heading come to
// what it wants before it acts, and how much room and time it keeps from traffic and barriers.
struct AutopilotMargins {
    // Speed and heading.
    float slowError = 45;          // degrees of heading error beyond which it keeps to corner speed
    float underspeed = 2;          // km/h under the wanted speed before it gives full throttle
    float overspeed = 4;           // km/h over the wanted speed before it brakes
    float yieldOverspeed = 1;      // the same while it holds back for traffic or a barrier
    float fullBrakeOver = 20;      // km/h over the wanted speed that ask for full brake
    float yieldFullBrakeOver = 8;  // the same while it holds back
    float leastBrake = 0.2f;       // share of full brake it brakes with at least
    float holdThrottle = 0.35f;    // share of full throttle that holds a speed within the band
    float waitSpeed = 1;           // km/h: holding back for less than this, it stands on the brake
    // Stopping short of traffic and barriers.
    float stopBraking = 0.6f;  // share of `braking` it plans to stop with
    float laneStop = 1.5f;     // metres short of the traffic lanes it stops
    float laneTooLate = 2;     // metres its stopping distance may pass its room; beyond, it goes on
    float barrierStop = 1;     // metres short of a barrier it stops
    float barrierTooLate = 1;  // the same before a barrier
    float barrierLook = 8;     // metres it looks for a barrier beyond its stopping distance
    float noseAhead = 2.4f;    // metres ahead of the car's centre its rays start: past the nose
    float lowRay = 0.6f, highRay = 1.1f;  // metres above the car's position: its two rays
    // A traffic crossing.
    float gapTime = 0.6f;        // seconds kept clear of a traffic car, times the profile's margin
    float crossingLook = 70;     // metres before the lanes within which it watches the traffic
    float crossingReach = 40;    // metres along the lanes from the crossing within which it does
    float trafficHalfWidth = 1;  // metres: a traffic car's half width
    float trafficHalfLength = 2.6f;  // metres: a traffic car's half length
    float carHalfWidth = 1;          // metres: the player car's half width
    float carHalfLength = 2.4f;      // metres: the player car's half length
    float laneMargin = 0.6f;         // metres kept clear of a traffic car's side
    float passMargin = 0.8f;         // metres kept clear of a traffic car's front and back
};

// Drives the active player vehicle along the level's route: the entities "Waypoint_0",
// "Waypoint_1", ... in order, then the finish trigger (straight to the finish when the level
// has no waypoints). It writes only the car's one input value, as a player's controls do:
// steers at the next point, slows for corners and backs out when stuck, then tries again.
class Autopilot : public Component {
    SD_COMPONENT(Autopilot)
public:
    // ---- settings ----
    float cruiseSpeed = 55;    // km/h on a straight
    float cornerSpeed = 20;    // km/h through a right-angle turn of the route
    float braking = 5;         // m/s^2: the slowing assumed when planning for a corner
    float reachRadius = 4;     // metres: a point this near counts as reached
    float fullLockAngle = 30;  // degrees of heading error that ask for full steering
    float stuckSpeed = 2;      // km/h: slower than this while pushing counts as stuck
    float stuckTime = 1.2f;    // seconds stuck before backing out
    float reverseTime = 1.2f;  // seconds of backing out
    float retryTime = 1.0f;    // seconds of driving on at full lock, away from what stopped it
    float acrossError = 25;    // degrees of heading error: stuck beyond it, it turns round
    float alignedError = 8;    // degrees of heading error: within it, it has turned enough
    std::string waypointPrefix = "Waypoint_";
    DriverProfile profile;  // the plain autopilot unless set
    // At a traffic crossing: the pull away assumed when working out whether a gap is long
    // enough.
    float crossingAcceleration = 2.5f;  // m/s^2
    AutopilotMargins margins;

    // ---- state ----
    std::vector<Vector3> route;  // waypoints, then the finish
    int nextPoint = 0;           // index into route of the point driven at
    int recoveries = 0;          // times it backed out
    int yields = 0;              // frames it held back for traffic at a crossing
    int barrierWaits = 0;        // frames it held back for a moving barrier
    float maxBarrierWait = 7;    // seconds it waits at one barrier before it goes anyway

    // Where the car is heading now (the finish when the route is done), for tests and tools.
    bool HasRoute() const { return !route.empty(); }

    void OnUpdate() override;

private:
    bool BuildRoute();
    void FindCrossing();
    // The speed to keep the car clear of the traffic at the crossing ahead; `desired` when
    // there is none, or the car is committed to it.
    float YieldSpeed(VehicleController& car, float desired);
    // The speed to stop short of a moving barrier (an arm or a gate of a barrier block) that is
    // across the way ahead, as a driver waits for it to open; `desired` when none is.
    float BarrierSpeed(VehicleController& car, float desired, float dt);
    void Drive(VehicleController& car);
    VehicleInput Human(VehicleInput input, float dt);

    Ref<VehicleController> car_;
    float stuckFor_ = 0;   // seconds
    float reversing_ = 0;  // seconds of backing out left
    float retrying_ = 0;   // seconds of turning away left
    float reverseSteer_ = 0;
    bool retryToward_ = false;  // the try after backing out turns towards the way, not round
    // The crossing of the route over the traffic lanes (along z), when the level has one.
    bool crossing_ = false;
    float laneX_ = 0;          // the traffic road's centre
    float zoneHalfX_ = 0;      // metres either side of it the car's centre is in the way
    float crossingZ_ = 0;      // where the route crosses
    float crossingDir_ = 1;    // the way the route runs across it, along x
    float barrierWaited_ = 0;  // seconds waited at the barrier ahead
    // The profile's delay and wander.
    std::deque<std::pair<double, VehicleInput>> seen_;
    double odometer_ = 0;  // metres driven
    float phases_[3] = {0, 0, 0};
};

}  // namespace sd

#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace sd {

class VehicleController;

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
    std::string waypointPrefix = "Waypoint_";

    // ---- state ----
    std::vector<Vector3> route;  // waypoints, then the finish
    int nextPoint = 0;           // index into route of the point driven at
    int recoveries = 0;          // times it backed out

    // Where the car is heading now (the finish when the route is done), for tests and tools.
    bool HasRoute() const { return !route.empty(); }

    void OnUpdate() override;

private:
    bool BuildRoute();
    void Drive(VehicleController& car);

    Ref<VehicleController> car_;
    float stuckFor_ = 0;   // seconds
    float reversing_ = 0;  // seconds of backing out left
    float retrying_ = 0;   // seconds of turning away left
    float reverseSteer_ = 0;
};

}  // namespace sd

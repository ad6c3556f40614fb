#pragma once

namespace sd {

// What a driver asks of the car this moment. Player keys, touch buttons, the autopilot and
// tests all write this one value; the controller reads it at every physics step.
struct VehicleInput {
    float throttle = 0;      // -1..1; below 0 brakes while rolling forward, then reverses
    float brake = 0;         // 0..1
    float steer = 0;         // -1 full left .. 1 full right
    bool handbrake = false;  // locks the rear wheels
};

}  // namespace sd

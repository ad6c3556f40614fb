#pragma once

namespace sd {

// How a car drives: what a car design sets and the vehicle controller runs on, in one place.
struct VehicleTuning {
    float maxMotorForce = 4800;     // newtons at the driven wheels, all together
    float enginePower = 62000;      // watts: above the force limit the power limits the push
    float maxSpeed = 160;           // km/h
    float maxReverseSpeed = 30;     // km/h
    float brakeForce = 11000;       // newtons, all wheels together
    float handbrakeForce = 6000;    // newtons, handbrake wheels together
    float engineBraking = 700;      // newtons at the driven wheels off the throttle; holds the car
                                    // at rest
    float maxSteerAngle = 36;       // degrees at walking pace
    float highSpeedSteerAngle = 7;  // degrees at maxSpeed; linear in between
    float steerSpeed = 180;         // degrees per second the front wheels turn
    float dragArea = 0.72f;         // square metres: drag coefficient times frontal area
    float rollingResistance = 0.013f;    // share of the weight
    float suspensionRestLength = 0.32f;  // metres
    float suspensionStiffness = 28;      // per unit of car mass and metre
    float suspensionCompression = 3.6f;  // damping while compressing
    float suspensionRelaxation = 4.6f;   // damping while extending
    float maxSuspensionTravel = 0.22f;   // metres
    float tireGrip = 1.6f;               // friction slip of the tyres
    float rollInfluence =
        0.08f;               // 0: side forces at the centre of mass (no roll), 1: at the ground
    float downforce = 0.6f;  // newtons per (m/s)^2, keeps the car planted at speed
};

}  // namespace sd

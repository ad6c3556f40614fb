#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace sd {

class VehicleController;

enum class CameraMode { ThirdPerson = 0, Orbit = 1, Top = 2 };

// The vehicle camera: keeps its entity behind the active player vehicle at the third-person
// distance and height, looking at it. With automatic camera-mode change on, it moves to the
// next mode (third person, orbit around the car, top view) each time the change delay passes.
class ChaseCamera : public Component {
    SD_COMPONENT(ChaseCamera)
public:
    float thirdPersonDistance = 6.5f;   // metres behind the car
    float thirdPersonHeight = 2.6f;     // metres above it: the road ahead shows over the roof
    bool thirdPersonAutoFocus = false;  // ease distance and height to fit the car's size
    bool autoChangeCameraMode = false;  // step through the camera modes on a timer
    float autoChangeDelay = 10;         // seconds of game time per mode while changing
    float followSharpness = 8;          // per second: how fast the camera closes in on its place
    float orbitSpeed = 30;              // degrees per second around the car in orbit mode
    float lookAhead = 4;                // metres ahead of the car the view aims: more road ahead
    float turnSharpness = 3;            // per second: how fast the view swings round after a turn
    float baseFieldOfView = 60;         // degrees, vertical, at rest
    // The player's chase view: shares of the third-person distance and height (near < 1 < far).
    float viewDistanceScale = 1;
    float viewHeightScale = 1;
    float speedFieldOfView = 8;  // degrees added at fullSpeedView: speed feels fast
    float fullSpeedView = 120;   // km/h
    // A hit shakes the view: a short wobble across and up, fading out.
    float shakeSeconds = 0.4f;     // how long a full-strength shake lasts
    float shakeAmplitude = 0.22f;  // metres at full strength, at its start
    float shakeFrequency = 19;     // wobbles per second
    CameraMode cameraMode = CameraMode::ThirdPerson;

    // The car followed: the active player vehicle of the registry.
    VehicleController* Target() const;
    void SetCameraMode(CameraMode mode);
    void ChangeCamera();  // to the next mode
    // Shakes the view with a strength of 0..1 (a hit's, scaled by its speed); a weaker shake
    // while a stronger one runs changes nothing.
    void Shake(float strength);
    // How far the view is shaken off its place now, metres.
    Vector3 ShakeOffset() const { return shakeOffset_; }

    // Puts a Camera on its entity when it has none: the view it moves is what the window shows.
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    float modeTimer_ = 0;   // seconds in the current mode while changing automatically
    float orbitAngle_ = 0;  // degrees
    bool placed_ = false;   // jumps to its first place, follows smoothly after
    Vector3 heading_;       // the car's forward as the camera follows it, a little behind in turns
    float shakeStrength_ = 0;
    float shakeLength_ = 0;  // seconds this shake lasts
    float shakeTime_ = 0;    // seconds into it
    Vector3 shakeOffset_;
};

}  // namespace sd

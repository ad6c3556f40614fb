#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {

// The car's own sounds: an engine loop whose pitch follows the engine's speed through the
// gears, the tyres' skid while they slide and a thump on a hit. It plays through the sources
// of its children "EngineSound", "SkidSound" and "ImpactSound"; without a sound device the
// sources run silent, so the car behaves the same headless. A car whose controller is off (a
// display model) keeps quiet.
class CarAudio : public Component {
    SD_COMPONENT(CarAudio)
public:
    static constexpr const char* kEngineSound = "EngineSound";
    static constexpr const char* kSkidSound = "SkidSound";
    static constexpr const char* kImpactSound = "ImpactSound";

    // ---- settings ----
    AudioClipRef thumpClip;
    float idlePitch = 0.75f;     // engine loop's pitch with the engine at idle
    float redlinePitch = 2.1f;   // at the top of a gear
    int gears = 5;               // the note falls back at each shift, as a gearbox would
    float shiftDrop = 0.4f;      // share of the rev range the engine is at just after a shift
    float throttleRev = 0.3f;    // share of the rev range full throttle holds at a standstill
    float pitchResponse = 8;     // per second: how quickly the note follows the engine
    float engineVolume = 0.45f;  // at idle; full throttle adds a third of it
    float skidVolume = 0.8f;     // at full slide
    float skidStartSlip = 1.5f;  // m/s of sideways slide where the tyres start to squeal
    float skidFullSlip = 5;      // m/s of sideways slide at full squeal
    float thumpMinSpeed = 1;     // m/s closing speed below which a touch is silent
    float thumpFullSpeed = 10;   // m/s closing speed at full volume
    float thumpGap = 0.2f;       // seconds: one thump per hit, not one per collider touched

    // ---- state ----
    float EnginePitch() const { return pitch_; }
    float SkidLevel() const { return skid_; }  // 0 (gripping) to 1 (full slide)
    int Thumps() const { return thumps_; }

    // The pitch the engine note heads for at a speed (km/h, either way) and throttle (0..1).
    float TargetPitch(float speedKmh, float maxSpeedKmh, float throttle) const;
    // How much of a full slide a sideways speed (m/s) is, 0..1.
    float SlideLevel(float sidewaysSpeed) const;

    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;  // remembers the velocity a hit is judged by
    void OnCollision(const CollisionInfo& collision) override;

private:
    AudioSource* Source(const char* child) const;

    Ref<VehicleController> car_;
    Ref<AudioSource> engine_, skidSource_, impact_;
    float pitch_ = 0;
    float skid_ = 0;
    Vector3 lastVelocity_;     // m/s, the car's before the latest physics step
    float sinceThump_ = 1e9f;  // seconds
    int thumps_ = 0;
};

// Adds CarAudio to a car template with its three sources and the packaged clips
// "Audio/EngineLoop", "Audio/TyreSkid" and "Audio/CollisionThump" (decoded once and shared).
void AddCarAudio(Template& car);

}  // namespace sd

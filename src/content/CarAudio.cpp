#include "content/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/physics/CollisionInfo.h"
#include "platform/physics/Rigidbody.h"

namespace sd {

float CarAudio::TargetPitch(float speedKmh, float maxSpeedKmh, float throttle) const {
    const int n = std::max(1, gears);
    const float share = maxSpeedKmh > 0 ? Clamp01(std::fabs(speedKmh) / maxSpeedKmh) : 0.0f;
    const int gear = std::min(n - 1, static_cast<int>(share * static_cast<float>(n)));
    const float within = Clamp01(share * static_cast<float>(n) - static_cast<float>(gear));
    // First gear pulls away from idle; every later one starts where the shift left the engine.
    float rev = gear == 0 ? within : shiftDrop + (1 - shiftDrop) * within;
    rev = std::max(rev, Clamp01(throttle) * throttleRev);
    return idlePitch + (redlinePitch - idlePitch) * rev;
}

float CarAudio::SlideLevel(float sidewaysSpeed) const {
    const float span = std::max(1e-3f, skidFullSlip - skidStartSlip);
    return Clamp01((std::fabs(sidewaysSpeed) - skidStartSlip) / span);
}

AudioSource* CarAudio::Source(const char* child) const {
    Entity* e = GetEntity().FindChild(child);
    return e ? e->GetComponent<AudioSource>() : nullptr;
}

void CarAudio::OnStart() {
    car_ = GetComponent<VehicleController>();
    engine_ = Source(kEngineSound);
    skidSource_ = Source(kSkidSound);
    impact_ = Source(kImpactSound);
    pitch_ = idlePitch;
    if (engine_) engine_->pitch = pitch_;
}

void CarAudio::OnUpdate() {
    const float dt = Time::DeltaTime();
    sinceThump_ += dt;
    VehicleController* car = car_.Get();
    if (!car) return;
    if (!car->IsActiveAndEnabled()) {
        // A display model (the menu's turntable switches its controller off): no engine
        // running under the menu music, no squeal.
        if (AudioSource* engine = engine_.Get()) engine->volume = 0;
        if (AudioSource* skid = skidSource_.Get()) skid->volume = 0;
        skid_ = 0;
        return;
    }
    const VehicleInput& in = car->input;
    const float throttle = car->canControl ? Clamp01(std::max(in.throttle, in.brake)) : 0.0f;

    // Eased so that a gear change or a bump does not jump the note.
    const float follow = 1 - std::exp(-pitchResponse * dt);
    pitch_ += (TargetPitch(car->SpeedKmh(), car->tuning.maxSpeed, throttle) - pitch_) * follow;
    if (AudioSource* engine = engine_.Get()) {
        engine->pitch = pitch_;
        engine->volume = engineVolume * (1 + throttle / 3);
    }

    float slide = 0;
    if (Rigidbody* rb = car->GetRigidbody(); rb && car->IsGrounded()) {
        const Vector3 v = rb->Velocity();
        slide = SlideLevel(Vector3::Dot(v, GetTransform().Right()));
        // Locked rear wheels scrub along the road even when the car goes straight.
        const float forward = std::fabs(Vector3::Dot(v, GetTransform().Forward()));
        if (in.handbrake && car->canControl) slide = std::max(slide, SlideLevel(forward / 2));
    }
    skid_ += (slide - skid_) * (1 - std::exp(-12 * dt));
    if (AudioSource* skid = skidSource_.Get()) {
        skid->volume = skidVolume * skid_;
        skid->pitch = 0.9f + 0.2f * skid_;
    }
}

void CarAudio::OnFixedUpdate() {
    if (VehicleController* car = car_.Get())
        if (Rigidbody* rb = car->GetRigidbody()) lastVelocity_ = rb->Velocity();
}

void CarAudio::OnCollision(const CollisionInfo& collision) {
    // A scrape along a wall is quieter than a head-on hit.
    const VehicleController* car = car_.Get();
    const Rigidbody* body = car ? car->GetRigidbody() : nullptr;
    const float speed =
        ClosingSpeed(collision, body ? body->Velocity() : Vector3::Zero(), lastVelocity_);
    if (speed < thumpMinSpeed || sinceThump_ < thumpGap) return;
    AudioSource* impact = impact_.Get();
    if (!impact || !thumpClip || !impact->IsActiveAndEnabled()) return;
    const float span = std::max(1e-3f, thumpFullSpeed - thumpMinSpeed);
    impact->PlayOneShot(thumpClip, 0.3f + 0.7f * Clamp01((speed - thumpMinSpeed) / span));
    sinceThump_ = 0;
    ++thumps_;
}

namespace {

struct CarClips {
    AudioClipRef engine, skid, thump;
};

const CarClips& Clips() {
    // The car drives without its sounds when a file is missing or damaged.
    static const CarClips clips{LoadOptionalClip("Audio/EngineLoop"),
                                LoadOptionalClip("Audio/TyreSkid"),
                                LoadOptionalClip("Audio/CollisionThump")};
    return clips;
}

AudioSource& AddSource(Template& t, const char* name, const AudioClipRef& clip, float volume) {
    auto& source = t.CreateChild(name).AddComponent<AudioSource>();
    source.clip = clip;
    source.loop = clip != nullptr;
    source.playOnCreate = clip != nullptr;
    source.volume = volume;
    return source;
}

}  // namespace

void AddCarAudio(Template& car) {
    const CarClips& clips = Clips();
    auto& audio = car.Root().AddComponent<CarAudio>();
    audio.thumpClip = clips.thump;
    AddSource(car, CarAudio::kEngineSound, clips.engine, audio.engineVolume);
    AddSource(car, CarAudio::kSkidSound, clips.skid, 0);  // silent until the tyres slide
    AddSource(car, CarAudio::kImpactSound, nullptr, 1);
}

}  // namespace sd

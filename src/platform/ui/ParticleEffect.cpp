/*
 * Runs a play clock: Play starts it at zero, updates advance it, and on reaching the duration it
 * wraps round or stops.
 */
#include "platform/ui/ParticleEffect.h"

#include "platform/core/Engine.h"

namespace sd {

void ParticleEffect::Play() {
    if (!IsActiveAndEnabled()) return;
    playing_ = true;
    time_ = 0;
    ++playCount_;
}

void ParticleEffect::Stop() {
    playing_ = false;
    time_ = 0;
}

void ParticleEffect::OnEnable() {
    if (playOnCreate) Play();
}

void ParticleEffect::OnDisable() { Stop(); }

void ParticleEffect::OnUpdate() {
    if (!playing_) return;
    time_ += Time::DeltaTime();
    if (time_ < duration) return;
    if (loop && duration > 0) {
        // Drops whole periods, even several after a long frame: duration 1 and time 2.5 leave 0.5.
        time_ -= duration * static_cast<float>(static_cast<int>(time_ / duration));
    } else {
        Stop();
    }
}

}  // namespace sd

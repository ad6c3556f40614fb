#pragma once
#include "platform/core/Component.h"

namespace sd {

// How the particles of an effect look and move.
enum class ParticleStyle {
    Burst,     // bits flying out from the middle (a car change)
    Confetti,  // paper strips falling over the whole rectangle, turning and swaying
};

// A burst or stream of particles (sparks at a car change). Headless: only whether it plays.
class ParticleEffect : public Component {
    SD_COMPONENT(ParticleEffect)
public:
    // ---- settings ----
    ParticleStyle style = ParticleStyle::Burst;
    float duration = 1;  // seconds of game time one play lasts
    bool loop = false;
    bool playOnCreate = false;

    // Plays from the start; an effect that is not active and enabled does not play.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    int PlayCount() const { return playCount_; }  // plays started since creation
    float Elapsed() const { return time_; }       // seconds into the current play

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    bool playing_ = false;
    float time_ = 0;
    int playCount_ = 0;
};

}  // namespace sd

#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"

namespace sd {

bool AudioSource::CanPlay(const char* what) const {
    if (!IsActiveAndEnabled()) {
        Log::Warning(std::string(what) + ": the audio source on '" +
                     (HasEntity() ? GetEntity().name : std::string("?")) +
                     "' is not active and enabled; nothing plays");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        Log::Warning("Play: the audio source on '" + GetEntity().name + "' has no clip");
        return;
    }
    playing_ = true;
    playedSinceEnable_ = true;
    time_ = 0;
    AudioSystem::Record({clip->name, volume, destroyEntityWhenDone_, destroyEntityWhenDone_,
                         GetTransform().Position(), Engine::Current().FrameCount()});
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Log::Warning("PlayOneShot: no clip given to the audio source on '" + GetEntity().name +
                     "'");
        return;
    }
    oneShots_.push_back({oneShot, volumeScale, oneShot->duration});
    AudioSystem::Record({oneShot->name, volume * volumeScale, true, false,
                         GetTransform().Position(), Engine::Current().FrameCount()});
}

float AudioSource::EffectiveVolume() const {
    return AudioSystem::IsPaused() ? 0.0f : volume * AudioSystem::Volume();
}

void AudioSource::OnEnable() {
    playedSinceEnable_ = false;
    if (playOnCreate && clip) Play();
}

void AudioSource::OnStart() {
    if (playOnCreate && clip && !playedSinceEnable_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    playedSinceEnable_ = false;
}

void AudioSource::OnUpdate() {
    if (AudioSystem::IsPaused()) return;
    const float dt = Engine::Current().UnscaledDeltaTime();
    if (playing_ && !clip) playing_ = false;  // the clip was taken away while it played
    if (playing_) {
        time_ += dt;
        if (time_ >= clip->duration) {
            if (loop && clip->duration > 0) {
                time_ = std::fmod(time_, clip->duration);
            } else if (!loop) {
                playing_ = false;
                time_ = 0;
            } else {
                time_ = 0;
            }
        }
    }
    for (OneShot& s : oneShots_) s.remaining -= dt;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= 0; });
    if (destroyEntityWhenDone_ && !IsPlaying()) Engine::Current().Destroy(GetEntity());
}

}  // namespace sd

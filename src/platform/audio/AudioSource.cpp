/*
 * Turns a source's settings and its distance to the listener into voices on the audio backend,
 * while a clock of its own decides when each sound is over. Play and PlayOneShot start a voice if
 * there is a backend and record the sound either way; OnUpdate then sends fresh parameters to the
 * voices, moves the clock and drops what has run out. Because the clock needs no backend,
 * IsPlaying and PlaybackTime also work in silent runs.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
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
    if (AudioBackend* backend = AudioSystem::Backend()) {
        // The old voice has to go before its id is overwritten, or it would sound on with no way
        // to reach it. One-shots are left running.
        backend->Stop(voice_);
        voice_ = backend->Start(clip, Params());
    }
    // The one flag fills both oneShot and atPoint, since it marks the sources PlayClipAtPoint
    // makes. A sound is recorded even when no voice was free.
    AudioSystem::Record({clip->name, volume, destroyEntityWhenDone_, destroyEntityWhenDone_,
                         GetTransform().Position(), Engine::Current().FrameCount()});
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
    if (AudioBackend* backend = AudioSystem::Backend()) {
        backend->Stop(voice_);
        for (const OneShot& s : oneShots_) backend->Stop(s.voice);
    }
    voice_ = AudioBackend::kNoVoice;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Log::Warning("PlayOneShot: no clip given to the audio source on '" + GetEntity().name +
                     "'");
        return;
    }
    OneShot shot{oneShot, volumeScale, oneShot->duration};
    if (AudioBackend* backend = AudioSystem::Backend()) {
        VoiceParams params = Params(volumeScale);
        params.loop = false;
        shot.voice = backend->Start(oneShot, params);
    }
    oneShots_.push_back(shot);
    AudioSystem::Record({oneShot->name, volume * volumeScale, true, false,
                         GetTransform().Position(), Engine::Current().FrameCount()});
}

float AudioSource::EffectiveVolume() const {
    if (AudioSystem::IsPaused() || AudioSystem::IsMuted(channel)) return 0;
    return volume * AudioSystem::Volume();
}

// Distance scales only the blended share of the volume: with minDistance 1, a source 4 m away has
// gain 0.25, so spatialBlend 1 plays at 0.25 and spatialBlend 0.5 at 1 - 0.5 + 0.5 × 0.25 = 0.625.
// Past maxDistance a half-blended sound therefore still keeps half its volume.
VoiceParams AudioSource::Params(float scale) const {
    VoiceParams p;
    p.volume = EffectiveVolume() * scale;
    p.pitch = pitch;
    p.loop = loop;
    const float blend = Clamp01(spatialBlend);
    const AudioListener* listener = blend > 0 ? AudioListener::First() : nullptr;
    if (listener && HasEntity()) {
        const Transform& ear = listener->GetTransform();
        const Vector3 offset = GetTransform().Position() - ear.Position();
        const float distance = offset.Magnitude();
        // Inverse-distance falloff beyond minDistance, silent past maxDistance.
        float gain = distance <= minDistance ? 1.0f : minDistance / distance;
        if (distance >= maxDistance) gain = 0;
        p.volume *= 1 - blend + blend * gain;
        // At the listener's own position there is no direction to pan towards, so pan stays 0 and
        // nothing is divided by 0.
        if (distance > 1e-4f) {
            const Vector3 right = ear.Rotation() * Vector3::Right();
            p.pan = blend * Clamp(Vector3::Dot(offset / distance, right), -1.0f, 1.0f);
        }
    }
    return p;
}

void AudioSource::OnEnable() {
    playedSinceEnable_ = false;
    if (playOnCreate && clip) Play();
}

void AudioSource::OnStart() {
    // OnEnable has already played a clip that was set in time; the flag keeps it from being
    // restarted here.
    if (playOnCreate && clip && !playedSinceEnable_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    playedSinceEnable_ = false;
}

void AudioSource::OnUpdate() {
    // Returning here holds the clock, the one-shots' remaining time and the removal of the entity
    // until the pause ends.
    if (AudioSystem::IsPaused()) return;
    AudioBackend* backend = AudioSystem::Backend();
    if (backend) {
        if (playing_ && loop && clip && voice_ == AudioBackend::kNoVoice) {
            // Music and the engine note start with their scene, before the window opens the
            // device, and may find every channel busy: a loop takes a voice as soon as it can.
            // A one-shot that missed its moment stays unheard rather than play late.
            voice_ = backend->Start(clip, Params());
            if (voice_ != AudioBackend::kNoVoice) time_ = 0;
        } else {
            backend->Update(voice_, Params());
        }
        for (const OneShot& s : oneShots_) {
            VoiceParams params = Params(s.volumeScale);
            params.loop = false;
            backend->Update(s.voice, params);
        }
    }
    // Times are counted in clip seconds: at pitch 2, half a real second uses up one second of
    // clip. At zero or negative pitch the clock stands still.
    const float dt = Engine::Current().UnscaledDeltaTime() * (pitch > 0 ? pitch : 0.0f);
    if (playing_ && !clip) playing_ = false;  // the clip was taken away while it played
    if (playing_) {
        time_ += dt;
        if (time_ >= clip->duration) {
            if (loop && clip->duration > 0) {
                // Keeping the remainder avoids drift: 3.2 s into a 3 s loop becomes 0.2 s. A loop
                // of zero length takes the last branch, as fmod by 0 gives no number.
                time_ = std::fmod(time_, clip->duration);
            } else if (!loop) {
                playing_ = false;
                time_ = 0;
                if (backend) backend->Stop(voice_);
                voice_ = AudioBackend::kNoVoice;
            } else {
                time_ = 0;
            }
        }
    }
    for (OneShot& s : oneShots_) s.remaining -= dt;
    std::erase_if(oneShots_, [&](const OneShot& s) {
        if (s.remaining > 0) return false;
        if (backend) backend->Stop(s.voice);
        return true;
    });
    if (destroyEntityWhenDone_ && !IsPlaying()) Engine::Current().Destroy(GetEntity());
}

}  // namespace sd

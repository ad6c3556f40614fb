#pragma once
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace sd {

// Plays clips on an entity. Playback runs on real time (the game's time scale does not slow
// sound) and holds while the global audio pause is on.
class AudioSource : public Component {
    SD_COMPONENT(AudioSource)
public:
    // ---- settings ----
    AudioClipRef clip;
    float volume = 1;  // 0..1, scaled by the global volume
    bool loop = false;
    // Plays the clip each time the source is enabled (so also when created), or when it
    // starts if the clip was only set after it was enabled.
    bool playOnCreate = true;
    float pitch = 1;          // playback speed; an engine sound follows the engine's speed
    float spatialBlend = 0;   // 0 plays flat, 1 fades and pans with the distance to the listener
    float minDistance = 1;    // metres within which a spatial sound plays at full volume
    float maxDistance = 500;  // metres beyond which it is silent
    AudioChannel channel = AudioChannel::Effects;  // which switch mutes it

    // ---- playback ----
    // Plays the clip from its start; a source that is not active and enabled, or has no clip,
    // plays nothing and logs a warning.
    void Play();
    void Stop();  // stops the clip and every one-shot sound
    // Plays a clip once over whatever plays, at volume × volumeScale, without stopping it.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
    bool IsPlaying() const { return playing_ || !oneShots_.empty(); }
    float PlaybackTime() const { return time_; }  // seconds into the clip
    // The loudness a backend would play at: 0 while paused or while its channel is muted, else
    // volume × global volume.
    float EffectiveVolume() const;

    // What a sound device plays for this source now: volume with the global volume and the
    // distance to the listener, pitch, pan. `scale` is a one-shot's volume scale.
    VoiceParams Params(float scale = 1) const;

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    friend class AudioSystem;
    struct OneShot {
        AudioClipRef clip;
        float volumeScale;
        float remaining;  // seconds
        AudioBackend::VoiceId voice = AudioBackend::kNoVoice;
    };
    bool CanPlay(const char* what) const;

    bool playing_ = false;
    bool playedSinceEnable_ = false;
    float time_ = 0;
    std::vector<OneShot> oneShots_;
    bool destroyEntityWhenDone_ = false;  // the entity exists only to play one sound
    AudioBackend::VoiceId voice_ = AudioBackend::kNoVoice;
};

}  // namespace sd

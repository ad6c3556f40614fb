#pragma once
#include "platform/audio/AudioClip.h"

namespace sd {

// What a sound is, for the player's two switches: the music, or an effect (everything else:
// engine, tyres, hits, jingles, taps).
enum class AudioChannel { Effects, Music };

// How one playing sound should sound right now.
struct VoiceParams {
    float volume = 1;  // 0..1, everything included (source, global volume, distance)
    float pitch = 1;   // playback speed: 2 is an octave up
    float pan = 0;     // -1 left .. 1 right
    bool loop = false;
};

// Where sound goes: a sound device, or nowhere (no backend: headless runs and tests). The
// audio sources start, steer and stop voices; a voice that ends on its own reads as done.
class AudioBackend {
public:
    using VoiceId = int;
    static constexpr VoiceId kNoVoice = -1;

    virtual ~AudioBackend() = default;
    // kNoVoice when the clip has no samples or every channel is busy.
    virtual VoiceId Start(const AudioClipRef& clip, const VoiceParams& params) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetPaused(bool paused) = 0;
    // Frees voices that have ended; called once a frame.
    virtual void Collect() {}
};

}  // namespace sd

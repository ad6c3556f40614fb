#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace sd {

class AudioSource;

// One sound that started, kept so that tests and tools can see what was played.
struct PlayedSound {
    std::string clipName;
    float volume = 1;      // the source's volume (× the one-shot scale), before the global volume
    bool oneShot = false;  // PlayOneShot or PlayClipAtPoint
    bool atPoint = false;  // PlayClipAtPoint
    Vector3 position;      // where the playing entity stood
    long frame = 0;        // engine frame count when it started
};

// The global audio state: one volume over all sound, one pause over all sound, a mute for
// each channel (music, effects), and sounds played once at a point. State is per engine. Without a
// backend (headless runs and tests) nothing reaches a sound device; OpenDevice plugs one in.
class AudioSystem {
public:
    // Opens the sound device for this engine (and for engines made after it). Where there is
    // none (no device, SDL_AUDIODRIVER=dummy without a mixer) it logs one line and the game
    // runs silent. Returns whether sound is on.
    static bool OpenDevice();
    // Closes it again (before SDL shuts down); the game goes on silent.
    static void CloseDevice();
    // The backend sources play through, or null when silent.
    static AudioBackend* Backend();
    static void UseBackend(std::shared_ptr<AudioBackend> backend);

    static float Volume();                // 0..1, default 1
    static void SetVolume(float volume);  // clamped into 0..1; not a number counts as 0
    static bool IsPaused();
    static void SetPaused(bool paused);
    // A muted channel's sources play on, silent, so the music keeps its place in the loop.
    static bool IsMuted(AudioChannel channel);
    static void SetMuted(AudioChannel channel, bool muted);

    // Plays a clip once at a world position on a new entity in the active scene, which removes
    // itself once the clip has played out. Returns its source, or null without a clip.
    static AudioSource* PlayClipAtPoint(const AudioClipRef& clip, Vector3 position,
                                        float volume = 1);

    static const std::vector<PlayedSound>& Played();
    static void ClearPlayed();

private:
    friend class AudioSource;
    static void Record(PlayedSound sound);
};

}  // namespace sd

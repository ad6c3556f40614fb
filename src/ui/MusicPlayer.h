#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace sd {

// The audio settings of the game and the source that plays the background music; one instance
// lives for the whole run.
class MusicPlayer : public Component {
    SD_COMPONENT(MusicPlayer)
public:
    // ---- state ----
    float volume = 0;  // master volume setting, 0..1
    bool music = true;
    bool sfx = true;
    Ref<AudioSource> musicPlayer;
    static inline Ref<MusicPlayer> Manager;
    static inline Ref<MusicPlayer> singleton;

    // The master volume scales all sound; the music switch mutes the music source, the sound
    // switch every effect.
    bool IsSfx() const;
    void VolDown();
    void VolUp();
    void GetVolumeStatus();
    void ChangeVOLUMESettings(float vol);
    void ChangeMUSICSettings(bool musicStatus);
    void ChangeSFXSettings(bool sfxStatus);

    void OnCreate() override;

    // Sets the volume of the music source on the first live player's entity (the source's own
    // volume, not the global one); nothing without a player.
    static void SetMusicVolume(float v);
};

// Gives the button on its entity a tap sound.
class ButtonTapSound : public Component {
    SD_COMPONENT(ButtonTapSound)
public:
    AudioClipRef audioClip;

    void OnEnable() override;
    void OnDisable() override;
    void PlaySound();
};

}  // namespace sd

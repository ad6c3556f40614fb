/*
 * Applies the sound settings to the global AudioSystem and gives buttons a tap sound.
 * GetVolumeStatus reads the settings from the preference store and pushes them out; the Change
 * methods act on the audio system at once and write nothing back to the store. Muting works by
 * channel, so OnCreate puts the music source on the Music channel, the one the music switch mutes.
 */
#include "ui/MusicPlayer.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/core/SingleInstance.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {

bool MusicPlayer::IsSfx() const { return Manager ? Manager->sfx : sfx; }

// Leaves the volume field alone so that VolUp can return to it: with volume at 0.8 the master goes
// to 0.3 and then back to 0.8.
void MusicPlayer::VolDown() { AudioSystem::SetVolume(0.3f); }

void MusicPlayer::VolUp() { AudioSystem::SetVolume(volume); }

void MusicPlayer::GetVolumeStatus() {
    volume = PrefStore::GetFloat(PrefKeysManager::ST_VOLUME_KEY, 1);
    music = PrefStore::GetBool(PrefKeysManager::ST_MUSIC_KEY, true);
    sfx = PrefStore::GetBool(PrefKeysManager::ST_SOUNDS_KEY, true);
    AudioSystem::SetVolume(volume);
    AudioSystem::SetMuted(AudioChannel::Music, !music);
    AudioSystem::SetMuted(AudioChannel::Effects, !sfx);
}

void MusicPlayer::ChangeVOLUMESettings(float vol) {
    volume = vol;
    AudioSystem::SetVolume(vol);
}

// The music switch mutes the music alone; the sound switch every effect, taps included.
void MusicPlayer::ChangeMUSICSettings(bool musicStatus) {
    AudioSystem::SetMuted(AudioChannel::Music, !musicStatus);
}

void MusicPlayer::ChangeSFXSettings(bool sfxStatus) {
    sfx = sfxStatus;
    AudioSystem::SetMuted(AudioChannel::Effects, !sfxStatus);
}

void MusicPlayer::OnCreate() {
    // Without this return a later duplicate would take Manager over from the instance that is
    // kept.
    if (!ClaimSingleInstance(*this, singleton, /*keepAlive=*/true)) return;
    Manager = this;
    musicPlayer = GetComponent<AudioSource>();
    if (AudioSource* source = musicPlayer.Get()) source->channel = AudioChannel::Music;
}

void MusicPlayer::SetMusicVolume(float v) {
    MusicPlayer* player = Engine::Current().FindFirst<MusicPlayer>();
    if (!player) return;
    if (auto* source = player->GetComponent<AudioSource>()) source->volume = v;
}

void ButtonTapSound::OnEnable() {
    GetEntity().GetOrAddComponent<Button>().onClick.AddListener(this, &ButtonTapSound::PlaySound);
    audioClip = LoadOptionalClip("Audio/ButtonTap");
}

void ButtonTapSound::OnDisable() {
    // Looks the button up without adding one, unlike OnEnable, so disabling never creates a
    // component.
    if (Button* button = GetComponent<Button>()) button->onClick.RemoveAllListeners();
}

void ButtonTapSound::PlaySound() {
    if (!audioClip) return;  // a missing tap sound was said once, when loaded
    // Menus have no listener: there the tap plays flat, as it would at the listener.
    const AudioListener* listener = Engine::Current().FindFirst<AudioListener>();
    AudioSystem::PlayClipAtPoint(
        audioClip, listener ? listener->GetTransform().Position() : Vector3::Zero(), 1);
}

}  // namespace sd

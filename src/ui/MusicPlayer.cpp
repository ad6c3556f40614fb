/*
 * Applies the stored audio settings to the global AudioSystem and plays a sound on button taps.
 * OnCreate only claims the single instance, so GetVolumeStatus has to be called to read the
 * settings. Until then volume is 0, and VolUp would apply that.
 */
#include "ui/MusicPlayer.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/core/SingleInstance.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {

// The registered Manager's setting overrides this object's own, which counts only while there is
// no Manager.
bool MusicPlayer::IsSfx() const { return Manager ? Manager->sfx : sfx; }

// Leaves the volume field alone, so VolUp can bring the chosen level back.
void MusicPlayer::VolDown() { AudioSystem::SetVolume(0.3f); }

void MusicPlayer::VolUp() { AudioSystem::SetVolume(volume); }

void MusicPlayer::GetVolumeStatus() {
    // With nothing stored, the volume is full and music and sounds are on.
    volume = PrefStore::GetFloat(PrefKeysManager::ST_VOLUME_KEY, 1);
    music = PrefStore::GetBool(PrefKeysManager::ST_MUSIC_KEY, true);
    sfx = PrefStore::GetBool(PrefKeysManager::ST_SOUNDS_KEY, true);
    AudioSystem::SetVolume(volume);
    AudioSystem::SetPaused(!music);
}

void MusicPlayer::ChangeVOLUMESettings(float vol) {
    volume = vol;
    AudioSystem::SetVolume(vol);
}

void MusicPlayer::ChangeMUSICSettings(bool musicStatus) { AudioSystem::SetPaused(!musicStatus); }

void MusicPlayer::ChangeSFXSettings(bool sfxStatus) { sfx = sfxStatus; }

void MusicPlayer::OnCreate() {
    // A later instance stops here, before it could replace Manager.
    if (!ClaimSingleInstance(*this, singleton, /*keepAlive=*/true)) return;
    Manager = this;
    musicPlayer = GetComponent<AudioSource>();
}

void MusicPlayer::SetMusicVolume(float v) {
    MusicPlayer* player = Engine::Current().FindFirst<MusicPlayer>();
    if (!player) return;
    if (auto* source = player->GetComponent<AudioSource>()) source->volume = v;
}

void ButtonTapSound::OnEnable() {
    // OnDisable clears the listeners, so enabling again does not make one tap play twice.
    GetEntity().GetOrAddComponent<Button>().onClick.AddListener(this, &ButtonTapSound::PlaySound);
    audioClip = LoadPackagedClip("Audio/ButtonTap");
}

void ButtonTapSound::OnDisable() {
    if (Button* button = GetComponent<Button>()) button->onClick.RemoveAllListeners();
}

void ButtonTapSound::PlaySound() {
    AudioListener* listener = Engine::Current().FindFirst<AudioListener>();
    if (!listener) return;
    // Playing at the listener's own position keeps distance from weakening the sound.
    AudioSystem::PlayClipAtPoint(audioClip, listener->GetTransform().Position(), 1);
}

}  // namespace sd

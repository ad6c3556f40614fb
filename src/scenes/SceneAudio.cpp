#include "scenes/SceneAudio.h"

#include <map>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

#include "ui/MusicPlayer.h"

namespace sd {
namespace {

// Decoded once per run: a level reload must not decode its jingles again; a file that is
// missing or damaged is said once and plays as silence.
AudioClipRef Clip(const std::string& name) { return LoadOptionalClip(name); }

}  // namespace

void PlaySceneEffect(const std::string& clipName) {
    // With no music player at all the effect still plays.
    if (const MusicPlayer* player = MusicPlayer::Manager.Get(); player && !player->IsSfx()) return;
    AudioClipRef clip = Clip(clipName);
    if (!clip || !Engine::HasCurrent()) return;
    const AudioListener* ear = Engine::Current().FindFirst<AudioListener>();
    AudioSystem::PlayClipAtPoint(clip, ear ? ear->GetTransform().Position() : Vector3::Zero());
}

void SceneMusic::OnStart() {
    MusicPlayer* player = MusicPlayer::Manager.Get();
    AudioSource* source = player ? player->musicPlayer.Get() : nullptr;
    if (!source) return;
    AudioClipRef clip = Clip(clipName);
    if (!clip) return;
    if (source->clip && source->clip->name == clip->name && source->IsPlaying()) return;
    source->clip = clip;
    source->loop = true;
    source->Play();
}

void EffectOnShow::OnEnable() { PlaySceneEffect(clipName); }

}  // namespace sd

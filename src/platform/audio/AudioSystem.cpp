/*
 * Holds the sound settings that apply to a whole engine and the backend its sources play through,
 * and makes short-lived entities for sounds at a point. Sources read volume and mutes back from
 * here when they build their voice parameters, so a change reaches playing sounds at their next
 * unpaused update, while a pause also goes straight to the backend. The backend is shared between
 * the engine's state and the process-wide one.
 */
#include "platform/audio/AudioSystem.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudio.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"

namespace sd {
namespace {

constexpr size_t kMaxPlayedKept = 256;  // the record keeps the latest sounds of a long run only

struct AudioState : EngineSystem {
    float volume = 1;
    bool paused = false;
    bool muted[2] = {false, false};  // by AudioChannel
    std::vector<PlayedSound> played;
    std::shared_ptr<AudioBackend> backend;

    void OnFrameEnd() override {
        if (backend) backend->Collect();
    }
};

AudioState& State() { return EngineLocal<AudioState>(); }

}  // namespace

float AudioSystem::Volume() { return State().volume; }

void AudioSystem::SetVolume(float volume) {
    // NaN fails every comparison, so it is caught before clamping rather than left to pass
    // through.
    State().volume = std::isnan(volume) ? 0.0f : Clamp01(volume);
}

bool AudioSystem::IsPaused() { return State().paused; }
void AudioSystem::SetPaused(bool paused) {
    AudioState& s = State();
    s.paused = paused;
    if (s.backend) s.backend->SetPaused(paused);
}

bool AudioSystem::IsMuted(AudioChannel channel) { return State().muted[static_cast<int>(channel)]; }
void AudioSystem::SetMuted(AudioChannel channel, bool muted) {
    State().muted[static_cast<int>(channel)] = muted;
}

AudioBackend* AudioSystem::Backend() { return State().backend.get(); }

void AudioSystem::UseBackend(std::shared_ptr<AudioBackend> backend) {
    AudioState& s = State();
    s.backend = std::move(backend);
    // A backend plugged in during a pause must start paused too.
    if (s.backend) s.backend->SetPaused(s.paused);
}

void AudioSystem::CloseDevice() {
    // Both references have to go: the backend is destroyed only when its last shared_ptr is
    // released, and a later engine would otherwise pick it up again.
    ProcessWide<AudioState>().backend.reset();
    UseBackend(nullptr);
}

bool AudioSystem::OpenDevice() {
    if (Backend()) return true;
    std::string whyNot;
    std::shared_ptr<AudioBackend> backend = MixerAudio::Open(&whyNot);
    if (!backend) {
        Log::Info(whyNot + "; the game runs silent");
        return false;
    }
    // Engines made later start from the process-wide state, so they hear it too.
    ProcessWide<AudioState>().backend = backend;
    UseBackend(std::move(backend));
    return true;
}

AudioSource* AudioSystem::PlayClipAtPoint(const AudioClipRef& clip, Vector3 position,
                                          float volume) {
    if (!clip) {
        Log::Warning("PlayClipAtPoint without a clip: nothing plays");
        return nullptr;
    }
    Entity& entity = Engine::Current().CreateEntity("One shot audio");
    entity.GetTransform().SetPosition(position);
    AudioSource& source = entity.AddComponent<AudioSource>();
    // Keeps OnEnable and OnStart from starting the clip, so the Play below, after every setting is
    // in place, is the only start.
    source.playOnCreate = false;
    source.clip = clip;
    source.volume = volume;
    source.spatialBlend = 1;  // heard from where it happens
    source.destroyEntityWhenDone_ = true;
    source.Play();
    if (!source.IsPlaying()) Engine::Current().Destroy(entity);
    return &source;
}

const std::vector<PlayedSound>& AudioSystem::Played() { return State().played; }
void AudioSystem::ClearPlayed() { State().played.clear(); }

void AudioSystem::Record(PlayedSound sound) {
    auto& played = State().played;
    // Drops the oldest first: the 257th sound pushes out the 1st and 256 stay.
    if (played.size() >= kMaxPlayedKept) played.erase(played.begin());
    played.push_back(std::move(sound));
}

}  // namespace sd

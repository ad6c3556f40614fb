/*
 * Tests the music player's switches and volume, the tap sound, and the back, rate and quit
 * buttons. Components are added to entities of the fixture's scene, driven by direct calls or
 * clicks, and stepped where an effect needs a frame. Results are read from AudioSystem, PrefStore
 * and AppServices through static calls, so that state does not belong to the entities. The device
 * test therefore takes its backend out again at the end, and the rate test sets the platform back
 * to desktop.
 */
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerAudio.h"

#include "UiKitFixture.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "ui/MusicPlayer.h"
#include "ui/SystemButtons.h"

namespace sd::testing {
namespace {

TEST_F(UiKitTest, MusicPlayerSettingsAndVolumeLevels) {
    Entity& e = scene->CreateEntity("music");
    e.AddComponent<AudioSource>();
    auto& player = e.AddComponent<MusicPlayer>();
    player.GetVolumeStatus();  // empty store: full volume, audio plays
    EXPECT_FLOAT_EQ(AudioSystem::Volume(), 1);
    EXPECT_FALSE(AudioSystem::IsPaused());
    player.VolDown();
    EXPECT_FLOAT_EQ(AudioSystem::Volume(), 0.3f);
    player.ChangeVOLUMESettings(0.5f);
    player.VolDown();
    // VolUp returns to the chosen volume, not to full: 0.5 is set, VolDown lowers it, and VolUp
    // brings back 0.5 rather than 1.
    player.VolUp();
    EXPECT_FLOAT_EQ(AudioSystem::Volume(), 0.5f);
    player.ChangeMUSICSettings(false);
    EXPECT_TRUE(AudioSystem::IsMuted(AudioChannel::Music));
    EXPECT_FALSE(AudioSystem::IsPaused()) << "the music switch stops the music only";
    // This is true after a call with false, so do not read the field as "music is on".
    EXPECT_TRUE(player.music);
    // Written straight to the store, past the player; GetVolumeStatus then has to carry the value
    // over to AudioSystem.
    PrefStore::SetBool(PrefKeysManager::ST_MUSIC_KEY, true);
    player.GetVolumeStatus();
    EXPECT_FALSE(AudioSystem::IsMuted(AudioChannel::Music));
    player.ChangeSFXSettings(false);
    EXPECT_FALSE(player.IsSfx());
    EXPECT_TRUE(AudioSystem::IsMuted(AudioChannel::Effects));

    MusicPlayer::SetMusicVolume(0.35f);
    EXPECT_FLOAT_EQ(player.musicPlayer->volume, 0.35f);

    // A second player destroys its own entity; the first survives a scene load.
    scene->CreateEntity("second").AddComponent<MusicPlayer>();
    engine.StepFrame();
    EXPECT_EQ(engine.FindAll<MusicPlayer>(), (std::vector<MusicPlayer*>{&player}));
    EXPECT_EQ(player.GetEntity().GetScene(), &engine.KeptAliveScene());
}

// Passes voices on to the sound device and keeps what each was last asked to sound like.
class VoiceLog : public AudioBackend {
public:
    // The device may be null: the log then hands out its own ids and still records each voice.
    explicit VoiceLog(std::shared_ptr<AudioBackend> device) : device_(std::move(device)) {}
    VoiceId Start(const AudioClipRef& clip, const VoiceParams& p) override {
        // The device's id is used when there is one, so that later updates and stops find the same
        // voice both here and on the device.
        const VoiceId id = device_ ? device_->Start(clip, p) : next_++;
        voices[id] = {clip->name, p.volume};
        return id;
    }
    void Update(VoiceId id, const VoiceParams& p) override {
        // An update for a voice already stopped must not bring its entry back, hence the lookup
        // instead of voices[id].
        if (auto it = voices.find(id); it != voices.end()) it->second.volume = p.volume;
        if (device_) device_->Update(id, p);
    }
    void Stop(VoiceId id) override {
        voices.erase(id);
        if (device_) device_->Stop(id);
    }
    // Without a device nothing can tell when a clip ends, so every id counts as playing.
    bool IsPlaying(VoiceId id) const override { return !device_ || device_->IsPlaying(id); }
    void SetPaused(bool paused) override {
        if (device_) device_->SetPaused(paused);
    }
    // The clips heard now, by name, each once.
    std::set<std::string> Heard() const {
        // A voice at volume 0 still has its entry but is not heard, so the volume decides, not the
        // presence in the map.
        std::set<std::string> names;
        for (const auto& [id, v] : voices)
            if (v.volume > 0) names.insert(v.clip);
        return names;
    }

    struct Voice {
        std::string clip;
        float volume;
    };
    // An entry lives from Start to Stop.
    std::map<VoiceId, Voice> voices;

private:
    std::shared_ptr<AudioBackend> device_;
    VoiceId next_ = 0;
};

// A quiet sine made in memory, so no sound file is needed. At 0.05 radians a sample and 48000
// samples a second it is about 382 Hz; the duration is set by hand to match the samples.
AudioClipRef Tone(const std::string& name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = 1;
    clip->sampleRate = 48000;
    for (int i = 0; i < static_cast<int>(seconds * 48000); ++i)
        clip->samples.push_back(0.3f * std::sin(static_cast<float>(i) * 0.05f));
    clip->duration = seconds;
    return clip;
}

TEST_F(UiKitTest, MusicSwitchMutesTheMusicAndSoundSwitchEveryEffectOnTheDevice) {
    // Has to come before Open, since SDL reads the variable when it starts its audio. The 1
    // replaces a value already set, and the setting stays for the rest of the process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = MixerAudio::Open();  // null where even the dummy driver is missing
    auto voices = std::make_shared<VoiceLog>(device);
    AudioSystem::UseBackend(voices);

    Entity& musicEntity = scene->CreateEntity("music");
    AudioSource& music = musicEntity.AddComponent<AudioSource>();
    MusicPlayer& player = musicEntity.AddComponent<MusicPlayer>();
    music.clip = Tone("Music", 5);
    music.loop = true;
    music.Play();
    AudioSource& engineNote = scene->CreateEntity("car").AddComponent<AudioSource>();
    engineNote.clip = Tone("Engine", 1);
    // Music and engine note both loop, so they are still sounding in the later rounds, whereas the
    // tap has to be started anew in each.
    engineNote.loop = true;
    engineNote.spatialBlend = 1;
    engineNote.Play();
    Entity& buttonEntity = scene->CreateEntity("button");
    Button& button = buttonEntity.AddComponent<Button>();
    buttonEntity.AddComponent<ButtonTapSound>();

    struct Case {
        const char* what;
        bool music, sound;
        std::set<std::string> heard;
    };
    const Case cases[] = {
        {"both on", true, true, {"Music", "Engine", "Audio/ButtonTap"}},
        {"music off: the effects play on", false, true, {"Engine", "Audio/ButtonTap"}},
        {"sound off: the music plays on", true, false, {"Music"}},
        {"both off", false, false, {}},
    };
    // The first pass ends with both switches off, so the first case of the second pass holds only
    // if reading the store turns both on again.
    for (bool stored : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (stored ? ", read from the store" : ", switched"));
            if (stored) {
                PrefStore::SetBool(PrefKeysManager::ST_MUSIC_KEY, c.music);
                PrefStore::SetBool(PrefKeysManager::ST_SOUNDS_KEY, c.sound);
                player.GetVolumeStatus();
            } else {
                player.ChangeMUSICSettings(c.music);
                player.ChangeSFXSettings(c.sound);
            }
            // The click comes after the switches are set: with the sound off, a newly started
            // effect has to be silent too, not just the engine note already running.
            button.Click();
            engine.StepFrame();
            EXPECT_EQ(voices->Heard(), c.heard);
            // Without this wait, a tap from one round could still be heard in the next and pass
            // for its click.
            engine.StepFrames(20);  // the tap plays out
        }
    }

    // The volume scales music and effects alike.
    player.ChangeMUSICSettings(true);
    // The last round left both switches off; they must be on here, or the voices would be at 0 and
    // not at 0.5.
    player.ChangeSFXSettings(true);
    player.ChangeVOLUMESettings(0.5f);
    engine.StepFrame();
    for (const auto& [id, v] : voices->voices) EXPECT_FLOAT_EQ(v.volume, 0.5f) << v.clip;
    AudioSystem::UseBackend(nullptr);
}

TEST_F(UiKitTest, TapSoundPlaysAtTheListenerAndKeepsOneListener) {
    // The listener stands away from the origin, so the position check below tells its place from a
    // default one.
    scene->CreateEntity("ears").AddComponent<AudioListener>().GetTransform().SetPosition({1, 2, 3});
    Entity& e = scene->CreateEntity("button");
    auto& button = e.AddComponent<Button>();
    e.AddComponent<ButtonTapSound>();
    int other = 0;
    button.onClick.AddListener([&] { ++other; });  // another component's run-time listener
    button.onClick.AddSceneListener([&] { ++other; });
    // Switching off and on drops the run-time listeners, the test's own among them, and leaves
    // just the tap sound's. The scene listener stays, so one click raises the count to 1, not 2.
    e.SetActive(false);
    e.SetActive(true);
    EXPECT_EQ(button.onClick.RuntimeListenerCount(), 1);
    AudioSystem::ClearPlayed();
    button.Click();
    EXPECT_EQ(other, 1);  // only the scene listener of the others is left
    // Stops the test here if nothing was played, as the next lines read the first entry.
    ASSERT_EQ(AudioSystem::Played().size(), 1u);
    EXPECT_EQ(AudioSystem::Played()[0].clipName, "Audio/ButtonTap");
    EXPECT_EQ(AudioSystem::Played()[0].position, (Vector3{1, 2, 3}));
}

TEST_F(UiKitTest, BackButtonGoesToThePreviousSceneNumber) {
    std::vector<SceneEntry> list;
    // Each scene gets a back button, so one can be found whichever scene is loaded.
    for (int i = 0; i < 4; ++i)
        list.push_back({std::string("S").append(std::to_string(i)),
                        [](Scene& s) { s.CreateEntity("back").AddComponent<BackButton>(); }});
    engine.SetBuildList(list);
    // From 3 it goes to 2 and from 1 to 0; scene 0 has none before it and leads to itself.
    struct Case {
        int from, to;
    } cases[] = {{3, 2}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        engine.LoadSceneNow(c.from);
        // The last two cases both expect "Going To =0", so without clearing, the message of one
        // would satisfy the other.
        log.Clear();
        engine.FindFirst<BackButton>()->Back();
        // Back only asks for the scene; the step lets the load happen before the index is checked.
        engine.StepFrame();
        EXPECT_TRUE(log.Contains("Going To =" + std::to_string(c.to), LogLevel::Info));
        EXPECT_EQ(engine.ActiveSceneIndex(), c.to);
    }
    // Disable-enable leaves exactly one back listener.
    Entity& e = *engine.FindEntity("back");
    e.SetActive(false);
    e.SetActive(true);
    EXPECT_EQ(e.GetComponent<Button>()->onClick.RuntimeListenerCount(), 1);
}

TEST_F(UiKitTest, RateAndQuitButtons) {
    // A desktop opens the game's web page (no store link opens there); the phone its store.
    Entity& e = scene->CreateEntity("rate");
    e.AddComponent<RateUsButton>();
    const std::string page = RateUsButton::kWebPage;
    // The page is logged as soon as the component is added, with no frame stepped.
    EXPECT_TRUE(log.Contains("Rate us Sat at = " + page, LogLevel::Info));
    e.GetComponent<Button>()->Click();
    ASSERT_FALSE(AppServices::OpenedUrls().empty());
    EXPECT_EQ(AppServices::OpenedUrls().back(), page);
    // The component was added on the desktop, yet the next click must open the store: the link is
    // chosen at the click, not when the component is added.
    AppServices::SetPlatform(RunningPlatform::Android);
    e.GetComponent<Button>()->Click();
    EXPECT_EQ(AppServices::OpenedUrls().back(),
              "market://details?id=" + AppServices::AppIdentifier());
    AppServices::SetPlatform(RunningPlatform::Desktop);
    scene->CreateEntity("quit").AddComponent<QuitButton>();
    engine.FindEntity("quit")->GetComponent<Button>()->Click();
    EXPECT_TRUE(AppServices::QuitRequested());
}

}  // namespace
}  // namespace sd::testing

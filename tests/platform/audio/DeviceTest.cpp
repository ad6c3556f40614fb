#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerAudio.h"
#include "platform/audio/OggFile.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace sd {
namespace {

// Passes everything on to a real backend and notes what the sources asked for.
class Recording : public AudioBackend {
public:
    explicit Recording(std::shared_ptr<AudioBackend> inner) : inner_(std::move(inner)) {}
    VoiceId Start(const AudioClipRef& clip, const VoiceParams& p) override {
        last = p;
        return started.emplace_back(inner_ ? inner_->Start(clip, p) : 0);
    }
    void Update(VoiceId v, const VoiceParams& p) override {
        last = p;
        if (inner_) inner_->Update(v, p);
    }
    void Stop(VoiceId v) override {
        ++stops;
        if (inner_) inner_->Stop(v);
    }
    bool IsPlaying(VoiceId v) const override { return inner_ && inner_->IsPlaying(v); }
    void SetPaused(bool p) override {
        paused = p;
        if (inner_) inner_->SetPaused(p);
    }
    void Collect() override {
        if (inner_) inner_->Collect();
    }

    std::vector<VoiceId> started;
    VoiceParams last;
    int stops = 0;
    bool paused = false;

private:
    std::shared_ptr<AudioBackend> inner_;
};

AudioClipRef Sine(float seconds, int rate = 48000) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Sine";
    clip->channels = 1;
    clip->sampleRate = rate;
    const int n = static_cast<int>(seconds * static_cast<float>(rate));
    for (int i = 0; i < n; ++i) clip->samples.push_back(0.5f * std::sin(i * 0.06f));
    clip->duration = seconds;
    return clip;
}

// A tone held at one level: sounds started a few mix chunks apart still add up in full,
// where sines would meet at random phases and could cancel.
AudioClipRef Held(float seconds, int rate = 48000) {
    AudioClipRef clip = Sine(seconds, rate);
    clip->name = "Held";
    std::fill(clip->samples.begin(), clip->samples.end(), 0.5f);
    return clip;
}

class SoundTest : public ::testing::Test {
protected:
    SoundTest() : scene(engine.CreateScene("Sound")) { Log::SetStderrEnabled(false); }
    ~SoundTest() override {
        AudioSystem::CloseDevice();
        Log::SetStderrEnabled(true);
    }

    Engine engine;
    LogCapture log;
    Scene& scene;
};

TEST_F(SoundTest, ClipPlaysToItsEndOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string whyNot;
    std::shared_ptr<AudioBackend> mixer = MixerAudio::Open(&whyNot);
    if (!mixer) GTEST_SKIP() << "the dummy audio driver did not open: " << whyNot;
    auto recording = std::make_shared<Recording>(mixer);
    AudioSystem::UseBackend(recording);

    Entity& e = scene.CreateEntity("Horn");
    AudioSource& source = e.AddComponent<AudioSource>();
    source.playOnCreate = false;
    source.clip = Sine(0.15f);
    source.pitch = 2;  // an octave up: done in half the time
    source.Play();
    ASSERT_EQ(recording->started.size(), 1u);
    const AudioBackend::VoiceId voice = recording->started[0];
    ASSERT_NE(voice, AudioBackend::kNoVoice);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    // The mixer renders it through its channel effect until the clip runs out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mixer->IsPlaying(voice) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer->IsPlaying(voice));

    // A looping engine sound keeps going and follows its pitch; pause and stop reach it.
    source.loop = true;
    source.Play();
    const AudioBackend::VoiceId engineVoice = recording->started.back();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_TRUE(mixer->IsPlaying(engineVoice));
    source.pitch = 0.7f;
    engine.StepFrame();
    EXPECT_FLOAT_EQ(recording->last.pitch, 0.7f);
    AudioSystem::SetPaused(true);
    EXPECT_TRUE(recording->paused);
    e.SetActive(false);
    EXPECT_FALSE(mixer->IsPlaying(engineVoice));
}

TEST_F(SoundTest, MixedOutputStaysUnderMinusOneDecibelOnTheDiskDriver) {
    // Three loud sounds at once, in step, as the finish jingle lands on the music and the engine.
    const std::string file = ::testing::TempDir() + "sd-limiter-" + std::to_string(::getpid());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::string whyNot;
    std::shared_ptr<AudioBackend> mixer = MixerAudio::Open(&whyNot);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!mixer) GTEST_SKIP() << "the disk audio driver did not open: " << whyNot;
    AudioSystem::UseBackend(mixer);
    std::vector<AudioSource*> sources;
    for (const char* name : {"Jingle", "Music", "Engine"}) {
        AudioSource& source = scene.CreateEntity(name).AddComponent<AudioSource>();
        source.playOnCreate = false;
        source.clip = Held(0.4f);  // 0.5 each: together 1.5
        source.volume = 1;
        source.Play();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    AudioSystem::UseBackend(nullptr);
    mixer.reset();  // closes the device, which writes out what it had

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    ASSERT_GT(bytes.size(), 48000u) << "the device wrote a fraction of a second";
    float peak = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        float sample;
        std::memcpy(&sample, &bytes[i], 4);
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_LE(peak, 0.8913f) << "-1 dBFS";
    EXPECT_GT(peak, 0.8f) << "turned down to fit, not silenced";
}

TEST_F(SoundTest, WithoutADeviceTheGameRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioSystem::OpenDevice());
    EXPECT_EQ(AudioSystem::Backend(), nullptr);
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
    EXPECT_TRUE(log.Contains("runs silent", LogLevel::Info));
    Entity& e = scene.CreateEntity("Music");
    AudioSource& source = e.AddComponent<AudioSource>();
    source.clip = Sine(0.1f);
    engine.StepFrames(3);  // the headless model still keeps time
    EXPECT_TRUE(source.IsPlaying());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(SoundTest, LoopsPlayingBeforeTheDeviceOpensAreHeardOnceItDoes) {
    // The menu's music starts with its scene; the window opens the device a frame later.
    AudioSource& music = scene.CreateEntity("Music").AddComponent<AudioSource>();
    music.loop = true;
    music.clip = Sine(1);
    AudioSource& jingle = scene.CreateEntity("Jingle").AddComponent<AudioSource>();
    jingle.clip = Sine(1);
    engine.StepSeconds(0.5f);
    ASSERT_TRUE(music.IsPlaying());
    ASSERT_TRUE(jingle.IsPlaying());

    auto recording = std::make_shared<Recording>(nullptr);
    AudioSystem::UseBackend(recording);
    engine.StepFrames(3);
    ASSERT_EQ(recording->started.size(), 1u) << "the loop once; the late one-shot not at all";
    EXPECT_LT(music.PlaybackTime(), 0.1f) << "counts from where the device picked it up";
}

TEST_F(SoundTest, OneShotsFadeAndPanWithDistanceFromTheListener) {
    auto recording = std::make_shared<Recording>(nullptr);
    AudioSystem::UseBackend(recording);
    AudioSystem::SetVolume(0.5f);
    scene.CreateEntity("Ears").AddComponent<AudioListener>();  // at the origin, facing +z
    struct Case {
        Vector3 at;
        float volume, pan;
    };
    const Case cases[] = {
        {{0, 0, 0.5f}, 0.5f, 0},   // inside minDistance: full volume, ahead
        {{10, 0, 0}, 0.05f, 1},    // 10 m to the right: a tenth, hard right
        {{-4, 0, 0}, 0.125f, -1},  // 4 m to the left
        {{0, 0, 600}, 0, 0},       // past maxDistance: silent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
        AudioSource* s = AudioSystem::PlayClipAtPoint(Sine(0.1f), c.at, 1);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(recording->last.volume, c.volume, 1e-4f);
        EXPECT_NEAR(recording->last.pan, c.pan, 1e-4f);
        EXPECT_FALSE(recording->last.loop);
    }
}

TEST(AudioFileTest, OggAndWavClipsDecode) {
    const AudioClipRef ogg = LoadAudioFile(SD_TESTDATA_DIR "/audio/beep.ogg", "beep");
    EXPECT_EQ(ogg->channels, 1);
    EXPECT_EQ(ogg->sampleRate, 22050);
    EXPECT_NEAR(ogg->duration, 0.25f, 0.01f);
    float peak = 0;
    for (float s : ogg->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.5f);
    EXPECT_GT(LoadPackagedClip("Audio/ButtonTap")->samples.size(), 0u);
    const uint8_t junk[] = {'O', 'g', 'g', 'S', 0, 1, 2, 3};
    EXPECT_THROW(DecodeOgg(junk, "junk"), std::runtime_error);
}

// A clip asked for ahead is the clip a plain load gives, once; a missing one still fails at
// the load.
TEST(AudioFileTest, PrefetchedClipsLoadAsBefore) {
    const AudioClipRef plain = LoadPackagedClip("Audio/ButtonTap");
    PrefetchPackagedClip("Audio/ButtonTap");
    PrefetchPackagedClip("Audio/ButtonTap");  // asked twice: decoded once
    const AudioClipRef ahead = LoadPackagedClip("Audio/ButtonTap");
    EXPECT_TRUE(ahead->samples == plain->samples);
    EXPECT_EQ(ahead->name, plain->name);
    EXPECT_NE(LoadPackagedClip("Audio/ButtonTap"), ahead) << "taken by the first load only";
    PrefetchPackagedClip("Audio/NoSuchClip");
    EXPECT_THROW(LoadPackagedClip("Audio/NoSuchClip"), std::exception);
}

// A clip decoded in pieces side by side has the very samples of one decoded from the start:
// a seam off by one frame, or a piece short at the end, shows as a difference.
TEST(AudioFileTest, OggInPiecesDecodesTheSameSamples) {
    const std::string music = Resources::ReadFile(Resources::FindPath("Audio/MenuMusic"));
    std::ifstream in(SD_TESTDATA_DIR "/audio/beep.ogg", std::ios::binary);
    const std::string beep{std::istreambuf_iterator<char>(in), {}};
    for (const std::string* bytes : {&beep, &music}) {
        const std::span<const uint8_t> span{reinterpret_cast<const uint8_t*>(bytes->data()),
                                            bytes->size()};
        const AudioClipRef whole = DecodeOgg(span, "whole", 1);
        ASSERT_GT(whole->samples.size(), 1000u);
        for (int pieces : {0, 3, 4}) {
            SCOPED_TRACE(std::to_string(bytes->size()) + " bytes in " + std::to_string(pieces));
            const AudioClipRef split = DecodeOgg(span, "split", pieces);
            EXPECT_EQ(split->channels, whole->channels);
            EXPECT_EQ(split->duration, whole->duration);
            EXPECT_TRUE(split->samples == whole->samples);
        }
    }
}

}  // namespace
}  // namespace sd

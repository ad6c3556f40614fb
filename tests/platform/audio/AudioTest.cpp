/*
 * Tests sound sources by stepping the engine, not by listening: playback time, effective volume
 * and the life of one-shot entities are read back after a known number of seconds. Each sound that
 * starts leaves an entry in AudioSystem's played list, which shows what started and how loud. That
 * list, the global volume and the global pause belong to the current engine, so tests do not
 * affect one another through them.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sd {
namespace {

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : scene(engine.CreateScene("Audio")) { Log::SetStderrEnabled(false); }
    ~AudioTest() override { Log::SetStderrEnabled(true); }

    Engine engine;
    LogCapture log;
    // Set from engine in the constructor, so engine must stay declared above it: members are
    // initialised in declaration order.
    Scene& scene;
    // The step lengths in the tests are chosen around these durations, 0.5 s and 2 s; change them
    // together.
    AudioClipRef tap = AudioClip::Create("ButtonTap", 0.5f);
    AudioClipRef music = AudioClip::Create("Music", 2.0f);
};

TEST_F(AudioTest, OneShotAtAPointRemovesItselfOnceTheClipHasPlayed) {
    AudioSource* source = AudioSystem::PlayClipAtPoint(tap, {1, 2, 3}, 0.8f);
    ASSERT_NE(source, nullptr);
    // The handle reads empty once the entity is destroyed, whereas the raw source pointer would
    // dangle, so later checks go through the handle.
    Ref<Entity> entity(source->GetEntity());
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(AudioSystem::Played().size(), 1u);
    const PlayedSound& played = AudioSystem::Played()[0];
    EXPECT_EQ(played.clipName, "ButtonTap");
    EXPECT_TRUE(played.atPoint);
    EXPECT_FLOAT_EQ(played.volume, 0.8f);
    EXPECT_FLOAT_EQ(played.position.y, 2);

    // 0.4 s is still inside the 0.5 s clip; the next step brings the total to 0.55 s, past its
    // end.
    engine.StepSeconds(0.4f);
    EXPECT_TRUE(entity);
    engine.StepSeconds(0.15f);
    EXPECT_FALSE(entity);
}

TEST_F(AudioTest, SoundRunsOnRealTimeAndHoldsWhileGloballyPaused) {
    AudioSource* source = AudioSystem::PlayClipAtPoint(tap, {}, 1);
    Ref<Entity> entity(source->GetEntity());
    engine.SetTimeScale(0);  // a paused game does not hold sound
    engine.StepSeconds(0.25f);
    EXPECT_NEAR(source->PlaybackTime(), 0.25f, 1e-3f);

    AudioSystem::SetPaused(true);  // the global pause does
    // Longer than the whole clip, so the entity survives only if the pause really stops its clock.
    engine.StepSeconds(1.0f);
    ASSERT_TRUE(entity);
    EXPECT_NEAR(source->PlaybackTime(), 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0);

    AudioSystem::SetPaused(false);
    // 0.25 s played before the pause plus 0.3 s now makes 0.55 s, which ends the clip.
    engine.StepSeconds(0.3f);
    EXPECT_FALSE(entity);
}

TEST_F(AudioTest, GlobalVolumeIsClampedAndScalesEverySource) {
    Entity& e = scene.CreateEntity("Music");
    AudioSource& source = e.AddComponent<AudioSource>();
    source.volume = 0.5f;
    struct Case {
        float set;
        float expected;
    };
    // NaN fails every ordered comparison, so a bare clamp could let it through; it has to come out
    // as silence.
    const Case cases[] = {
        {0.3f, 0.3f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 0.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        AudioSystem::SetVolume(c.set);
        EXPECT_FLOAT_EQ(AudioSystem::Volume(), c.expected);
        EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.5f * c.expected);
    }
}

TEST_F(AudioTest, GlobalStateStartsFreshWithEveryEngine) {
    AudioSystem::SetVolume(0.2f);
    AudioSystem::SetPaused(true);
    AudioSystem::PlayClipAtPoint(tap, {}, 1);
    {
        Engine other;  // the current engine while it lives
        EXPECT_FLOAT_EQ(AudioSystem::Volume(), 1);
        EXPECT_FALSE(AudioSystem::IsPaused());
        EXPECT_TRUE(AudioSystem::Played().empty());
    }
    EXPECT_FLOAT_EQ(AudioSystem::Volume(), 0.2f);
    EXPECT_TRUE(AudioSystem::IsPaused());
}

TEST_F(AudioTest, SourcePlaysOnCreateLoopsAndStopsWhenDisabled) {
    Entity& e = scene.CreateEntity("Music");
    // Inactive while it is set up, so that clip and loop are in place when activation creates and
    // enables the source.
    e.SetActive(false);
    AudioSource& source = e.AddComponent<AudioSource>();
    source.clip = music;
    source.loop = true;
    e.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    engine.StepSeconds(2.5f);
    EXPECT_TRUE(source.IsPlaying());
    // 2.5 s into a looping 2 s clip wraps round to 0.5 s.
    EXPECT_NEAR(source.PlaybackTime(), 0.5f, 0.02f);

    source.PlayOneShot(tap, 0.5f);  // plays over the music without stopping it
    EXPECT_FLOAT_EQ(AudioSystem::Played().back().volume, 0.5f);
    e.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();  // an inactive source plays nothing
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Contains("not active and enabled", LogLevel::Warning));
}

TEST_F(AudioTest, ClipSetAfterEnablingPlaysWhenTheSourceStarts) {
    AudioSource& source = scene.CreateEntity("Music").AddComponent<AudioSource>();
    source.clip = music;  // a live scene enabled the source before this line
    EXPECT_FALSE(source.IsPlaying());
    engine.StepFrame();
    EXPECT_TRUE(source.IsPlaying());
    // One entry shows that enabling without a clip recorded nothing and that the start played the
    // clip once.
    EXPECT_EQ(AudioSystem::Played().size(), 1u);
}

TEST_F(AudioTest, FirstListenerIsTheFirstLiveOne) {
    EXPECT_EQ(AudioListener::First(), nullptr);
    Entity& a = scene.CreateEntity("CameraA");
    AudioListener& la = a.AddComponent<AudioListener>();
    Entity& b = scene.CreateEntity("CameraB");
    AudioListener& lb = b.AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::First(), &la);
    // A disabled component and, below, an inactive entity both take a listener out of the search.
    la.SetEnabled(false);
    EXPECT_EQ(AudioListener::First(), &lb);
    b.SetActive(false);
    EXPECT_EQ(AudioListener::First(), nullptr);
}

TEST_F(AudioTest, NoClipPlaysNothing) {
    EXPECT_EQ(AudioSystem::PlayClipAtPoint(nullptr, {}, 1), nullptr);
    Entity& e = scene.CreateEntity("Silent");
    AudioSource& source = e.AddComponent<AudioSource>();  // play on create without a clip: quiet
    EXPECT_FALSE(source.IsPlaying());
    // The single warning comes from the null clip passed to PlayClipAtPoint; the source without a
    // clip adds none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(AudioSystem::Played().empty());
}

}  // namespace
}  // namespace sd

#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"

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
    player.VolUp();
    EXPECT_FLOAT_EQ(AudioSystem::Volume(), 0.5f);
    player.ChangeMUSICSettings(false);
    EXPECT_TRUE(AudioSystem::IsPaused());
    EXPECT_TRUE(player.music);
    PrefStore::SetBool(PrefKeysManager::ST_MUSIC_KEY, true);
    player.GetVolumeStatus();
    EXPECT_FALSE(AudioSystem::IsPaused());
    player.ChangeSFXSettings(false);
    EXPECT_FALSE(player.IsSfx());

    MusicPlayer::SetMusicVolume(0.35f);
    EXPECT_FLOAT_EQ(player.musicPlayer->volume, 0.35f);

    // A second player destroys its own entity; the first survives a scene load.
    scene->CreateEntity("second").AddComponent<MusicPlayer>();
    engine.StepFrame();
    EXPECT_EQ(engine.FindAll<MusicPlayer>(), (std::vector<MusicPlayer*>{&player}));
    EXPECT_EQ(player.GetEntity().GetScene(), &engine.KeptAliveScene());
}

TEST_F(UiKitTest, TapSoundPlaysAtTheListenerAndKeepsOneListener) {
    scene->CreateEntity("ears").AddComponent<AudioListener>().GetTransform().SetPosition({1, 2, 3});
    Entity& e = scene->CreateEntity("button");
    auto& button = e.AddComponent<Button>();
    e.AddComponent<ButtonTapSound>();
    int other = 0;
    button.onClick.AddListener([&] { ++other; });  // another component's run-time listener
    button.onClick.AddSceneListener([&] { ++other; });
    e.SetActive(false);
    e.SetActive(true);
    EXPECT_EQ(button.onClick.RuntimeListenerCount(), 1);
    AudioSystem::ClearPlayed();
    button.Click();
    EXPECT_EQ(other, 1);  // only the scene listener of the others is left
    ASSERT_EQ(AudioSystem::Played().size(), 1u);
    EXPECT_EQ(AudioSystem::Played()[0].clipName, "Audio/ButtonTap");
    EXPECT_EQ(AudioSystem::Played()[0].position, (Vector3{1, 2, 3}));
}

TEST_F(UiKitTest, BackButtonGoesToThePreviousSceneNumber) {
    std::vector<SceneEntry> list;
    for (int i = 0; i < 4; ++i)
        list.push_back({std::string("S").append(std::to_string(i)),
                        [](Scene& s) { s.CreateEntity("back").AddComponent<BackButton>(); }});
    engine.SetBuildList(list);
    struct Case {
        int from, to;
    } cases[] = {{3, 2}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        engine.LoadSceneNow(c.from);
        log.Clear();
        engine.FindFirst<BackButton>()->Back();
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
    EXPECT_TRUE(log.Contains("Rate us Sat at = " + page, LogLevel::Info));
    e.GetComponent<Button>()->Click();
    ASSERT_FALSE(AppServices::OpenedUrls().empty());
    EXPECT_EQ(AppServices::OpenedUrls().back(), page);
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

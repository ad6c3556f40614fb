// The game's real scenes end to end, headless: menu taps by entity name, the level scene
// built from the packaged level text, the autopilot driving, and a SQLite preference file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/app/Input.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/GameInput.h"
#include "platform/input/MobileControls.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiNavigation.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

#include "economy/AssetsManagers.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/PlayerSpawn.h"
#include "gameplay/TrafficCar.h"
#include "gameplay/TrafficGenerator.h"
#include "playthrough/MenuRoad.h"
#include "progress/Levels.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/GameData.h"
#include "scenes/LevelHud.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "scenes/UnsavedNotice.h"
#include "support/FullDiskVfs.h"
#include "support/TempFolder.h"
#include "ui/MusicPlayer.h"

namespace sd {
namespace {

namespace N = ScreenNames;
using Keys = PrefKeysManager;

class GameRoadTest : public ::testing::Test {
protected:
    GameRoadTest() {
        Log::SetStderrEnabled(false);
        StartGame();
    }
    ~GameRoadTest() override {
        engine.reset();
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }

    // A run of the game: the preference file opened as the game opens it, a fresh engine.
    void StartGame() {
        engine.reset();
        PreferenceStore::SetCurrent(nullptr);
        PreferenceStore::SetCurrent(PreferenceStore::OpenForGame(prefsPath));
        engine = std::make_unique<Engine>();
        engine->SetBuildList(GameBuildList());
        engine->LoadSceneNow(kMenuScene);
        engine->StepFrames(2);
    }

    Entity* Find(const std::string& name) const { return engine->FindEntity(name); }
    bool Shown(const std::string& name) const {
        Entity* e = Find(name);
        return e && e->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& name) const {
        Entity* e = Find(name);
        Text* t = e ? e->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Taps the active entity's button and steps a frame; false when missing or unusable.
    bool Tap(const std::string& name) {
        Entity* e = Find(name);
        Button* b = e ? e->GetComponent<Button>() : nullptr;
        if (!b) {
            ADD_FAILURE() << "no active button '" << name << "'";
            return false;
        }
        const bool clicked = b->Click();
        engine->StepFrame();
        return clicked;
    }
    void Seconds(float s) { engine->StepSeconds(s); }
    GameManager* Manager() const { return engine->FindFirst<GameManager>(); }
    int Stored(std::string_view key) const { return PrefStore::GetInt(key, -1); }

    // Steps until the level scene is active with its car spawned.
    bool WaitForLevel() { return StepUntilLevelPlays(*engine, HeadlessFrames(*engine)); }
    // Steps until `name` is shown; false after `limit` game seconds.
    bool WaitFor(const std::string& name, float limit) {
        for (float t = 0; t < limit; t += engine->FixedFrameTime()) {
            if (Shown(name)) return true;
            engine->StepFrame();
        }
        return Shown(name);
    }

    // The first start's popups, then mode, level and car, as a player taps them.
    void RegisterAndClaim() {
        Seconds(0.5f);
        ASSERT_TRUE(Shown(N::RegistrationPanel));
        Find(N::NameInput)->GetComponent<InputField>()->Type("Ada");
        ASSERT_TRUE(Tap(N::RegisterButton));
        Seconds(0.5f);
        ASSERT_TRUE(Tap(N::ClaimStartingRewardButton));
    }
    void ChooseAndStart(int mode, int level) {
        ASSERT_NO_THROW({
            OpenCarSelection(*engine, HeadlessFrames(*engine), mode, level);
            StartFromCarSelection(*engine, HeadlessFrames(*engine));
        });
        ASSERT_TRUE(WaitForLevel());
    }
    // A returning player on level `level` of mode 0, already in the level scene.
    void EnterLevelDirectly(int level, int allLevels = 0) {
        PrefStore::SetString(Keys::CURRENT_USER_NAME_KEY, "Ada");
        PrefStore::SetInt(Keys::MODE_KEY, 0);
        PrefStore::SetInt(Keys::CURRENT_LEVEL_KEY, level);
        PrefStore::SetInt(Keys::ALL_LEVELS_KEY, allLevels);
        engine->LoadScene(kLevelScene);
        ASSERT_TRUE(WaitForLevel());
    }
    void DriveWithAutopilot() {
        for (PlayerVehicleInput* p : engine->FindAll<PlayerVehicleInput>()) p->SetEnabled(false);
        engine->ActiveScene()->CreateEntity("Autopilot").AddComponent<Autopilot>();
    }
    // Counted hits as the car's controller reports them, from the moment they count.
    void HitUntilFailed() {
        Seconds(GameManager::kDamageDelay + 0.1f);
        GameManager* m = Manager();
        for (int i = 0; i < m->MaxCollisionCount; ++i) m->OnPlayerCollision(CollisionInfo{});
        ASSERT_TRUE(m->IsLevelFailed);
        ASSERT_TRUE(WaitFor(N::FailedScreen, GameManager::kFailedUiDelay + 0.5f));
    }
    // The finish trigger's event, as the car entering it raises it.
    void ReachFinish() {
        Seconds(GameManager::kDamageDelay + 0.1f);
        LevelComplete::LevelCompleted.Raise();
        ASSERT_TRUE(WaitFor(N::CompletedScreen, GameManager::kGameOverDelay + 0.5f));
    }

    testing::TempFolder folder;
    std::string prefsPath = folder.File("prefs.sqlite");
    std::optional<testing::FullDiskVfs> disk;  // outlives the store that opens files through it
    std::unique_ptr<Engine> engine;
};

TEST_F(GameRoadTest, FirstStartToTheFinishAndOnToLevelOne) {
    RegisterAndClaim();
    ChooseAndStart(0, 0);
    EXPECT_EQ(TextOf(N::HudModeText), "NEWBIE");
    EXPECT_EQ(TextOf(N::HudLevelText), "1");
    EXPECT_TRUE(Shown(N::HudPip(11)));  // NEWBIE allows twelve hits
    EXPECT_FALSE(Find(N::HudPip(12)));

    DriveWithAutopilot();
    ASSERT_TRUE(WaitFor(N::CompletedScreen, 120)) << "the autopilot did not finish level 1";
    EXPECT_TRUE(Manager()->IsLevelPassed);
    EXPECT_EQ(PrefStore::GetString(Levels::LevelLockKey(0, 0), ""), "false");
    EXPECT_EQ(Stored(Keys::CURRENT_LEVEL_KEY), 1);
    EXPECT_EQ(Stored(Keys::ALL_LEVELS_KEY), 1);
    EXPECT_NE(TextOf("Summary").find("collisions 0 / 12"), std::string::npos);
    EXPECT_FALSE(Shown(N::PauseButton));  // nothing to pause once the level is over

    const Ref<GameManager> before = Manager();
    ASSERT_TRUE(Tap(N::NextButton));
    ASSERT_TRUE(WaitForLevel());
    EXPECT_FALSE(before);  // a fresh scene
    EXPECT_EQ(TextOf(N::HudLevelText), "2");
    EXPECT_TRUE(engine->FindFirst<PlayerSpawn>()->levelBuilt);
    EXPECT_FALSE(Shown(N::CompletedScreen));
}

// The whole path with real physics: the player's gas key drives the car into walls put ahead
// of it on the first level. A hit in the first 3 s does not count; one after them shows on the
// display and stops the car 1 s later.
TEST_F(GameRoadTest, AWallHitAfterThreeSecondsCountsAndStopsTheCarASecondLater) {
    EnterLevelDirectly(0);
    const double start = engine->GameTime();  // the game manager went live with the scene
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    ASSERT_TRUE(car);
    const Transform& at = car->GetTransform();
    auto wallAhead = [&](float metres) -> Entity& {
        Entity& wall = engine->CreateEntity("TestWall");
        wall.GetTransform().SetPosition(at.Position() + at.Forward() * (metres + 2) +
                                        Vector3{0, 1, 0});
        wall.GetTransform().SetRotation(at.Rotation());
        wall.AddComponent<BoxCollider>().size = {8, 2, 1};
        return wall;
    };
    auto gasUntilAHit = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_UP;
        GameInput::Get().HandleEvent(e);
        const int before = car->CollisionsHandled();
        for (int frame = 0; frame < 4 * 60 && car->CollisionsHandled() == before; ++frame)
            engine->StepFrame();
        e.type = SDL_KEYUP;
        GameInput::Get().HandleEvent(e);
        return car->CollisionsHandled() > before;
    };

    Entity& early = wallAhead(1);
    ASSERT_TRUE(gasUntilAHit());
    EXPECT_LT(engine->GameTime() - start, 3.0) << "the first wall must be hit early";
    engine->StepFrame();
    EXPECT_EQ(TextOf("HudCollisionsText"), "0 / 12") << "a hit in the first 3 s counts";
    engine->DestroyNow(early);
    car->GetRigidbody()->SetVelocity(Vector3::Zero());

    while (engine->GameTime() - start < 3.1) engine->StepFrame();
    wallAhead(0.5f);
    ASSERT_TRUE(gasUntilAHit());
    const double hitAt = engine->GameTime();
    EXPECT_LT(hitAt - start, 4.0) << "the second wall must be hit soon after 3 s";
    engine->StepFrame();
    EXPECT_EQ(TextOf("HudCollisionsText"), "1 / 12");
    EXPECT_TRUE(Shown(N::LevelUnplayableNotice));

    car->GetRigidbody()->SetVelocity(at.Forward() * -3);  // rolling back, away from the wall
    Seconds(0.5f);
    EXPECT_GT(car->GetRigidbody()->Velocity().Magnitude(), 1) << "stopped too soon";
    while (engine->GameTime() - hitAt < 1.05) engine->StepFrame();
    EXPECT_LT(car->GetRigidbody()->Velocity().Magnitude(), 0.3f) << "not stopped 1 s after";
}

TEST_F(GameRoadTest, TheDisplayCountsHitsAsPipsAndTheLastOneIsRed) {
    EnterLevelDirectly(0);
    auto pip = [this](int i) { return Find(N::HudPip(i))->GetComponent<Image>()->color; };
    EXPECT_EQ(pip(0), Theme::Track) << "no hit yet: every pip empty";
    Seconds(GameManager::kDamageDelay + 0.1f);
    GameManager* m = Manager();
    m->OnPlayerCollision(CollisionInfo{});
    m->OnPlayerCollision(CollisionInfo{});
    Seconds(1);  // the newest pip's flash is over
    EXPECT_EQ(TextOf("HudCollisionsText"), "2 / 12");
    EXPECT_TRUE(Shown(N::LevelUnplayableNotice));
    EXPECT_EQ(pip(1), Theme::Primary);
    EXPECT_EQ(pip(2), Theme::Track);  // two hits fill two pips, not three
    for (int i = 2; i < m->MaxCollisionCount; ++i) m->OnPlayerCollision(CollisionInfo{});
    Seconds(1);
    EXPECT_EQ(TextOf("HudCollisionsText"), "12 / 12");
    EXPECT_EQ(pip(11), Theme::Danger);
    EXPECT_NE(TextOf(N::HudSpeedText), "<none>");
}

TEST_F(GameRoadTest, FailureAtTheLimitThenRetryRebuildsTheLevel) {
    EnterLevelDirectly(0);
    HitUntilFailed();
    EXPECT_FALSE(Shown(N::LevelUnplayableNotice));
    const Ref<GameManager> failed = Manager();
    ASSERT_TRUE(Tap(N::RetryButton));
    ASSERT_TRUE(WaitForLevel());
    EXPECT_FALSE(failed);
    EXPECT_FALSE(Manager()->IsLevelFailed);
    EXPECT_FALSE(Shown(N::FailedScreen));
    EXPECT_EQ(Stored(Keys::CURRENT_LEVEL_KEY), 0);
    EXPECT_TRUE(engine->FindFirst<PlayerSpawn>()->levelBuilt);
}

TEST_F(GameRoadTest, SkipAdvancesOnceAndGoesToTheNextLevel) {
    EnterLevelDirectly(3, 3);
    HitUntilFailed();
    Button* skip = Find(N::SkipButton)->GetComponent<Button>();
    ASSERT_TRUE(skip->Click());
    skip->Click();  // a second tap in the same scene takes nothing more
    engine->StepFrame();
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(Stored(Keys::CURRENT_LEVEL_KEY), 4);
    EXPECT_EQ(Stored(Keys::ALL_LEVELS_KEY), 4);
    EXPECT_EQ(TextOf(N::HudLevelText), "5");
}

TEST_F(GameRoadTest, TheFailureScreenFocusesRetryAndOneSkipTapSkipsOnce) {
    EnterLevelDirectly(3, 3);
    LogCapture log;
    HitUntilFailed();
    // Hits past the limit run the failure steps again; the buttons keep one listener each.
    for (int i = 0; i < 4; ++i) Manager()->OnPlayerCollision(CollisionInfo{});
    Seconds(0.3f);
    EXPECT_EQ(UiNavigation::Selected(), Find(N::RetryButton)->GetComponent<Button>());
    ASSERT_TRUE(Find(N::SkipButton)->GetComponent<Button>()->Click());
    int skips = 0;
    for (const LogLine& line : log.Lines()) skips += line.text == "Level Skip Called" ? 1 : 0;
    EXPECT_EQ(skips, 1);
}

TEST_F(GameRoadTest, TheCompletionScreenCountsTheTimeUpAndFocusesNext) {
    EnterLevelDirectly(3, 3);
    ReachFinish();
    Text& summary =
        *Find(N::CompletedScreen)->FindChild("Content/Panel/Summary")->GetComponent<Text>();
    const std::string final = Engine::Current().FindFirst<LevelHud>()->Summary();
    EXPECT_NE(summary.text, final) << "the time starts low and counts up";
    Seconds(0.3f);
    EXPECT_EQ(UiNavigation::Selected(), Find(N::NextButton)->GetComponent<Button>());
    Seconds(1.2f);
    EXPECT_EQ(summary.text, final);
    ASSERT_TRUE(UiNavigation::Submit());
    engine->StepFrame();
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(TextOf(N::HudLevelText), "5");
}

TEST_F(GameRoadTest, TheLastLevelOfAModeShowsTheGameCompletedScreen) {
    EnterLevelDirectly(49, 49);
    ReachFinish();
    ASSERT_TRUE(Tap(N::NextButton));
    EXPECT_TRUE(Shown(N::GameCompletedScreen));
    EXPECT_FALSE(Shown(N::CompletedScreen));
    EXPECT_EQ(engine->ActiveSceneIndex(), kLevelScene);  // no scene is loaded
    EXPECT_EQ(Stored(Keys::CURRENT_LEVEL_KEY), 0);
    EXPECT_EQ(PrefStore::GetString("mode0", ""), "true");
    ASSERT_TRUE(Tap(N::GameCompletedMenuButton));
    Seconds(0.2f);
    EXPECT_EQ(engine->ActiveSceneIndex(), kMenuScene);
}

TEST_F(GameRoadTest, ACarUnlockedByProgressShowsItsNoticeAndCanBeChosen) {
    // The second car opens at ten completed levels.
    EnterLevelDirectly(9, 9);
    ReachFinish();
    EXPECT_TRUE(Shown(N::CarUnlockedNotice));
    ASSERT_TRUE(Tap("CarUnlockedOkButton"));
    EXPECT_FALSE(Shown(N::CarUnlockedNotice));
    ASSERT_TRUE(Tap(N::CompletedMenuButton));
    Seconds(0.2f);
    ASSERT_EQ(engine->ActiveSceneIndex(), kMenuScene);
    EXPECT_FALSE(Shown(N::DailyRewardPopup)) << "no reward after a level: one a day";
    ASSERT_NO_THROW(OpenCarSelection(*engine, HeadlessFrames(*engine), 0, 0));
    ASSERT_TRUE(Tap(N::NextCarButton));
    EXPECT_EQ(TextOf(N::CarNameText), "CAR 2 / 5");
    EXPECT_FALSE(Shown(N::CarLockNote));
    EXPECT_EQ(Stored(Keys::CURRENT_CAR_KEY), 1);
    ASSERT_NO_THROW(StartFromCarSelection(*engine, HeadlessFrames(*engine)));
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(Stored(Keys::CURRENT_LEVEL_KEY), 0);
}

TEST_F(GameRoadTest, AStartADayAfterTheLastClaimShowsTheDailyReward) {
    RegisterAndClaim();
    EXPECT_FALSE(Shown(N::DailyRewardPopup));
    StartGame();  // the game closed and started again on the same file, at once
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::DailyRewardPopup));
    // The claim a day and a minute ago.
    const std::int64_t claim = PrefStore::GetLong(PrefKeysManager::TIME_STAMP_KEY);
    PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, claim - 24 * 3600 - 60);
    StartGame();
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::RegistrationPanel));
    EXPECT_FALSE(Shown(N::StartingRewardPanel));
    ASSERT_TRUE(Shown(N::DailyRewardPopup));
    const int before = AssetsManagers::Get(Assets::Money) + AssetsManagers::Get(Assets::Diamonds) +
                       AssetsManagers::Get(Assets::XP);
    ASSERT_TRUE(Tap(N::ClaimDailyRewardButton));
    const int after = AssetsManagers::Get(Assets::Money) + AssetsManagers::Get(Assets::Diamonds) +
                      AssetsManagers::Get(Assets::XP);
    EXPECT_GT(after, before);
}

TEST_F(GameRoadTest, AFileThatCannotBeWrittenIsToldOnTheMenuWithItsReason) {
    EXPECT_FALSE(Shown(N::UnsavedNotice));  // a writable file says nothing
    engine.reset();
    PreferenceStore::SetCurrent(nullptr);
    // Another program holds the file's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefsPath.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    StartGame();
    ASSERT_TRUE(Shown(N::UnsavedNotice));
    const std::string text =
        Find(N::UnsavedNotice)->FindChild("NoticeText")->GetComponent<Text>()->text;
    EXPECT_EQ(text.rfind("Progress is not being saved: ", 0), 0u) << text;
    EXPECT_NE(text.find("locked"), std::string::npos) << text;
    // The exit popup no longer says that progress is saved.
    EXPECT_EQ(engine->FindFirst<UnsavedNotice>()->exitNote->text,
              "Progress of this run is not saved.");
    ASSERT_TRUE(Tap(N::UnsavedNoticeCloseButton));
    EXPECT_FALSE(Shown(N::UnsavedNotice));
    engine->StepFrames(2);
    EXPECT_FALSE(Shown(N::UnsavedNotice));  // closed for the rest of the scene
    sqlite3_close(other);
}

TEST_F(GameRoadTest, ADiskThatFillsDuringTheRunIsToldOnTheMenu) {
    disk.emplace();
    StartGame();
    EXPECT_FALSE(Shown(N::UnsavedNotice));
    disk->Set(testing::FullDiskVfs::Disk::Full);
    PrefStore::SetInt(Keys::MODE_KEY, 1);  // the next thing the game saves
    engine->StepFrames(2);
    ASSERT_TRUE(Shown(N::UnsavedNotice));
    EXPECT_EQ(Find(N::UnsavedNotice)->FindChild("NoticeText")->GetComponent<Text>()->text,
              "Progress is not being saved: the disk is full; the game plays on without saving. "
              "Free some space and start the game again to save");
    EXPECT_EQ(engine->FindFirst<UnsavedNotice>()->exitNote->text,
              "Progress of this run is not saved.");
    EXPECT_EQ(Stored(Keys::MODE_KEY), 1);  // kept for this run
}

TEST_F(GameRoadTest, ADamagedFileIsMovedAsideAndToldOnTheMenu) {
    engine.reset();
    PreferenceStore::SetCurrent(nullptr);
    std::filesystem::copy_file(SD_SHARED_TESTDATA_DIR "/prefs/misordered-keys.sqlite", prefsPath,
                               std::filesystem::copy_options::overwrite_existing);
    StartGame();
    ASSERT_TRUE(Shown(N::UnsavedNotice));
    const std::string text =
        Find(N::UnsavedNotice)->FindChild("NoticeText")->GetComponent<Text>()->text;
    EXPECT_NE(text.find("starts afresh"), std::string::npos) << text;
    EXPECT_NE(text.find(prefsPath + ".corrupt-"), std::string::npos) << text;
    // Progress is saved again, so the exit popup keeps saying so.
    EXPECT_EQ(engine->FindFirst<UnsavedNotice>()->exitNote->text, "Your progress is saved.");
    EXPECT_EQ(Stored("currentLevel"), -1);  // defaults, nothing read from the damaged file
}

TEST_F(GameRoadTest, TrafficRunsWithTheModesDensityOnlyWhereTheLevelHasLanes) {
    struct Case {
        int mode, level;
        bool traffic;  // a generator is running after the start
        float minTime, maxTime;
    };
    const Case cases[] = {
        {0, 20, false, 0, 0},    // NEWBIE has no traffic, even on a level with lanes
        {1, 20, true, 3.5f, 7},  // TALENTED: some
        {2, 20, true, 2, 4},     // SKILLED: dense
        {2, 0, false, 0, 0},     // a level without lanes has none in any mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        PrefStore::SetInt(Keys::MODE_KEY, c.mode);
        PrefStore::SetInt(Keys::CURRENT_LEVEL_KEY, c.level);
        engine->LoadScene(kLevelScene);
        ASSERT_TRUE(WaitForLevel());
        Seconds(0.5f);
        TrafficGenerator* generator = engine->FindFirst<TrafficGenerator>();
        ASSERT_EQ(generator != nullptr, c.traffic);
        if (!generator) continue;
        EXPECT_EQ(generator->MinTime, c.minTime);
        EXPECT_EQ(generator->MaxTime, c.maxTime);
        EXPECT_GE(generator->spawned, 1);
        EXPECT_FALSE(engine->FindAll<TrafficCar>().empty());
    }
}

TEST_F(GameRoadTest, EachSceneHasItsMusicAndARetryKeepsItPlaying) {
    auto playing = [] {
        const AudioSource* source =
            MusicPlayer::Manager ? MusicPlayer::Manager->musicPlayer.Get() : nullptr;
        return source && source->clip && source->IsPlaying() ? source->clip->name : "";
    };
    EXPECT_EQ(playing(), "Audio/MenuMusic");
    EnterLevelDirectly(0);
    const std::string inLevel = playing();
    EXPECT_EQ(inLevel, "Audio/DriveMusic");
    const AudioSource* source = MusicPlayer::Manager->musicPlayer.Get();
    const float position = source->PlaybackTime();
    Seconds(1);
    ASSERT_TRUE(Tap(N::PauseButton));
    ASSERT_TRUE(Tap(N::PauseRetryButton));
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(playing(), "Audio/DriveMusic");
    // Not started over: it is still a second further on than at the first start.
    EXPECT_GT(MusicPlayer::Manager->musicPlayer->PlaybackTime(), position + 0.9f);
}

TEST_F(GameRoadTest, PauseHoldsTheGameAndTheSteeringChoiceIsKept) {
    EnterLevelDirectly(0);
    ASSERT_TRUE(Tap(N::PauseButton));
    ASSERT_TRUE(Shown(N::PauseScreen));
    EXPECT_EQ(engine->TimeScale(), 0);
    ASSERT_TRUE(Tap(N::SteeringButton(1)));
    EXPECT_EQ(VehicleSettings::Instance().mobileControlType, MobileControlType::TouchButtons);
    EXPECT_EQ(Stored(Keys::CURRENT_CONTROLLER_KEY), 1);
    EXPECT_TRUE(Shown(MobileControls::kSteerButtonsName));
    EXPECT_FALSE(Shown(MobileControls::kSteeringWheelName));
    // Tilt says what steers it, as the settings do; the other choices need no note.
    Text* tiltNote = Find(N::PauseScreen)->FindChild("Panel/TiltNote")->GetComponent<Text>();
    EXPECT_FALSE(tiltNote->Enabled());
    ASSERT_TRUE(Tap(N::SteeringButton(2)));
    EXPECT_TRUE(tiltNote->Enabled());
    EXPECT_NE(tiltNote->text.find("tilt"), std::string::npos);
    ASSERT_TRUE(Tap(N::SteeringButton(1)));
    EXPECT_FALSE(tiltNote->Enabled());
    ASSERT_TRUE(Tap(N::ResumeButton));
    EXPECT_FALSE(Shown(N::PauseScreen));
    EXPECT_EQ(engine->TimeScale(), 1);

    // The back key pauses too; leaving for the menu while paused does not leave time frozen.
    Input::PressBackKey();
    engine->StepFrames(2);
    ASSERT_TRUE(Shown(N::PauseScreen));
    ASSERT_TRUE(Tap(N::PauseMenuButton));
    Seconds(0.2f);
    EXPECT_EQ(engine->ActiveSceneIndex(), kMenuScene);
    EXPECT_EQ(engine->TimeScale(), 1);
}

}  // namespace
}  // namespace sd

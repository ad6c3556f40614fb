// The controls screen as a player uses it: a slot pressed waits for the next key, a key taken
// from another action leaves that one without it and marked, Esc leaves the slot as it was,
// and what was chosen is kept in the store and drives the car after a restart.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/GameInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/ControlPrefs.h"
#include "scenes/ControlsView.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "support/SceneSteps.h"
#include "support/TempFolder.h"

namespace sd {
namespace {

namespace N = ScreenNames;

constexpr int kSteerLeft = static_cast<int>(InputAction::SteerLeft);
constexpr int kSteerRight = static_cast<int>(InputAction::SteerRight);

class ControlsScreenTest : public ::testing::Test {
protected:
    ControlsScreenTest() {
        Log::SetStderrEnabled(false);
        OpenStore();
        PrefStore::SetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "Ada");
        PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, 1);
    }
    ~ControlsScreenTest() override {
        engine.reset();
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }

    // The store as the game opens it, from the file.
    void OpenStore() {
        PreferenceStore::SetCurrent(PreferenceStore::OpenForGame(folder.File("prefs.sqlite")));
    }
    // A new run of the game: a fresh engine and the store read again from its file.
    void Restart() {
        engine.reset();
        PreferenceStore::SetCurrent(nullptr);
        OpenStore();
        engine = std::make_unique<Engine>();
        scope = std::make_unique<Engine::CurrentScope>(*engine);
        engine->SetBuildList(GameBuildList());
    }
    void Tap(const std::string& name) {
        Entity* e = engine->FindEntity(name);
        Button* b = e ? e->GetComponent<Button>() : nullptr;
        ASSERT_TRUE(b && b->Click()) << "cannot tap " << name;
        engine->StepFrame();
    }
    void Key(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = key;
        GameInput::Get().HandleEvent(e);
    }
    void Press(SDL_Scancode key) {
        Key(key, true);
        engine->StepFrame();
        Key(key, false);
        engine->StepFrame();
    }
    std::string Caption(const std::string& button) const {
        Entity* label = engine->FindEntity(button)->FindChild("Label");
        return label->GetComponent<Text>()->text;
    }
    bool Shown(const std::string& name) const {
        Entity* e = engine->FindEntity(name);
        return e && e->ActiveInHierarchy();
    }
    void OpenControlsFromSettings() {
        engine->LoadSceneNow(kMenuScene);
        engine->StepSeconds(0.5f);
        Tap(N::ClaimDailyRewardButton);
        Tap(N::SettingsButton);
        Tap(N::ControlsButton);
        engine->StepSeconds(0.3f);
        ASSERT_TRUE(Shown(N::ControlsScreen));
    }

    testing::TempFolder folder;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::unique_ptr<Engine::CurrentScope> scope = std::make_unique<Engine::CurrentScope>(*engine);
};

TEST_F(ControlsScreenTest, SteerLeftReboundOnTheScreenSteersWithTheNewKeyAfterARestart) {
    engine->SetBuildList(GameBuildList());
    OpenControlsFromSettings();
    ASSERT_EQ(Caption(N::ControlsSlot(kSteerLeft, 0)), "LEFT");

    // Esc while a slot waits leaves it as it was, and the screen open.
    Tap(N::ControlsSlot(kSteerLeft, 0));
    EXPECT_EQ(Caption(N::ControlsSlot(kSteerLeft, 0)), "PRESS...");
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Caption(N::ControlsSlot(kSteerLeft, 0)), "LEFT");
    EXPECT_TRUE(Shown(N::ControlsScreen));

    // J in place of the left arrow.
    Tap(N::ControlsSlot(kSteerLeft, 0));
    Press(SDL_SCANCODE_J);
    EXPECT_EQ(Caption(N::ControlsSlot(kSteerLeft, 0)), "J");

    // D, steer right's key, on steer left's second slot: steer right is left without it and
    // marked, and the note says so; binding it again clears the mark.
    Tap(N::ControlsSlot(kSteerLeft, 1));
    Press(SDL_SCANCODE_D);
    EXPECT_EQ(Caption(N::ControlsSlot(kSteerLeft, 1)), "D");
    EXPECT_EQ(Caption(N::ControlsSlot(kSteerRight, 1)), "NONE");
    Text* rightLabel =
        engine->FindEntity(N::ControlsActionLabel(kSteerRight))->GetComponent<Text>();
    EXPECT_EQ(rightLabel->color, Theme::Danger);
    const std::string note = engine->FindEntity(N::ControlsNote)->GetComponent<Text>()->text;
    EXPECT_NE(note.find("STEER RIGHT"), std::string::npos) << note;
    Tap(N::ControlsSlot(kSteerRight, 1));
    Press(SDL_SCANCODE_L);
    EXPECT_EQ(Caption(N::ControlsSlot(kSteerRight, 1)), "L");
    EXPECT_EQ(rightLabel->color, Theme::TextOnPanel);

    // A new run reads the bindings from the store; in a level, J steers left, the old left
    // arrow no longer does, and L steers right.
    Restart();
    testing::ToLevel(*engine, 5);
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    ASSERT_NE(car, nullptr);
    struct Case {
        SDL_Scancode key;
        float sign;  // of the steer the car is given; 0: none
    };
    const Case cases[] = {{SDL_SCANCODE_J, -1}, {SDL_SCANCODE_LEFT, 0}, {SDL_SCANCODE_L, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        Key(c.key, true);
        engine->StepSeconds(0.5f);
        const float steer = car->input.steer;
        Key(c.key, false);
        engine->StepSeconds(0.5f);
        if (c.sign == 0) {
            EXPECT_EQ(steer, 0);
        } else {
            EXPECT_GT(steer * c.sign, 0.5f);
        }
    }
}

TEST_F(ControlsScreenTest, PauseScreenOpensTheControlsAndRestoreDefaultsTakesEffectInTheLevel) {
    ControlBindings stored = ControlBindings::Defaults();
    stored.BindKey(InputAction::SteerLeft, 0, SDL_SCANCODE_J);
    ControlPrefs::SaveBindings(stored);
    engine->SetBuildList(GameBuildList());
    testing::ToLevel(*engine, 5);
    Tap(N::PauseButton);
    Tap(N::PauseControlsButton);
    engine->StepSeconds(0.3f);
    ASSERT_TRUE(Shown(N::ControlsScreen));
    EXPECT_EQ(Caption(N::ControlsSlot(kSteerLeft, 0)), "J");
    EXPECT_FALSE(Shown(N::PauseScreen));
    Tap(N::RestoreControlsButton);
    EXPECT_EQ(Caption(N::ControlsSlot(kSteerLeft, 0)), "LEFT");
    EXPECT_EQ(GameInput::Get().bindings, ControlBindings::Defaults());
    // The back key returns to the pause screen, the level still paused.
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Shown(N::ControlsScreen));
    EXPECT_TRUE(Shown(N::PauseScreen));
    EXPECT_EQ(engine->TimeScale(), 0);
}

// The steering feel screen: each choice is in the engine's input at once and read back after
// a restart; the dead zone swallows a small push of the stick; tilt counts from the neutral.
TEST_F(ControlsScreenTest, SteeringFeelChoicesTakeEffectAndAreKept) {
    engine->SetBuildList(GameBuildList());
    engine->LoadSceneNow(kMenuScene);
    engine->StepSeconds(0.5f);
    Tap(N::ClaimDailyRewardButton);
    Tap(N::SettingsButton);
    Tap(N::SteeringFeelButton);
    engine->StepSeconds(0.3f);
    ASSERT_TRUE(Shown(N::SteeringFeelScreen));
    const GameInputSettings defaults;
    const GameInputSettings& settings = GameInput::Get().settings;

    Tap(N::SensitivityButton(2));
    EXPECT_GT(settings.steerRampUp, defaults.steerRampUp);
    Tap(N::SensitivityButton(0));
    EXPECT_LT(settings.steerRampUp, defaults.steerRampUp);

    auto pad = [&](SDL_EventType type, auto fill) {
        SDL_Event e{};
        e.type = type;
        fill(e);
        GameInput::Get().HandleEvent(e);
        engine->StepFrame();
    };
    auto stick = [&](float x) {
        pad(SDL_CONTROLLERAXISMOTION, [x](SDL_Event& e) {
            e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
            e.caxis.value = static_cast<Sint16>(x * 32767);
        });
        return GameInput::Get().Gamepad().steer;
    };
    Tap(N::DeadZoneButton(0));
    EXPECT_GT(stick(0.2f), 0);  // past the small dead zone
    stick(0);
    Tap(N::DeadZoneButton(2));
    EXPECT_EQ(stick(0.2f), 0);  // inside the large one
    stick(0);

    // Tilt: the controller held rolled 12 degrees is made straight ahead.
    const MobileControlType before = VehicleSettings::Instance().mobileControlType;
    VehicleSettings::Instance().mobileControlType = MobileControlType::Gyro;
    auto roll = [&](float degrees) {
        const float r = degrees * kDeg2Rad;
        pad(SDL_CONTROLLERSENSORUPDATE, [r](SDL_Event& e) {
            e.csensor.sensor = SDL_SENSOR_ACCEL;
            e.csensor.data[0] = -9.81f * std::sin(r);
            e.csensor.data[1] = 9.81f * std::cos(r);
        });
        return GameInput::Get().Gamepad().steer;
    };
    EXPECT_GT(roll(12), 0.2f);
    Tap(N::TiltNeutralButton);
    EXPECT_NEAR(settings.tiltNeutral, 12, 0.01f);
    EXPECT_EQ(roll(12), 0);
    EXPECT_GT(roll(30), 0.3f);
    VehicleSettings::Instance().mobileControlType = before;

    Restart();
    engine->LoadSceneNow(kMenuScene);
    engine->StepFrame();
    EXPECT_LT(GameInput::Get().settings.steerRampUp, defaults.steerRampUp);
    EXPECT_GT(GameInput::Get().settings.stickDeadZone, defaults.stickDeadZone);
    EXPECT_NEAR(GameInput::Get().settings.tiltNeutral, 12, 0.01f);
}

// The store is outside input: values no key or pad control has keep the default, and a key
// an edited store gives two actions means one of them.
TEST_F(ControlsScreenTest, StoredBindingsOutOfRangeKeepTheDefaults) {
    PrefStore::SetInt("bindKeySteerLeft0", 100000);
    PrefStore::SetInt("bindKeySteerLeft1", -3);
    PrefStore::SetInt("bindPadPause", 77);
    PrefStore::SetInt("bindKeyPause0", SDL_SCANCODE_W);  // also the gas's second key
    PrefStore::SetInt(ControlPrefs::SENSITIVITY_KEY, 9);
    PrefStore::SetFloat(ControlPrefs::TILT_NEUTRAL_KEY, 1e9f);
    PrefStore::SetInt(ControlPrefs::CAMERA_VIEW_KEY, -1);
    const ControlBindings b = ControlPrefs::LoadBindings();
    const ControlBindings defaults = ControlBindings::Defaults();
    EXPECT_EQ(b.Of(InputAction::SteerLeft), defaults.Of(InputAction::SteerLeft));
    EXPECT_EQ(b.Of(InputAction::Pause).pad, defaults.Of(InputAction::Pause).pad);
    EXPECT_EQ(b.ActionOfKey(SDL_SCANCODE_W), InputAction::Pause);
    EXPECT_EQ(b.Of(InputAction::Throttle).keys[1], SDL_SCANCODE_UNKNOWN);
    ControlPrefs::ApplyStored();
    EXPECT_EQ(ControlPrefs::CameraView(), 1);
    EXPECT_EQ(ControlPrefs::Sensitivity(), 1);
    EXPECT_EQ(GameInput::Get().settings.tiltNeutral, 0);
}

// With a pad alone: B leaves a waiting slot as it was, a key does not fill a pad slot (it
// waits on), and the next button does.
TEST_F(ControlsScreenTest, APadSlotTakesTheNextButtonAndBCancels) {
    engine->SetBuildList(GameBuildList());
    OpenControlsFromSettings();
    const int pause = static_cast<int>(InputAction::Pause);
    const std::string slot = N::ControlsSlot(pause, ControlsView::kPadSlot);
    auto button = [&](SDL_GameControllerButton b) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.button = static_cast<Uint8>(b);
            GameInput::Get().HandleEvent(e);
            engine->StepFrame();
        }
    };
    Tap(slot);
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(Caption(slot), "START");
    EXPECT_TRUE(Shown(N::ControlsScreen));
    Tap(slot);
    Press(SDL_SCANCODE_K);
    EXPECT_EQ(Caption(slot), "PRESS...");
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(Caption(slot), "LB");
    EXPECT_EQ(GameInput::Get().bindings.ActionOfPad(
                  PadControl::Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)),
              InputAction::Pause);
}

}  // namespace
}  // namespace sd

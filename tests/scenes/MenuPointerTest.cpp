// The menu as a player with a mouse or only a keyboard meets it: taps land where the buttons
// are drawn, and what lies behind a popup cannot be reached.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/input/GameInput.h"
#include "platform/input/InputEvents.h"
#include "platform/input/WindowInput.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusOnShow.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiPointerInput.h"
#include "platform/ui/UiTextInput.h"

#include "economy/AssetsManagers.h"
#include "economy/RegistrationManager.h"
#include "scenes/MenuSceneFixture.h"
#include "scenes/ScreenNames.h"
#include "ui/ToggleButtonControl.h"

namespace sd {
namespace {

namespace N = ScreenNames;

class MenuPointerTest : public testing::MenuSceneTest {
protected:
    // A mouse click in the middle of the named entity as drawn, then a frame.
    void Click(const std::string& name) {
        Entity* e = Find(name);
        ASSERT_TRUE(e) << name;
        const Vector2 at = ScreenRectOf(*e).Center();
        UiPointer::Down(UiPointer::kMouse, at);
        UiPointer::Up(UiPointer::kMouse, at);
        engine.StepFrame();
    }
    std::string SelectedName() {
        Component* c = UiNavigation::Selected();
        return c ? c->GetEntity().name : "<none>";
    }
    // Arrows only, as a pad's D-pad moves: each step goes the way the target lies on screen.
    void ArrowTo(const std::string& name) {
        Entity* target = Find(name);
        ASSERT_TRUE(target) << name;
        if (!UiNavigation::Selected()) UiNavigation::Move(NavigateDirection::Down);
        for (int i = 0; i < 40 && SelectedName() != name; ++i) {
            const Vector2 from = ScreenRectOf(UiNavigation::Selected()->GetEntity()).Center();
            const Vector2 to = ScreenRectOf(*target).Center();
            const float dx = to.x - from.x, dy = to.y - from.y;
            if (std::fabs(dy) > 4)
                UiNavigation::Move(dy > 0 ? NavigateDirection::Up : NavigateDirection::Down);
            else
                UiNavigation::Move(dx > 0 ? NavigateDirection::Right : NavigateDirection::Left);
        }
        ASSERT_EQ(SelectedName(), name);
    }
    bool KeysShown() { return Shown(N::NameKeyboard); }
};

TEST_F(MenuPointerTest, FirstStartByMouseClicksOnly) {
    OpenMenu();
    Seconds(0.5f);
    // The registration panel is over the main menu: Play behind it cannot be clicked.
    Click(N::PlayButton);
    EXPECT_FALSE(Shown(N::ModesScreen));

    // The name is typed with the mouse alone: a click on the field brings the letter keys.
    Click(N::NameInput);
    ASSERT_EQ(UiTextInput::Focused(), Find(N::NameInput)->GetComponent<InputField>());
    ASSERT_TRUE(KeysShown());
    for (const char* key : {"KeyA", "KeyD", "KeyA"}) Click(key);
    EXPECT_EQ(Find(N::NameInput)->GetComponent<InputField>()->GetText(), "Ada");
    Click(N::RegisterButton);
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::RegistrationPanel));

    Click(N::ClaimStartingRewardButton);
    EXPECT_EQ(AssetsManagers::Get(Assets::Money), 1000);
    Click(N::PlayButton);
    ASSERT_TRUE(Shown(N::ModesScreen));
    Seconds(0.5f);
    Click(N::ModeButton(0));
    ASSERT_TRUE(Shown(N::LevelsScreen));
    Seconds(0.5f);
    Click(N::LevelButton(0));
    Click(N::LevelPlayButton);
    ASSERT_TRUE(Shown(N::CarsScreen));
    Seconds(0.5f);

    // A drag across the car turns it by the drag's movement (rotationSpeed degrees a pixel).
    Transform& spot = Find(N::CarDisplaySpot)->GetTransform();
    const Vector2 c = ScreenRectOf(*Find(N::CarDragArea)).Center();
    const float before = spot.LocalEulerAngles().y;
    UiPointer::Down(UiPointer::kMouse, c);
    UiPointer::Move(UiPointer::kMouse, {c.x - 30, c.y});
    UiPointer::Move(UiPointer::kMouse, {c.x - 60, c.y});
    const float turned = std::fmod(spot.LocalEulerAngles().y - before + 360.0f, 360.0f);
    UiPointer::Up(UiPointer::kMouse, {c.x - 60, c.y});
    EXPECT_GT(turned, 20.0f);
    EXPECT_LT(turned, 180.0f);

    Click(N::CarStartButton);
    EXPECT_TRUE(Shown(N::LoadingScreen));
}

TEST_F(MenuPointerTest, FirstStartByKeyboardOnly) {
    OpenMenu();
    Seconds(0.5f);
    // Tab round the registration popup's controls only; the menu behind is out of reach.
    auto tabTo = [&](const std::string& name) {
        for (int i = 0; i < 20 && SelectedName() != name; ++i) UiNavigation::Cycle(1);
        ASSERT_EQ(SelectedName(), name);
    };
    UiNavigation::Cycle(1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_NE(SelectedName(), N::PlayButton);
        UiNavigation::Cycle(1);
    }
    tabTo(N::NameInput);
    UiNavigation::Submit();  // the field takes the keys
    UiTextInput::Type("Ada");
    UiTextInput::EndEdit();
    tabTo(N::RegisterButton);
    UiNavigation::Submit();
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::RegistrationPanel));
    tabTo(N::ClaimStartingRewardButton);
    UiNavigation::Submit();
    engine.StepFrame();
    EXPECT_EQ(AssetsManagers::Get(Assets::Money), 1000);
}

// A keyboard player on the first start: the panel is up and takes the name from the first
// frame, Tab goes name -> the helmet worn -> LET'S GO (the row of helmets is one stop, the
// arrows pick among them), and the hint goes once the name would pass.
TEST_F(MenuPointerTest, FirstStartTheNameTakesTypingAtOnceAndTabGoesOnInOrder) {
    using sd::testing::Key;
    WindowInput keys(nullptr);  // the window's key handling, fed by hand
    OpenMenu();
    Entity& panel = *Find(N::RegistrationPanel);
    ASSERT_TRUE(panel.ActiveInHierarchy());
    EXPECT_EQ(panel.GetComponent<CanvasGroup>()->alpha, 1) << "no fade over the menu behind";
    InputField& name = *Find(N::NameInput)->GetComponent<InputField>();
    EXPECT_EQ(UiTextInput::Focused(), &name);
    EXPECT_TRUE(Shown(N::NameHint));
    EXPECT_EQ(TextOf(N::NameHint), "3 or more letters");

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof(typed.text.text), "%s", "Ad");
    keys.HandleEvent(typed);
    EXPECT_TRUE(Shown(N::NameHint)) << "two letters are not a name yet";
    std::snprintf(typed.text.text, sizeof(typed.text.text), "%s", "a");
    keys.HandleEvent(typed);
    EXPECT_EQ(name.GetText(), "Ada");
    EXPECT_FALSE(Shown(N::NameHint));

    auto press = [&](SDL_Scancode key, Uint16 mod = KMOD_NONE) {
        SDL_Event down = Key(key, true);
        down.key.keysym.mod = mod;
        keys.HandleEvent(down);
        engine.StepFrame();
        keys.HandleEvent(Key(key, false));
        engine.StepFrame();
    };
    press(SDL_SCANCODE_TAB);
    EXPECT_EQ(SelectedName(), N::AvatarButton(0));
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(SelectedName(), N::AvatarButton(2));
    const auto& helmets = *Find("AvatarGroup")->GetComponent<ToggleButtonsGroup>();
    EXPECT_EQ(helmets.CurrentIndex, 2) << "the arrows choose";
    press(SDL_SCANCODE_TAB);
    EXPECT_EQ(SelectedName(), N::RegisterButton);
    press(SDL_SCANCODE_TAB, KMOD_SHIFT);
    EXPECT_EQ(SelectedName(), N::AvatarButton(2)) << "back in at the helmet chosen";
    press(SDL_SCANCODE_TAB);
    EXPECT_FALSE(KeysShown()) << "a keyboard player needs no letter keys";
    keys.HandleEvent(Key(SDL_SCANCODE_RETURN, true));
    engine.StepFrame();
    keys.HandleEvent(Key(SDL_SCANCODE_RETURN, false));
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::RegistrationPanel));
    EXPECT_EQ(RegistrationManager::CurrentUserName(), "Ada");
    EXPECT_EQ(RegistrationManager::CurrentAvatar(), 2);
}

// Enter in the name field is LET'S GO: a name too short says why and keeps the keyboard, a
// good one registers.
TEST_F(MenuPointerTest, EnterInTheNameFieldRegisters) {
    using sd::testing::Key;
    WindowInput keys(nullptr);
    OpenMenu();
    InputField& name = *Find(N::NameInput)->GetComponent<InputField>();
    ASSERT_EQ(UiTextInput::Focused(), &name);
    auto type = [&](const char* text) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::snprintf(typed.text.text, sizeof(typed.text.text), "%s", text);
        keys.HandleEvent(typed);
    };
    auto enter = [&] {
        keys.HandleEvent(Key(SDL_SCANCODE_RETURN, true));
        keys.HandleEvent(Key(SDL_SCANCODE_RETURN, false));
        engine.StepFrame();
    };
    type("Al");
    enter();
    EXPECT_TRUE(Shown(N::NameError));
    EXPECT_EQ(UiTextInput::Focused(), &name) << "still typing";
    engine.StepFrame();
    EXPECT_FALSE(KeysShown()) << "a keyboard player needs no letter keys";
    type("ice");
    enter();
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::RegistrationPanel));
    EXPECT_EQ(RegistrationManager::CurrentUserName(), "Alice");
}

// No keyboard to type on: the arrows reach the name field, which brings up the letter keys;
// pressing them types the name and the player registers without ever typing.
TEST_F(MenuPointerTest, FirstStartByArrowsAndTheOnScreenKeys) {
    OpenMenu();
    Seconds(0.5f);
    EXPECT_FALSE(KeysShown());  // a mouse player sees no keys
    ArrowTo(N::NameInput);
    engine.StepFrame();
    ASSERT_TRUE(KeysShown());
    // The keys fit inside the grown panel, clear of its buttons.
    const UiRect panel = ScreenRectOf(*Find(N::RegistrationPanel)->FindChild("Panel"));
    const UiRect keys = ScreenRectOf(*Find(N::NameKeyboard));
    const UiRect go = ScreenRectOf(*Find(N::RegisterButton));
    EXPECT_GE(keys.y, go.y + go.height);
    EXPECT_GE(keys.x, panel.x);
    EXPECT_LE(keys.x + keys.width, panel.x + panel.width);
    EXPECT_LE(keys.y + keys.height, panel.y + panel.height);

    for (const char* key : {"KeyA", "KeyD", "KeyA", "KeyX"}) {
        ArrowTo(key);
        UiNavigation::Submit();
        engine.StepFrame();
    }
    // A capital to start, small letters after it.
    EXPECT_EQ(Find(N::LetterKey('B'))->FindChild("Label")->GetComponent<Text>()->text, "b");
    EXPECT_EQ(Find(N::NameInput)->GetComponent<InputField>()->GetText(), "Adax");
    ArrowTo(N::DeleteKey);
    UiNavigation::Submit();
    ArrowTo(N::RegisterButton);
    UiNavigation::Submit();
    Seconds(0.5f);
    EXPECT_FALSE(Shown(N::RegistrationPanel));
    EXPECT_EQ(RegistrationManager::CurrentUserName(), "Ada");
}

// A plugged-in pad brings the keys up with the panel, before anything is selected.
TEST_F(MenuPointerTest, APadBringsUpTheOnScreenKeys) {
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = 7;  // no such device here: it still counts as plugged in
    GameInput::Get().HandleEvent(added);
    OpenMenu();
    Seconds(0.5f);
    EXPECT_TRUE(KeysShown());
}

TEST_F(MenuPointerTest, KeyboardReachesTheSettingsAndTiltSaysWhatSteers) {
    MakeReturningPlayer();
    OpenMenu();
    Seconds(0.5f);
    Seconds(0.3f);
    EXPECT_EQ(SelectedName(), N::ClaimDailyRewardButton);  // one Enter claims
    UiNavigation::Submit();
    Seconds(0.5f);
    EXPECT_EQ(SelectedName(), N::PlayButton);  // and the next one plays

    // Up and down the column of main-menu buttons until Settings is selected, then press it.
    UiNavigation::Move(NavigateDirection::Left);
    for (int i = 0; i < 6 && SelectedName() != N::SettingsButton; ++i)
        UiNavigation::Move(NavigateDirection::Up);
    ASSERT_EQ(SelectedName(), N::SettingsButton);
    UiNavigation::Submit();
    engine.StepFrame();
    ASSERT_TRUE(Shown(N::SettingsScreen));
    Seconds(0.5f);

    Entity* note = Find("TiltNote");
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->GetComponent<Text>()->Enabled());
    Click(N::ControlButton(2));
    EXPECT_TRUE(note->GetComponent<Text>()->Enabled());
    EXPECT_NE(TextOf("TiltNote").find("arrow keys"), std::string::npos);
    Click(N::ControlButton(0));
    EXPECT_FALSE(note->GetComponent<Text>()->Enabled());
}

}  // namespace
}  // namespace sd

/*
 * Checks registration from the stored keys up to the profile panel. RegistrationManager writes
 * name, id and avatar and then calls one of two static callbacks, through which the panel
 * refreshes its labels and images and fades out. The fixture wires up a whole panel by hand, and
 * the panel assigns its name-change handler when it starts, so tests that depend on it step a
 * frame first. Since the callbacks are static they outlast each engine, and the fixture clears
 * them before and after every test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"

#include "economy/EconomyFixture.h"
#include "economy/RegistrationManager.h"
#include "economy/RgistrationUI.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

constexpr const char* kNameKey = "QZVCCUSER";
constexpr const char* kIdKey = "QZVCCUID";
constexpr const char* kAvatarKey = "sdagw3gaz";
// Stepping one frame more than the fade needs lets the tests compare alpha with its exact end
// value.
constexpr int kFadeFrames = 70;  // a fade at the default speed ends on its 69th step

// The profile panel as the scene lays it out: a fader over the panel, the name field, the
// error label, two name labels, two avatar images and an avatar group of three toggles.
class RegistrationTest : public testing::EconomyTest {
protected:
    RegistrationTest() {
        RegistrationManager::OnRegistraionSuccess = nullptr;
        RegistrationManager::OnNameChanged = nullptr;
        panel = &Make("Panel", &faderEntity).AddComponent<CanvasGroup>();
        // The panel begins invisible, so an alpha of 1 later can only come from a fade that ran.
        panel->alpha = 0;
        fader = &faderEntity.AddComponent<UIScreenFader>();
        input = &Make("NameInput").AddComponent<InputField>();
        error = &Label("Error");
        group = &groupEntity.AddComponent<ToggleButtonsGroup>();
        // Each avatar carries a Button next to its toggle, because a test chooses an avatar by
        // clicking that button. Each toggle has a key of its own, so their stored states stay
        // apart.
        for (int i = 0; i < 3; ++i) {
            Entity& avatar = Make("Avatar" + std::to_string(i), &groupEntity);
            avatar.AddComponent<Button>();
            auto& t = avatar.AddComponent<ToggleButtonControl>();
            t.isGrouped = true;
            t.prefsKey = "avatarToggle" + std::to_string(i);
            toggles.push_back(&t);
        }
        // The fields below are filled before any frame runs, so the component finds them all set
        // when it starts.
        ui = &Make("Registration").AddComponent<RgistrationUI>();
        ui->nameInput = input;
        ui->errorText = error;
        ui->usernameText = {&Label("NameA"), &Label("NameB")};
        ui->AvatarsImages = {&Make("AvatarA").AddComponent<Image>(),
                             &Make("AvatarB").AddComponent<Image>()};
        ui->Avatars = avatars;
        ui->RegistrationUI = fader;
        ui->AvatarGroup = group;
    }
    ~RegistrationTest() override {
        // A test may leave a callback that refers to its local variables, which are gone by now.
        // This body also runs before the engine and the panel are destroyed.
        RegistrationManager::OnRegistraionSuccess = nullptr;
        RegistrationManager::OnNameChanged = nullptr;
    }

    // Takes the same path as a player who types a name and presses the button, including the
    // length check that a direct RegisterUser call passes by.
    void Submit(const std::string& name) {
        input->SetText(name);
        ui->RegisterUser();
    }
    // Checks every label and image, so a refresh that reaches just the first of them fails.
    void ExpectProfileShown(const std::string& name, int avatar) {
        for (auto& label : ui->usernameText) EXPECT_EQ(label->text, name);
        for (auto& image : ui->AvatarsImages) EXPECT_EQ(image->sprite, avatars[avatar]);
    }

    Entity& faderEntity = Make("ProfileFader");
    Entity& groupEntity = Make("AvatarGroup");
    CanvasGroup* panel;
    UIScreenFader* fader;
    InputField* input;
    Text* error;
    ToggleButtonsGroup* group;
    std::vector<ToggleButtonControl*> toggles;
    RgistrationUI* ui;
    std::vector<std::shared_ptr<Sprite>> avatars{NewSprite(), NewSprite(), NewSprite()};
};

TEST_F(RegistrationTest, FirstStartOpensThePanelWithNoProfile) {
    engine.StepFrames(kFadeFrames);
    EXPECT_FLOAT_EQ(panel->alpha, 1);
    EXPECT_FALSE(error->GetEntity().ActiveSelf());
    EXPECT_EQ(error->text, "");
    ExpectProfileShown("NA", 0);
    EXPECT_FALSE(RegistrationManager::IsUserRegistered());
}

TEST_F(RegistrationTest, NamesShorterThanThreeCharactersAreRefused) {
    // The opening fade has to finish first, so that fadOut below tells only what the submit did.
    engine.StepFrames(kFadeFrames);
    struct Case {
        std::string typed;
        bool accepted;
    } cases[] = {
        {"", false},      {"ab", false}, {"é", false},  // one character in two bytes
        {"éa", false},                                  // two characters in three bytes
        {"abc", true},    {"   ", true},                // white space counts
        {"Jürgen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case must start unregistered: once "abc" is stored, IsUserRegistered would be true
        // for the later names whether or not they were accepted.
        PreferenceStore::Current().DeleteAll();
        error->GetEntity().SetActive(false);
        Submit(c.typed);
        EXPECT_EQ(RegistrationManager::IsUserRegistered(), c.accepted);
        EXPECT_EQ(error->GetEntity().ActiveSelf(), !c.accepted);
        // The text is not reset between cases, so "abc", coming after a refused name, also shows
        // that an accepted name clears the old message.
        EXPECT_EQ(error->text, c.accepted ? "" : "Please enter a valid name");
        EXPECT_EQ(fader->fadOut, c.accepted);  // the panel closes only on success
        // No frame runs inside this loop to carry out the fade, so the request is withdrawn by
        // hand for the next case.
        fader->fadOut = false;
    }
}

TEST_F(RegistrationTest, NameIsStoredAsTypedAndTheIdTrimmedAndLowerCased) {
    struct Case {
        std::string typed, id;
    } cases[] = {
        {"  Max Power \t", "max power"},
        {"   ", ""},
        {"ÉLAN", "élan"},                            // every letter, not only ASCII
        {"\u2003\u2002Σοφία ÖZ\u3000", "σοφία öz"},  // Unicode spaces trimmed at both ends
        {"Ärger\xff", "ärger\xff"},                  // a byte that is no UTF-8 is kept
    };
    // The cases share one store, so each call also has to overwrite the name, id and avatar of the
    // one before. Only the ends are trimmed: "  Max Power \t" gives "max power" with its inner
    // space, and a name of blanks gives an empty id although the name itself is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RegistrationManager::RegisterUser(c.typed, 1);
        EXPECT_EQ(PrefStore::GetString(kNameKey), c.typed);
        EXPECT_EQ(PrefStore::GetString(kIdKey), c.id);
        EXPECT_EQ(PrefStore::GetInt(kAvatarKey), 1);
    }
}

TEST_F(RegistrationTest, FirstSubmitRegistersLaterOnesChangeAndTheLabelsFollow) {
    std::vector<std::string> calls;
    engine.StepFrame();  // the panel assigns its handler at start
    // Kept so that the panel's own handler can be put back after the recorders below have taken
    // its place.
    auto panelHandler = RegistrationManager::OnNameChanged;

    RegistrationManager::OnRegistraionSuccess = [&](const std::string& n) {
        calls.push_back("success:" + n);
    };
    RegistrationManager::OnNameChanged = [&](const std::string& n) {
        calls.push_back("changed:" + n);
    };
    RegistrationManager::RegisterUser("First", 0);
    RegistrationManager::ChangeName("Second", 2);
    // One entry per call shows that registering does not also raise the change callback, nor the
    // other way round.
    EXPECT_EQ(calls, (std::vector<std::string>{"success:First", "changed:Second"}));

    // Through the panel: the avatar is the group's choice, every label and image follows.
    RegistrationManager::OnNameChanged = panelHandler;
    // The avatar now stored is 2 as well, so the group's own index is checked before the submit.
    toggles[2]->GetComponent<Button>()->Click();
    EXPECT_EQ(group->CurrentIndex, 2);
    // "Second" is already registered, so this submit goes through the change callback, the one
    // that was just restored.
    Submit(" Rider ");
    EXPECT_EQ(RegistrationManager::CurrentUserName(), " Rider ");
    EXPECT_EQ(RegistrationManager::CurrentAvatar(), 2);
    ExpectProfileShown(" Rider ", 2);
    engine.StepFrames(kFadeFrames);
    EXPECT_FLOAT_EQ(panel->alpha, 0);
}

TEST_F(RegistrationTest, ARegisteredPlayerSeesNoPanelUntilAskedForIt) {
    // Registering before the first frame means the panel finds a profile when it starts and stays
    // closed.
    RegistrationManager::RegisterUser("Rider", 1);
    engine.StepFrames(kFadeFrames);
    EXPECT_FLOAT_EQ(panel->alpha, 0);
    ExpectProfileShown("Rider", 1);

    ui->ShowRegistrationUI();
    // The field is filled at once, before the fade has run a single frame.
    EXPECT_EQ(input->GetText(), "Rider");
    engine.StepFrames(kFadeFrames);
    EXPECT_FLOAT_EQ(panel->alpha, 1);
}

TEST_F(RegistrationTest, ShowingThePanelBeforeRegistrationFillsNA) {
    engine.StepFrame();
    ui->ShowRegistrationUI();
    EXPECT_EQ(input->GetText(), "NA");
}

// The callbacks are static; a panel that is gone (its scene unloaded, its engine ended) must
// not be called through them.
TEST_F(RegistrationTest, CallbacksOfAPanelThatIsGoneDoNothing) {
    // This frame lets the panel start and assign its handler; without it there would be no
    // callback left behind to test.
    engine.StepFrame();
    engine.DestroyNow(ui->GetEntity());
    RegistrationManager::RegisterUser("Rider", 0);
    RegistrationManager::RegisterUser("Rider2", 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(RegistrationTest, AnAvatarIndexWithoutASpriteIsReported) {
    // Writing the keys directly gets past RegisterUser. There are sprites for 0 to 2 only, so
    // index 9 has to be reported, while the name is still shown.
    PrefStore::SetString(kNameKey, "Rider");
    PrefStore::SetInt(kAvatarKey, 9);  // an edited store
    engine.StepFrame();
    EXPECT_TRUE(log.Contains("avatar index 9 has no sprite", LogLevel::Error));
    EXPECT_EQ(ui->usernameText[0]->text, "Rider");
}

}  // namespace
}  // namespace sd

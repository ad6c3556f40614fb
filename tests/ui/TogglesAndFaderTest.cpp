/*
 * Exercises on/off buttons alone and in a group, a toggle that swaps two panels, and a screen
 * fader. Buttons read their stored state and groups list their children on the first frame, so
 * tests set fields first, step once, and then tap. Event counters are kept apart from state checks
 * because a state can change without its event. The fader tests count frames against the fade
 * formula, whose last step snaps to the end value.
 */
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

#include "UiKitFixture.h"
#include "progress/PrefStore.h"
#include "ui/ToggleButtonControl.h"
#include "ui/UIScreenFader.h"

namespace sd::testing {
namespace {

struct Counter {
    int active = 0, deactive = 0;
};

class TogglesTest : public UiKitTest {
protected:
    // Adds the Button and Image that the control works with before the control itself. Callers may
    // still set prefsKey, SaveStatus and CurrentStatus on the returned control, as it reads them
    // when it starts on the next frame.
    ToggleButtonControl& MakeToggle(Entity& e, Counter& c, bool grouped = false) {
        e.AddComponent<Button>();
        e.AddComponent<Image>();
        auto& t = e.AddComponent<ToggleButtonControl>();
        t.isGrouped = grouped;
        t.ActiveColor = Color::Green();
        t.DeactiveColor = Color::Red();
        // The listeners hold the counter by reference, so it must outlive the last event of the
        // button.
        t.OnActive.AddSceneListener([&c] { ++c.active; });
        t.OnDeactive.AddSceneListener([&c] { ++c.deactive; });
        return t;
    }
};

TEST_F(TogglesTest, UngroupedButtonFlipsStoresAndReadsBack) {
    Counter c;
    // A button is on by default, so a stored false proves that the value was read back.
    PrefStore::SetBool("music", false);
    auto& t = MakeToggle(scene->CreateEntity("t"), c);
    t.prefsKey = "music";
    t.SaveStatus = true;
    engine.StepFrame();
    EXPECT_FALSE(t.CurrentStatus);  // read back at start
    EXPECT_EQ(t.image()->color, Color::Red());
    t.GetComponent<Button>()->Click();
    EXPECT_TRUE(t.CurrentStatus);
    EXPECT_TRUE(PrefStore::GetBool("music", false));
    EXPECT_EQ(t.image()->color, Color::Green());
    EXPECT_EQ(c.active, 1);
    // Starting in the off state set the colour but raised no OnDeactive.
    EXPECT_EQ(c.deactive, 0);

    // SaveStatus off: not read back, but written at start with the default key.
    Counter c2;
    auto& plain = MakeToggle(scene->CreateEntity("u"), c2);
    plain.CurrentStatus = false;
    engine.StepFrame();
    EXPECT_EQ(PrefStore::GetString("btnmusictoggle"), "false");
}

TEST_F(TogglesTest, GroupOfThreeMakesTheTappedOneTheOnlyOneOn) {
    Entity& root = scene->CreateEntity("group");
    auto& group = root.AddComponent<ToggleButtonsGroup>();
    Counter c[3];
    ToggleButtonControl* t[3];
    for (int i = 0; i < 3; ++i) {
        // The buttons are children of the group's entity, and their order there gives myindex.
        t[i] = &MakeToggle(scene->CreateEntity(std::string("b").append(std::to_string(i)), &root),
                           c[i], true);
        t[i]->prefsKey = std::string("avatar").append(std::to_string(i));
    }
    // A tap before the group starts turns the button on but leaves the group as it was.
    t[1]->CurrentStatus = false;
    engine.StepFrame();
    EXPECT_EQ(t[2]->myindex, 2);
    t[2]->GetComponent<Button>()->Click();
    EXPECT_EQ(group.CurrentIndex, 2);
    EXPECT_EQ(c[2].active, 1);
    EXPECT_FALSE(t[0]->CurrentStatus);
    EXPECT_FALSE(t[1]->CurrentStatus);
    EXPECT_TRUE(t[2]->CurrentStatus);
    EXPECT_EQ(c[0].deactive + c[1].deactive, 0);  // switched off without their events
    t[2]->GetComponent<Button>()->Click();        // already on: OnActive again
    // A second tap on a grouped button does not flip it off as it would an ungrouped one.
    EXPECT_EQ(c[2].active, 2);
}

TEST_F(TogglesTest, TapBeforeTheGroupStartsTurnsTheButtonOnAndLeavesTheGroup) {
    Entity& root = scene->CreateEntity("group");
    auto& group = root.AddComponent<ToggleButtonsGroup>();
    // Two buttons have indices 0 and 1, so 2 can remain here only if the tap does not write the
    // index.
    group.CurrentIndex = 2;
    group.SetEnabled(false);  // not started yet: its buttons are not listed
    Counter c[2];
    ToggleButtonControl* t[2];
    for (int i = 0; i < 2; ++i) {
        t[i] = &MakeToggle(scene->CreateEntity(std::string("b").append(std::to_string(i)), &root),
                           c[i], true);
        t[i]->prefsKey = std::string("pick").append(std::to_string(i));
    }
    // Button 0 starts off so that the tap has a visible effect. Button 1 keeps its default of on,
    // which a started group would have switched off.
    t[0]->CurrentStatus = false;
    engine.StepFrame();
    ASSERT_TRUE(group.toggleButtons.empty());
    t[0]->GetComponent<Button>()->Click();
    EXPECT_TRUE(t[0]->CurrentStatus);
    EXPECT_EQ(c[0].active, 1);
    EXPECT_EQ(group.CurrentIndex, 2) << "the group keeps its index until it starts";
    EXPECT_TRUE(t[1]->CurrentStatus) << "the other button is left on";
    EXPECT_EQ(c[1].deactive, 0);
}

TEST_F(TogglesTest, SwitchPanelsFollowsThePlatformToggle) {
    Entity& e = scene->CreateEntity("switch");
    auto& toggle = e.AddComponent<Toggle>();
    Entity& menu = scene->CreateEntity("menu");
    Entity& panel = scene->CreateEntity("panel");
    auto& sp = e.AddComponent<SwitchPanels>();
    sp.Menu = &menu;
    sp.Panel = &panel;
    // The panels swap inside SetIsOn, with no frame stepped. Menu and Panel were assigned after
    // the component was added, so they are read when the toggle changes.
    toggle.SetIsOn(false);
    EXPECT_FALSE(menu.ActiveSelf());
    EXPECT_TRUE(panel.ActiveSelf());
    toggle.SetIsOn(true);
    EXPECT_TRUE(menu.ActiveSelf());
    EXPECT_FALSE(panel.ActiveSelf());
}

class FaderTest : public UiKitTest {
protected:
    FaderTest() {
        Entity& e = scene->CreateEntity("fader");
        // The panel exists before the fader is added. A CanvasGroup is later read from it that the
        // fixture never adds, so the fader supplies it.
        panel = &scene->CreateEntity("panel", &e);
        fader = &e.AddComponent<UIScreenFader>();
        fader->fadeInEvent.AddSceneListener([this] { ++fadeInEnds; });
        fader->fadeOutEvent.AddSceneListener([this] { ++fadeOutEnds; });
        fader->StartFadeInEvent.AddSceneListener([this] { ++fadeInStarts; });
        fader->StartFadeOutEvent.AddSceneListener([this] { ++fadeOutStarts; });
        engine.StepFrame();  // started, idle at 0
    }
    Entity* panel;
    UIScreenFader* fader;
    int fadeInEnds = 0, fadeOutEnds = 0, fadeInStarts = 0, fadeOutStarts = 0;
};

TEST_F(FaderTest, FadeInSnapsOnThe69thStepAtSixtyFramesPerSecond) {
    fader->FadeOut();  // at 0: nothing
    EXPECT_EQ(fadeOutStarts, 0);
    fader->FadeIn();
    // A step covers 2/60 = 1/30 of the remaining distance, so after n steps alpha is 100 x (1 -
    // (29/30)^n): about 89.7 after 67 and 90.03 after 68. The step that begins at 90 or more sets
    // 100 and raises the end event.
    engine.StepFrames(67);
    EXPECT_LT(fader->alpha, 90);
    engine.StepFrame();  // 68th step passes 90
    EXPECT_GE(fader->alpha, 90);
    EXPECT_EQ(fadeInEnds, 0);
    engine.StepFrame();  // 69th snaps
    EXPECT_EQ(fader->alpha, 100);
    EXPECT_EQ(fadeInEnds, 1);
    // The group's alpha is the fader's 0 to 100 value scaled to 0 to 1.
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 1.0f);
    fader->FadeOut();
    // The way down mirrors the way up: about 9.97 after 68 steps, then the 69th snaps to 0.
    engine.StepFrames(69);
    EXPECT_EQ(fader->alpha, 0);
    EXPECT_EQ(fadeOutEnds, 1);
}

TEST_F(FaderTest, ReversalDisableAfterFadeAndClampedFraction) {
    fader->disableAndEnableAfterFade = true;
    panel->SetActive(false);
    // 95 is already past 90, so a single step finishes the fade.
    fader->alpha = 95;  // as if a fade out had been reversed
    fader->FadeIn();
    EXPECT_EQ(fadeInStarts, 1);
    engine.StepFrame();
    EXPECT_EQ(fader->alpha, 100);
    EXPECT_EQ(fadeInEnds, 1);
    EXPECT_TRUE(panel->ActiveSelf());
    fader->FadeOut();
    engine.StepFrames(69);
    EXPECT_EQ(fadeOutEnds, 1);
    EXPECT_FALSE(panel->ActiveSelf());  // after the last fade-out step

    fader->alpha = 40;
    fader->FadeIn();
    // The step's fraction of 2 is limited to 1. Unlimited, alpha would become 40 + 60 x 2 = 160.
    engine.Step(1.0f);  // Speed 2 x 1 s: the whole remaining distance in one step
    EXPECT_EQ(fader->alpha, 100);
}

}  // namespace
}  // namespace sd::testing

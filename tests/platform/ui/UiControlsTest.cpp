/*
 * Exercises the controls through their public calls, without drawing or real input. Controls sit
 * on a panel under a canvas, and whether one can be used depends on its own flags as well as on
 * the entities and canvas groups above it. User actions such as Click and Type report by their
 * return value whether they were accepted, while changes made by code go through separate setters.
 * Listeners count or collect what is raised, so the tests can check both that an event came and
 * that none came too often.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiReach.h"

namespace sd {
namespace {

// A live scene with a canvas root and a panel under it, the usual home of a control.
class UiTest : public ::testing::Test {
protected:
    // The scene reference is bound to the engine's scene, so engine has to stay declared before
    // scene.
    UiTest() : scene(engine.CreateScene("Ui")) {
        Log::SetStderrEnabled(false);
        root = &scene.CreateEntity("Canvas");
        root->AddComponent<Canvas>();
        panel = &scene.CreateEntity("Panel", root);
    }
    ~UiTest() override { Log::SetStderrEnabled(true); }

    Entity& Control(const std::string& name) { return scene.CreateEntity(name, panel); }

    Engine engine;
    LogCapture log;
    Scene& scene;
    Entity* root;
    Entity* panel;
};

// Counts its calls; the target of member listeners.
class ClickCounter : public Component {
    SD_COMPONENT(ClickCounter)
public:
    int clicks = 0;
    void Count() { ++clicks; }
};

TEST_F(UiTest, ButtonKeepsSceneListenersWhenRunTimeOnesAreRemoved) {
    Button& button = Control("Play").AddComponent<Button>();
    int scene = 0, runtime = 0;
    // Scene listeners and run-time listeners are kept apart: RemoveAllListeners clears only the
    // latter, which leaves a ListenerCount of 1.
    button.onClick.AddSceneListener([&] { ++scene; });
    button.onClick.AddListener([&] { ++runtime; });
    button.onClick.AddListener([&] { ++runtime; });

    EXPECT_TRUE(button.Click());
    EXPECT_EQ(scene, 1);
    EXPECT_EQ(runtime, 2);

    button.onClick.RemoveAllListeners();
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(scene, 2);
    EXPECT_EQ(runtime, 2);
    EXPECT_EQ(button.onClick.ListenerCount(), 1);
}

// Each row makes the button unusable in one way, on itself or on the panel above. Click must then
// refuse and return false, not merely skip the listeners.
TEST_F(UiTest, ButtonIgnoresTapsWhileNotUsable) {
    struct Case {
        const char* what;
        void (*makeUnusable)(Button&, Entity& panel, Entity& root);
    };
    const Case cases[] = {
        {"usable flag off", [](Button& b, Entity&, Entity&) { b.interactable = false; }},
        {"component disabled", [](Button& b, Entity&, Entity&) { b.SetEnabled(false); }},
        {"own entity inactive",
         [](Button& b, Entity&, Entity&) { b.GetEntity().SetActive(false); }},
        {"parent inactive", [](Button&, Entity& p, Entity&) { p.SetActive(false); }},
        {"group above not interactable",
         [](Button&, Entity& p, Entity&) { p.AddComponent<CanvasGroup>().interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity& e = Control(c.what);
        Button& button = e.AddComponent<Button>();
        int clicks = 0;
        button.onClick.AddListener([&] { ++clicks; });
        c.makeUnusable(button, *panel, *root);
        EXPECT_FALSE(button.IsUsable());
        EXPECT_FALSE(button.Click());
        EXPECT_EQ(clicks, 0);
        // Restore the shared panel for the next row.
        panel->SetActive(true);
        // Destroyed at once, so that the group left by this row cannot block the button of the
        // next.
        for (CanvasGroup* g : panel->GetComponents<CanvasGroup>()) engine.DestroyNow(*g);
    }
}

TEST_F(UiTest, DisabledOrIgnoredGroupsDoNotBlockButtons) {
    Entity& e = Control("Close");
    Button& button = e.AddComponent<Button>();
    CanvasGroup& outer = panel->AddComponent<CanvasGroup>();
    outer.interactable = false;
    outer.SetEnabled(false);  // a disabled group has no say
    EXPECT_TRUE(button.IsUsable());
    outer.SetEnabled(true);
    EXPECT_FALSE(button.IsUsable());
    e.AddComponent<CanvasGroup>().ignoresGroupsAbove = true;  // the walk up stops at this group
    EXPECT_TRUE(button.IsUsable());
}

TEST_F(UiTest, GroupAlphaMultipliesUpToAGroupThatIgnoresItsParents) {
    panel->AddComponent<CanvasGroup>().alpha = 0.5f;
    Entity& inner = Control("Inner");
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    Entity& leaf = scene.CreateEntity("Leaf", &inner);
    // Both groups count: 0.5 * 0.5 = 0.25. Once the inner one ignores those above, only its own
    // 0.5 is left, and the root, above both groups, stays at 1.
    EXPECT_FLOAT_EQ(EffectiveAlpha(leaf), 0.25f);
    innerGroup.ignoresGroupsAbove = true;
    EXPECT_FLOAT_EQ(EffectiveAlpha(leaf), 0.5f);
    EXPECT_FLOAT_EQ(EffectiveAlpha(*root), 1.0f);
}

TEST_F(UiTest, ListenerErrorsDoNotStopTheOtherListeners) {
    Button& button = Control("Play").AddComponent<Button>();
    int after = 0;
    button.onClick.AddListener([] { throw std::runtime_error("broken listener"); });
    button.onClick.AddListener([&] { ++after; });
    // A listener that throws does not turn the click into a failure: the error is logged and the
    // next listener still runs.
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("broken listener", LogLevel::Error));
}

TEST_F(UiTest, SpawnedButtonCallsTheCopyOfItsTarget) {
    // Level buttons are spawned from a template whose click is wired to a component on it.
    TemplateRef tpl = Template::Create("LevelButton");
    Button& button = tpl->Root().AddComponent<Button>();
    ClickCounter& counter = tpl->Root().AddComponent<ClickCounter>();
    // The listener is given as an object and a member function, not as a lambda, so that spawning
    // can point it at the matching component of the copy. A lambda holding the address of counter
    // would go on counting on the template.
    button.onClick.AddSceneListener(&counter, &ClickCounter::Count);

    Entity& copy = engine.Spawn(*tpl, {}, Quaternion::Identity(), &panel->GetTransform());
    ASSERT_TRUE(copy.GetComponent<Button>()->Click());
    EXPECT_EQ(copy.GetComponent<ClickCounter>()->clicks, 1);
    // The template's own counter stays at 0, so copies do not share clicks through it.
    EXPECT_EQ(counter.clicks, 0);
}

TEST_F(UiTest, ToggleRaisesValueChangesOnly) {
    Toggle& toggle = Control("Switch").AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.AddSceneListener([&](bool on) { seen.push_back(on); });

    EXPECT_TRUE(toggle.IsOn());
    toggle.SetIsOn(true);  // no change, no event
    EXPECT_TRUE(toggle.Click());
    EXPECT_TRUE(toggle.Click());
    toggle.SetIsOnWithoutNotify(false);
    toggle.SetIsOn(true);
    // The toggle starts on. The two clicks raise false and true, the silent switch to off raises
    // nothing, and SetIsOn(true) is then a real change and raises the last true.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));

    toggle.interactable = false;
    EXPECT_FALSE(toggle.Click());
    EXPECT_TRUE(toggle.IsOn());
    toggle.SetIsOn(false);  // code may still switch an unusable toggle
    EXPECT_EQ(seen.back(), false);
}

TEST_F(UiTest, InputFieldCutsToTheLimitInWholeCharacters) {
    InputField& field = Control("Name").AddComponent<InputField>();
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });
    field.onEndEdit.AddListener([&](std::string t) { ends.push_back(t); });

    field.maxCharacters = 4;
    // Five characters in six bytes are cut to four characters in five bytes. Counting bytes would
    // lose the y as well.
    EXPECT_TRUE(field.Type("Zo\xC3\xABy!"));  // "Zoëy!": the two-byte ë counts as one
    EXPECT_EQ(field.GetText(), "Zo\xC3\xABy");
    field.SetText("Zo\xC3\xABy?");  // the same text after the cut: no change
    field.SetTextWithoutNotify("Al");
    field.EndEdit();
    // Only the typed text raised a change. EndEdit reports the current text, even when it was set
    // without notice.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zo\xC3\xABy"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Al"}));

    field.interactable = false;
    EXPECT_FALSE(field.Type("Bob"));
    EXPECT_EQ(field.GetText(), "Al");
}

TEST_F(UiTest, ParticleEffectPlaysForItsDurationOnlyWhileLive) {
    Entity& e = Control("Sparks");
    ParticleEffect& fx = e.AddComponent<ParticleEffect>();
    fx.duration = 0.5f;
    fx.Play();
    EXPECT_TRUE(fx.IsPlaying());
    engine.StepSeconds(0.25f);
    EXPECT_TRUE(fx.IsPlaying());
    // 0.25 + 0.3 = 0.55 s, just past the duration of 0.5 s.
    engine.StepSeconds(0.3f);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_EQ(fx.PlayCount(), 1);

    fx.Play();
    e.SetActive(false);  // deactivating stops it, and an inactive effect does not start
    EXPECT_FALSE(fx.IsPlaying());
    fx.Play();
    EXPECT_FALSE(fx.IsPlaying());
    // The refused third Play is not counted.
    EXPECT_EQ(fx.PlayCount(), 2);
}

}  // namespace
}  // namespace sd

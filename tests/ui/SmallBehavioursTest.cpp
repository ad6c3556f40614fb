/*
 * Covers small visual and timing components by setting their public fields, stepping time and
 * comparing the result with hand-worked values. The fill, scroll and drag tests follow a number
 * that changes from frame to frame, while the others count listeners, events or active states.
 * Several tests switch a component off and on again, because enabling is where it takes up its
 * setup.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvent.h"

#include "UiKitFixture.h"
#include "ui/AutoEnableDisable.h"
#include "ui/FillAmountLerp.h"
#include "ui/ObjectDragRotate.h"
#include "ui/OnStartEvent.h"
#include "ui/RandomColorOnClick.h"
#include "ui/TextureScroll.h"

namespace sd::testing {
namespace {

TEST_F(UiKitTest, FillAmountLerpAnimatesAndRoundsTheLabel) {
    Entity& e = scene->CreateEntity("bar");
    auto& image = e.AddComponent<Image>();
    auto& label = scene->CreateEntity("label").AddComponent<Text>();
    auto& fill = e.AddComponent<FillAmountLerp>();
    fill.PercentageShow = &label;
    fill.Fill(0.5f);
    Step(0.5f);
    EXPECT_EQ(label.text, "50%");
    EXPECT_FLOAT_EQ(image.GetFillAmount(), 0.5f);
    EXPECT_FALSE(fill.lerp);
    fill.Fill(1);
    // A new fill starts from the previous target, 0.5, and not from zero.
    EXPECT_FLOAT_EQ(fill.m_FromLerp, 0.5f);

    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.125f, "13%"}, {0.124f, "12%"}, {0.0f, "0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fill.m_ActualLerpTime = 0;
        // With start and target equal, the first frame already shows the final value instead of a
        // point on the way.
        fill.lastFrom = c.value;
        fill.Fill(c.value);
        engine.StepFrame();
        EXPECT_EQ(label.text, c.text);
    }
}

TEST_F(UiKitTest, TextureScrollWrapsWithTheSignOfTheDividend) {
    auto material = std::make_shared<Material>();
    material->mainTextureOffset = {0.95f, 0};
    Entity& e = scene->CreateEntity("belt");
    auto& scroll = e.AddComponent<TextureScroll>();
    scroll.SetEnabled(false);
    scroll.material = material;
    scroll.Speed = 1;
    scroll.SetEnabled(true);
    // 0.95 + 1 x 0.1 = 1.05, which wraps to 0.05.
    Step(0.1f);
    EXPECT_NEAR(material->mainTextureOffset.x, 0.05f, 1e-4f);

    material->mainTextureOffset = {0.05f, 0};
    scroll.InverseDirection = true;
    scroll.SetEnabled(false);
    scroll.SetEnabled(true);
    // 0.05 - 0.1 = -0.05. The offset keeps its minus sign and is not moved up to 0.95.
    Step(0.1f);
    EXPECT_NEAR(material->mainTextureOffset.x, -0.05f, 1e-4f);
    // -0.05 - 1.0 = -1.05, and dropping the whole -1 leaves -0.05 again.
    Step(1.0f);  // passing -1 jumps back to just below 0
    EXPECT_NEAR(material->mainTextureOffset.x, -0.05f, 1e-3f);

    auto& bare = scene->CreateEntity("bare").AddComponent<TextureScroll>();
    EXPECT_FALSE(bare.Enabled());  // neither renderer nor material
}

TEST_F(UiKitTest, TextureScrollOnARendererWithoutMaterialIsAReportedError) {
    Entity& e = scene->CreateEntity("sign");
    auto& renderer = e.AddComponent<MeshRenderer>();  // no material slot
    // Hides the fixture's own log, so just the messages from here on are searched.
    LogCapture log;
    auto& scroll = e.AddComponent<TextureScroll>();
    scroll.SetEnabled(false);
    scroll.meshRenderer = &renderer;
    scroll.Speed = 1;
    scroll.SetEnabled(true);
    Step(0.1f);
    EXPECT_TRUE(log.Contains("its meshRenderer has no material", LogLevel::Error));
    EXPECT_FALSE(scroll.Enabled());
}

TEST_F(UiKitTest, DragRotateDecaysAfterAFlingAndKeepsTheLastSlowSpin) {
    Entity& e = scene->CreateEntity("car");
    auto& drag = e.AddComponent<ObjectDragRotate>();
    drag.rotationSpeed = 1;
    DeliverPointerEvent(e, {PointerEvent::Kind::BeginDrag, {}, {}, 0});
    DeliverPointerEvent(e, {PointerEvent::Kind::Drag, {}, {10, 0}, 0});
    // A drag of +10 in x at speed 1 turns the entity by -10 degrees about y, which reads back as
    // 350.
    EXPECT_NEAR(e.GetTransform().EulerAngles().y, 350, 1e-3);
    DeliverPointerEvent(e, {PointerEvent::Kind::EndDrag, {}, {}, 0});
    float v = 10;
    for (int i = 0; i < 5; ++i) {
        engine.StepFrame();
        // At 60 frames per second a frame takes away 0.5/60 of the speed: 10 becomes 9.9167, then
        // 9.8340.
        v *= 1 - 0.5f / 60;
        EXPECT_NEAR(drag._rotationVelocity, v, 1e-4);
    }
    // Going from 10 down to 0.3 takes about 420 frames, or seven seconds. The decay stops at the
    // first value not above 0.3, which is at least 0.3 x 0.99167 = 0.2975, so the speed never
    // reaches zero.
    Step(20);
    EXPECT_LE(drag._rotationVelocity, 0.3f);
    EXPECT_GT(drag._rotationVelocity, 0.29f);  // keeps turning at that speed
}

TEST_F(UiKitTest, RandomColorEnabledTwicePicksTwicePerTap) {
    Entity& e = scene->CreateEntity("swatch");
    auto& image = e.AddComponent<Image>();
    auto& rc = e.AddComponent<RandomColorOnClick>();
    rc.Colors = {Color::Red(), Color::Green(), Color::Blue()};
    rc.SetEnabled(false);
    rc.SetEnabled(true);
    // Disabling leaves the old listener in place, so enabling again adds a second one and a tap
    // picks twice.
    EXPECT_EQ(e.GetComponent<Button>()->onClick.RuntimeListenerCount(), 2);
    Random::Seed(7);
    e.GetComponent<Button>()->Click();
    // Replays the same random sequence: the first draw is thrown away and the second gives the
    // expected colour. The upper bound 3 is exclusive, so the indices are 0 to 2.
    Random::Seed(7);
    Random::Range(0, 3);
    Color second = rc.Colors[Random::Range(0, 3)];
    EXPECT_EQ(image.color, second);  // the second pick shows
}

TEST_F(UiKitTest, AutoEnableDisableAndOnStartEvent) {
    Entity& target = scene->CreateEntity("blinker");
    auto& auto_ = scene->CreateEntity("driver").AddComponent<AutoEnableDisable>();
    auto_.target = &target;
    auto_.OnOffDelay = 0.5f;
    int raised = 0;
    auto& start = scene->CreateEntity("start").AddComponent<OnStartEvent>();
    start.DelayAfterStart = 1;
    start.onStart.AddSceneListener([&] { ++raised; });
    target.SetActive(false);
    // Checks fall at 0.4, 0.6 and 1.1 s, clear of the switches at 0.5 and 1.0 s. The start event,
    // due at 1 s, has been raised by the last of them and must not repeat.
    Step(0.4f);
    EXPECT_FALSE(target.ActiveSelf());  // keeps its scene state for the first delay
    Step(0.2f);
    EXPECT_TRUE(target.ActiveSelf());
    Step(0.5f);
    EXPECT_FALSE(target.ActiveSelf());
    EXPECT_EQ(raised, 1);
    Step(3);
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace sd::testing

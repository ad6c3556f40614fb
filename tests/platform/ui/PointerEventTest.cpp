/*
 * Checks how a pointer event handed to an entity reaches the components on it. DeliverPointerEvent
 * is called directly, with no window or input device, and its return value says how many
 * components were reached. A probe component records what arrives, and a real button shows that a
 * click event ends in its listeners. Errors thrown by handlers are looked for in the captured log.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvent.h"

namespace sd {
namespace {

// Keeps every event it is handed.
class DragProbe : public Component {
    SD_COMPONENT(DragProbe)
public:
    std::vector<PointerEvent> events;
    bool fail = false;
    void OnPointerEvent(const PointerEvent& e) override {
        // Throws before recording, so a failing probe keeps no event.
        if (fail) throw std::runtime_error("probe failed");
        events.push_back(e);
    }
};

class PointerTest : public ::testing::Test {
protected:
    // Errors provoked on purpose stay off stderr; the destructor turns the output on again for
    // later tests.
    PointerTest() : scene(engine.CreateScene("Ui")) { Log::SetStderrEnabled(false); }
    ~PointerTest() override { Log::SetStderrEnabled(true); }

    Engine engine;
    LogCapture log;
    Scene& scene;
};

TEST_F(PointerTest, DragEventsReachEveryLiveComponentWithTheirMovement) {
    Entity& model = scene.CreateEntity("Car");
    DragProbe& first = model.AddComponent<DragProbe>();
    DragProbe& second = model.AddComponent<DragProbe>();
    DragProbe& disabled = model.AddComponent<DragProbe>();
    disabled.SetEnabled(false);
    first.fail = true;  // one failing handler does not keep the event from the others

    const PointerEvent drag{PointerEvent::Kind::Drag, {120, 40}, {-7.5f, 2}, 0};
    // Of three probes the disabled one is skipped. The one that throws still counts as reached,
    // hence 2.
    EXPECT_EQ(DeliverPointerEvent(model, drag), 2);
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0].kind, PointerEvent::Kind::Drag);
    EXPECT_FLOAT_EQ(second.events[0].delta.x, -7.5f);
    EXPECT_TRUE(disabled.events.empty());
    EXPECT_TRUE(log.Contains("probe failed", LogLevel::Error));
}

TEST_F(PointerTest, NothingReachesHiddenOrPassThroughEntities) {
    struct Case {
        const char* what;
        void (*hide)(Entity& canvas, Entity& panel);
    };
    const Case cases[] = {
        {"entity inactive", [](Entity&, Entity& p) { p.SetActive(false); }},
        {"canvas disabled",
         [](Entity& c, Entity&) { c.GetComponent<Canvas>()->SetEnabled(false); }},
        {"group lets the pointer through",
         [](Entity& c, Entity&) { c.AddComponent<CanvasGroup>().blocksRaycasts = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row builds its own canvas and panel, so what one row hides does not carry over to
        // the next.
        Entity& canvas = scene.CreateEntity("Canvas");
        canvas.AddComponent<Canvas>();
        Entity& panel = scene.CreateEntity("Panel", &canvas);
        DragProbe& probe = panel.AddComponent<DragProbe>();
        const PointerEvent down{PointerEvent::Kind::Down, {}, {}, 0};
        // Shows that the panel can be reached before the row hides it, so the 0 below is the row's
        // doing.
        ASSERT_EQ(DeliverPointerEvent(panel, down), 1);
        c.hide(canvas, panel);
        EXPECT_EQ(DeliverPointerEvent(panel, down), 0);
        EXPECT_EQ(probe.events.size(), 1u);
    }
}

TEST_F(PointerTest, ClickEventTapsTheButton) {
    Entity& e = scene.CreateEntity("Start");
    Button& button = e.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    DeliverPointerEvent(e, {PointerEvent::Kind::Down, {}, {}, 0});
    DeliverPointerEvent(e, {PointerEvent::Kind::Click, {}, {}, 0});
    // Two events but one click: pressing down does not tap the button by itself.
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    DeliverPointerEvent(e, {PointerEvent::Kind::Click, {}, {}, 0});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace sd

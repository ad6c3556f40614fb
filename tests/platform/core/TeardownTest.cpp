#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

namespace sd {
namespace {

StaticEvent<> g_enabledEvent;
StaticEvent<> g_createdEvent;
std::map<std::string, std::vector<std::string>> g_calls;
std::vector<std::string> g_order;  // every call of every listener, in order

// Subscribes while enabled and while alive, the two ways components use static events.
std::string g_nextLabel;  // OnCreate may run inside AddComponent, before a field could be set
class Listener : public Component {
    SD_COMPONENT(Listener)
public:
    std::string label = g_nextLabel;

    void OnCreate() override {
        Note("create");
        createdId_ = g_createdEvent.Subscribe([this] { ++heard; });
    }
    void OnEnable() override {
        Note("enable");
        enabledId_ = g_enabledEvent.Subscribe([this] { ++heard; });
    }
    void OnDisable() override {
        Note("disable");
        g_enabledEvent.Unsubscribe(enabledId_);
    }
    void OnDestroy() override {
        Note("destroy");
        g_createdEvent.Unsubscribe(createdId_);
    }
    int heard = 0;

private:
    void Note(const std::string& what) {
        g_calls[label].push_back(what);
        g_order.push_back(what);
    }
    ListenerId createdId_ = 0;
    ListenerId enabledId_ = 0;
};

void AddListener(Entity& e, const std::string& label) {
    g_nextLabel = label;
    e.AddComponent<Listener>();
}

// Asks its neighbour for a frame-time service in OnDestroy: services outlive every scene.
struct Clock {
    int ticks = 0;
};
class UsesServiceAtEnd : public Component {
    SD_COMPONENT(UsesServiceAtEnd)
public:
    void OnDestroy() override { ++Engine::Current().Service<Clock>().ticks; }
};

TEST(Teardown, EveryComponentIsDisabledThenDestroyedOnceAndLeavesNoSubscription) {
    Log::SetStderrEnabled(false);
    g_calls.clear();
    g_order.clear();
    {
        Engine engine;
        engine.SetBuildList({{"Level", [](Scene& s) {
                                  AddListener(s.CreateEntity("a"), "loaded");
                                  Entity& parent = s.CreateEntity("parent");
                                  AddListener(s.CreateEntity("child", &parent), "child");
                              }}});
        engine.LoadSceneNow(0);
        Entity& kept = engine.CreateEntity("kept");
        AddListener(kept, "kept");
        engine.KeepAlive(kept);
        Entity& off = engine.CreateEntity("off");
        AddListener(off, "disabled");
        off.GetComponent<Listener>()->SetEnabled(false);
        AddListener(engine.TemplateScene().CreateEntity("template"), "template");
        engine.CreateEntity("user").AddComponent<UsesServiceAtEnd>();
        engine.Service<Clock>();
        engine.StepFrames(2);
        g_enabledEvent.Raise();
        EXPECT_EQ(g_enabledEvent.SubscriberCount(), 3);
        EXPECT_EQ(g_createdEvent.SubscriberCount(), 4);
    }
    EXPECT_EQ(g_enabledEvent.SubscriberCount(), 0);
    EXPECT_EQ(g_createdEvent.SubscriberCount(), 0);
    const std::vector<std::string> full{"create", "enable", "disable", "destroy"};
    EXPECT_EQ(g_calls["loaded"], full);
    EXPECT_EQ(g_calls["child"], full);
    EXPECT_EQ(g_calls["kept"], full);
    EXPECT_EQ(g_calls["disabled"], full);  // disabled by hand, so only destroyed at the end
    // At the end, every disable comes before the first destroy.
    auto firstDestroy = std::find(g_order.begin(), g_order.end(), "destroy");
    EXPECT_EQ(std::count(firstDestroy, g_order.end(), "disable"), 0);
    EXPECT_TRUE(g_calls["template"].empty());  // templates never run, so never end either
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace sd

/*
 * Pins down the order in which the engine calls components and the moments at which creation,
 * activation and destruction take effect. The lifecycle tests attach Recorder components that
 * append labelled entries to a shared journal, step some frames and compare the entries with the
 * expected order. Other tests cover what handles and lookups see, how a spawned template's handles
 * and listeners are moved onto the copy, which event listeners survive a clear, and the bounds of
 * random ranges. In a live scene AddComponent creates and enables at once, so a journal attached
 * afterwards misses those two entries.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"

#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

using Journal = std::vector<std::string>;

TEST_F(EngineTest, LifecycleRunsInFrameOrder) {
    Journal& j = journal;  // the engine notes its teardown into it too
    Scene& s = MakeScene();
    Entity& e = s.CreateEntity("a");
    auto& r = e.AddComponent<Recorder>();
    r.journal = &j;  // set after create+enable already ran in a live scene
    EXPECT_TRUE(r.IsCreated());
    engine.StepFrame();
    engine.StepFrame();
    // Start runs once, in the first frame and ahead of that frame's update; the second frame has
    // only update and late.
    EXPECT_EQ(j, (Journal{"r:start", "r:update", "r:late", "r:update", "r:late"}));
    j.clear();
    e.SetActive(false);
    e.SetActive(true);
    engine.StepFrame();
    // Disable and enable are noted during the SetActive calls themselves, before the frame is
    // stepped.
    EXPECT_EQ(j, (Journal{"r:disable", "r:enable", "r:update", "r:late"}));  // no second start
    j.clear();
    engine.Destroy(e);
    EXPECT_EQ(engine.FindEntity("a"), &e);  // deferred to the end of the frame
    engine.StepFrame();
    // A component waiting to be destroyed still gets its full last frame, and it is disabled
    // before it is destroyed.
    EXPECT_EQ(j, (Journal{"r:update", "r:late", "r:disable", "r:destroy"}));
    EXPECT_EQ(engine.FindEntity("a"), nullptr);
}

TEST_F(EngineTest, InactiveEntityDefersCreateAndDisabledComponentNeverStarts) {
    Journal& j = journal;  // the engine notes its teardown into it too
    Scene& s = MakeScene();
    Entity& parent = s.CreateEntity("p");
    parent.SetActive(false);
    Entity& child = s.CreateEntity("c", &parent);
    // The journal is set on a prototype and copied in, so it is already attached when create runs;
    // setting it after AddComponent would be too late in an active hierarchy.
    Recorder proto;
    proto.journal = &j;
    auto& r = static_cast<Recorder&>(child.AddComponentCopy(proto));
    EXPECT_FALSE(r.IsCreated());
    // Disabled before its creation, so activating the parent runs create but neither enable nor
    // start.
    r.SetEnabled(false);
    parent.SetActive(true);  // descendants follow
    EXPECT_EQ(j, (Journal{"r:create"}));
    engine.StepFrames(3);
    EXPECT_EQ(j, (Journal{"r:create"}));
    r.SetEnabled(true);
    engine.StepFrame();
    // Enabling notes r:enable straight away; the start held back until now comes with the next
    // frame, just before its first update.
    EXPECT_EQ(j, (Journal{"r:create", "r:enable", "r:start", "r:update", "r:late"}));
}

TEST_F(EngineTest, HandlesReadEmptyOnceTheTargetIsDestroyed) {
    Scene& s = MakeScene();
    Entity& e = s.CreateEntity("x");
    auto& r = e.AddComponent<Recorder>();
    Ref<Entity> re(e);
    Ref<Recorder> rr(r);
    // A handle to the base type, converted from the derived one, must go empty along with it.
    Ref<Component> rc = rr;
    // Takes effect within the call, unlike Destroy, so no frame is needed before the handles are
    // checked.
    engine.DestroyNow(e);
    EXPECT_FALSE(re);
    EXPECT_FALSE(rr);
    EXPECT_FALSE(rc);
    // A new object in the freed slot is not mistaken for the old one.
    Entity& other = s.CreateEntity("y");
    EXPECT_FALSE(re);
    EXPECT_TRUE(Ref<Entity>(other));
}

TEST_F(EngineTest, DestroyAfterDelayAndComponentDestroy) {
    Journal& j = journal;  // the engine notes its teardown into it too
    Scene& s = MakeScene();
    Entity& e = s.CreateEntity("x");
    auto& a = e.AddComponent<Recorder>();
    auto& b = e.AddComponent<Recorder>();
    b.label = "b";
    b.journal = &j;
    // Destroys the component alone; the entity and its other Recorder stay.
    engine.Destroy(b);
    engine.StepFrame();
    EXPECT_EQ(e.GetComponents<Recorder>(), (std::vector<Recorder*>{&a}));
    Ref<Entity> re(e);
    engine.Destroy(e, 0.5f);
    // 0.45 s falls short of the 0.5 s delay. The following 0.05 s reaches it, and the entity must
    // be gone by then, without an extra frame.
    Step(0.45f);
    EXPECT_TRUE(re);
    Step(0.05f);
    EXPECT_FALSE(re);
}

TEST_F(EngineTest, ErrorsAreCaughtAtTheCallbackBoundary) {
    struct Thrower : Component {
        SD_COMPONENT(Thrower)
        int updates = 0;
        void OnUpdate() override {
            // Counted before the throw, so updates gives the number of calls; reaching 2 shows
            // that an error does not stop later updates.
            ++updates;
            throw std::runtime_error("bad data in frame");
        }
    };
    Scene& s = MakeScene();
    auto& t = s.CreateEntity("t").AddComponent<Thrower>();
    // The recorder below is still alive when the test body returns, so a journal local to the body
    // would be gone before the teardown writes to it.
    Journal& j = journal;  // the engine notes its teardown into it too
    auto& r = s.CreateEntity("r").AddComponent<Recorder>();
    r.journal = &j;
    engine.StepFrames(2);
    EXPECT_EQ(t.updates, 2);
    EXPECT_TRUE(log.Contains("bad data in frame", LogLevel::Error));
    EXPECT_EQ(std::count(j.begin(), j.end(), "r:update"), 2);  // the frame went on
}

TEST_F(EngineTest, LookupsSeeActiveEntitiesOnly) {
    Scene& s = MakeScene();
    Entity& a = s.CreateEntity("a");
    Entity& b = s.CreateEntity("b", &a);
    Entity& c = s.CreateEntity("c", &b);
    c.AddComponent<Recorder>();
    EXPECT_EQ(engine.FindFirst<Recorder>(), c.GetComponent<Recorder>());
    EXPECT_EQ(a.FindChild("b/c"), &c);
    EXPECT_EQ(a.FindChild("b"), &b);
    // Each part of a path names a direct child, and c is a grandchild of a.
    EXPECT_EQ(a.FindChild("c"), nullptr);
    // This also makes c inactive, though its own setting is untouched, so engine-wide lookups miss
    // both.
    b.SetActive(false);
    EXPECT_EQ(engine.FindFirst<Recorder>(), nullptr);
    EXPECT_EQ(engine.FindEntity("c"), nullptr);
    EXPECT_EQ(a.FindChild("b/c"), &c);  // child paths see inactive entities
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(false), nullptr);
    EXPECT_NE(a.GetComponentInChildren<Recorder>(true), nullptr);
    // Parents are visited before their children. Passing true includes inactive entities, which is
    // why b and c still appear.
    std::vector<std::string> order;
    a.Walk(true, [&](Entity& e) {
        order.push_back(e.name);
        return true;
    });
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

class Holder : public Component {
    SD_COMPONENT(Holder)
public:
    Ref<Entity> child;    // inside the template: follows the copy
    Ref<Entity> outside;  // outside: stays
    Event<> clicked;
    int clicks = 0;
    void Click() { ++clicks; }
};

TEST_F(EngineTest, SpawnedTemplateCopiesSettingsAndPointsInternalHandlesAtTheCopy) {
    Scene& s = MakeScene();
    Entity& world = s.CreateEntity("world");
    auto tpl = Template::Create("Car");
    Entity& wheel = tpl->CreateChild("Wheel");
    wheel.GetTransform().SetLocalPosition({1, 0, 0});
    auto& h = tpl->Root().AddComponent<Holder>();
    h.child = &wheel;
    h.outside = &world;
    // Bound to the template's own Holder; the spawned copy has to call its own instead, which the
    // click counts check below.
    h.clicked.AddSceneListener(&h, &Holder::Click);
    EXPECT_FALSE(h.IsCreated());  // templates never run

    Entity& copy =
        engine.Spawn(*tpl, {10, 0, 0}, Quaternion::Euler(0, 90, 0), &world.GetTransform());
    auto* hc = copy.GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_TRUE(hc->IsCreated());
    EXPECT_EQ(hc->child.Get(), copy.FindChild("Wheel"));
    EXPECT_EQ(hc->outside.Get(), &world);
    hc->clicked.Invoke();
    EXPECT_EQ(hc->clicks, 1);
    EXPECT_EQ(h.clicks, 0);
    EXPECT_EQ(copy.GetTransform().Parent(), &world.GetTransform());
    // The wheel's offset (1, 0, 0) turns into (0, 0, -1) and is added to the spawn point (10, 0,
    // 0), giving (10, 0, -1).
    Vector3 wp = copy.FindChild("Wheel")->GetTransform().Position();
    EXPECT_NEAR(wp.x, 10, 1e-5);
    EXPECT_NEAR(wp.z, -1, 1e-5);  // yaw 90 turns local +x into world -z
}

// Its copy hands handles around by value and grows a list of them: the temporaries and the
// list's old storage are gone before the copied handles are pointed at the copy.
class PassesHandles : public Component {
    SD_COMPONENT(PassesHandles)
public:
    PassesHandles() = default;
    PassesHandles(const PassesHandles& other) : Component(other), child(Through(other.child)) {
        // There is deliberately no reserve here: growing the list moves the handles to new
        // storage, and that is the case under test.
        for (const Ref<Entity>& r : other.list) list.push_back(Through(r));
    }
    // Taking and returning by value creates short-lived handles during the copy.
    static Ref<Entity> Through(Ref<Entity> r) { return r; }

    Ref<Entity> child;
    std::vector<Ref<Entity>> list;
};

TEST_F(EngineTest, CopyThatPassesHandlesByValueStillPointsThemAtTheCopy) {
    MakeScene();
    auto tpl = Template::Create("Holder");
    Entity& wheel = tpl->CreateChild("Wheel");
    auto& h = tpl->Root().AddComponent<PassesHandles>();
    h.child = &wheel;
    // Nine entries pushed one by one outgrow the list's storage several times in common
    // implementations.
    h.list.assign(9, Ref<Entity>(&wheel));
    // Spawning repeatedly from one template checks that each copy points at its own wheel, not at
    // the template's or an earlier copy's.
    for (int i = 0; i < 3; ++i) {
        Entity& copy = engine.Spawn(*tpl, Vector3::Zero(), Quaternion::Identity());
        auto* hc = copy.GetComponent<PassesHandles>();
        ASSERT_NE(hc, nullptr);
        EXPECT_EQ(hc->child.Get(), copy.FindChild("Wheel"));
        ASSERT_EQ(hc->list.size(), 9u);
        for (const Ref<Entity>& r : hc->list) EXPECT_EQ(r.Get(), copy.FindChild("Wheel"));
    }
}

TEST_F(EngineTest, RunTimeListenersAreRemovedSceneListenersStay) {
    Event<int> ev;
    int scene = 0, runtime = 0;
    ev.AddSceneListener([&](int v) { scene += v; });
    ev.AddListener([&](int v) { runtime += v; });
    ev.Invoke(2);
    ev.RemoveAllListeners();
    ev.Invoke(3);
    // The scene listener heard both calls, 2 + 3 = 5; the run-time one heard only the first,
    // before the clear.
    EXPECT_EQ(scene, 5);
    EXPECT_EQ(runtime, 2);
    StaticEvent<> se;
    int n = 0;
    // The id is what Unsubscribe needs to find this listener again, so it has to be kept.
    ListenerId id = se.Subscribe([&] { ++n; });
    se.Raise();
    se.Unsubscribe(id);
    se.Raise();
    EXPECT_EQ(n, 1);
}

TEST(RandomTest, RangesAndSeeding) {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 3));
    Random::Seed(42);
    std::vector<int> b;
    for (int i = 0; i < 50; ++i) b.push_back(Random::Range(0, 3));
    EXPECT_EQ(a, b);
    bool sawLow = false, sawHigh = false;
    // With four possible values, 20000 draws make it practically certain that both ends turn up.
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(-2, 2);
        ASSERT_GE(v, -2);
        // The integer range leaves out its upper bound, so Range(-2, 2) gives -2 to 1, while the
        // float range may return its upper bound.
        ASSERT_LT(v, 2);
        float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        sawLow |= v == -2;
        sawHigh |= v == 1;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace sd::testing

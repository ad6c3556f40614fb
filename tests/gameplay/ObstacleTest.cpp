// Blink feedback and breakables on their own.
#include <gtest/gtest.h>

#include "gameplay/GameplayFixture.h"

namespace sd::testing {
namespace {

// An obstacle of two renderers (one on an inactive child) with three materials in all.
class BlinkerTest : public EngineTest {
protected:
    BlinkerTest() {
        Scene& s = MakeScene();
        Entity& root = s.CreateEntity("Obstacle");
        root.AddComponent<MeshRenderer>().sharedMaterials = {Make("A", {0.1f, 0.2f, 0.3f}),
                                                             Make("B", {0, 1, 0})};
        Entity& hidden = s.CreateEntity("Hidden", &root);
        hidden.AddComponent<MeshRenderer>().sharedMaterials = {Make("C", {0.5f, 0.5f, 0.5f})};
        hidden.SetActive(false);
        blinker = &root.AddComponent<MeshRendererBlinker>();
    }
    static MaterialRef Make(const char* name, Color c) {
        MaterialRef m = Material::Create(name);
        m->color = c;
        return m;
    }
    // Colours of every renderer's own materials, in order.
    std::vector<Color> Colors() {
        std::vector<Color> out;
        for (MeshRenderer* r : blinker->GetEntity().GetComponentsInChildren<MeshRenderer>(true))
            for (const MaterialRef& m : r->Materials()) out.push_back(m->color);
        return out;
    }
    std::vector<Color> All(Color c) { return std::vector<Color>(3, c); }

    MeshRendererBlinker* blinker = nullptr;
    const float half = 0.3f;  // the default delay
};

TEST_F(BlinkerTest, FirstBlinkUsesTheSetColourForThreeBlinksThenRestores) {
    const std::vector<Color> original = Colors();
    const Color pink(255, 150, 150, 1);
    blinker->Blink(1);
    EXPECT_EQ(blinker->renderers.size(), 2u) << "inactive renderers included";
    EXPECT_EQ(blinker->materialsColors.size(), 3u);
    // Each blink is `delay` on, `delay` off; sample the middle of every half.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Colors(), All(pink));
        Step(half);
        EXPECT_EQ(Colors(), original);
        EXPECT_TRUE(blinker->IsBlinking());
        Step(half);
    }
    EXPECT_EQ(Colors(), original);
    EXPECT_FALSE(blinker->IsBlinking());
    EXPECT_EQ(blinker->RunningRoutineCount(), 0);
}

TEST_F(BlinkerTest, LaterHitsBlinkRedAndJoinARunningBlink) {
    blinker->Blink(1);
    Step(half * 0.5f);
    blinker->Blink(2);  // joins the running routine with the new colour
    EXPECT_EQ(blinker->RunningRoutineCount(), 1);
    EXPECT_EQ(blinker->blinkColor, Color::Red());
    Step(half * 1.5f);  // the middle of the next "on" half
    EXPECT_EQ(Colors(), All(Color::Red()));
    Step(half * 4);
    EXPECT_FALSE(blinker->IsBlinking()) << "still three blinks in all";

    blinker->Blink(1);  // red stays for every later blink
    EXPECT_EQ(Colors(), All(Color::Red()));
}

TEST_F(BlinkerTest, RecordedColoursAreTakenOnceAndZeroBlinksChangeNothing) {
    const std::vector<Color> original = Colors();
    blinker->totalBlinks = 0;
    blinker->Blink(1);
    EXPECT_FALSE(blinker->IsBlinking());
    EXPECT_EQ(Colors(), original);

    blinker->totalBlinks = 1;
    blinker->GetEntity().GetComponent<MeshRenderer>()->Materials()[0]->color = Color::Blue();
    blinker->Blink(1);
    Step(half * 2.5f);
    EXPECT_EQ(Colors(), original) << "the colours of the first blink are restored";
}

TEST_F(BlinkerTest, SwitchingTheObstacleOffMidBlinkRestoresItsColours) {
    const std::vector<Color> original = Colors();
    blinker->Blink(1);
    blinker->GetEntity().SetActive(false);
    EXPECT_EQ(Colors(), original);
    blinker->GetEntity().SetActive(true);
    blinker->Blink(1);
    EXPECT_TRUE(blinker->IsBlinking()) << "a cut-short run does not block later blinks";
}

TEST_F(BlinkerTest, DisablingMidBlinkStopsItsRoutine) {
    const std::vector<Color> original = Colors();
    blinker->Blink(1);
    Step(half * 0.5f);
    blinker->SetEnabled(false);
    EXPECT_EQ(blinker->RunningRoutineCount(), 0);
    Step(half * 2);  // a routine left running would have the blink colour on here
    EXPECT_EQ(Colors(), original);

    // Enabled and hit again: one run of three blinks, not two interleaved.
    blinker->SetEnabled(true);
    blinker->Blink(1);
    EXPECT_EQ(blinker->RunningRoutineCount(), 1);
    Step(half * 6.5f);
    EXPECT_FALSE(blinker->IsBlinking());
    EXPECT_EQ(Colors(), original);
}

// Hits on a breakable as the physics layer reports them, from a car or from a plain body.
class BreakableTest : public GameplayTest {
protected:
    CollisionInfo HitFrom(Entity& other) {
        CollisionInfo info;
        info.entity = &other;
        info.rigidbody = other.GetComponent<Rigidbody>();
        info.collider = other.GetComponentInChildren<Collider>();
        info.transform = &other.GetTransform();
        ContactPoint p;
        p.point = breakable->GetTransform().Position() - Vector3{0, 0, 0.5f};
        info.contacts.push_back(p);
        return info;
    }
    void SetUpScene() {
        LoadLevel();
        breakable = engine.FindEntity("Breakable");
        parts = breakable->GetComponent<BreakableObjects>();
    }
    Ref<Entity> breakable;
    BreakableObjects* parts = nullptr;
};

TEST_F(BreakableTest, DefaultsPushWithTheDocumentedStrengths) {
    BreakableObjects b;
    EXPECT_EQ(b.PushForce(), 21000);
    EXPECT_EQ(b.ExplosionStrength(), 63000);
}

TEST_F(BreakableTest, PushFollowsTheCarsForwardAxisAndTheExplosionTheContact) {
    SetUpScene();
    VehicleController& car = SpawnCar(kBreakableLane);
    // Turned to face +x: its forward axis is neither the obstacle's own (+z) nor the way
    // from the contact point to the obstacle (+z), so a push along either shows.
    car.GetEntity().GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    ASSERT_NEAR(car.GetEntity().GetTransform().Forward().x, 1, 1e-4);
    parts->OnCollision(HitFrom(car.GetEntity()));
    Rigidbody* body = breakable->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 30);
    // A force (not an impulse) over the first physics step.
    const float dt = engine.FixedDeltaTime();
    ASSERT_TRUE(StepUntil([&] { return body->Velocity().x != 0; }, 0.2f));
    const Vector3 v = body->Velocity();
    const float pushDv = 21000.0f / 30 * dt;                     // along the car's forward axis
    const float blastDv = 63000.0f * (1 - 0.5f / 10) / 30 * dt;  // away from the contact, 0.5 m off
    EXPECT_NEAR(v.x, pushDv, pushDv * 0.15f);
    EXPECT_NEAR(v.z, blastDv, blastDv * 0.15f);
}

TEST_F(BreakableTest, WithoutMassItStaysAndMaySwitchItsColliderOff) {
    struct Case {
        bool disableCollider;
        bool colliderAfter;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.disableCollider);
        SetUpScene();
        parts->Mass = 0;
        parts->disableCollider = c.disableCollider;
        VehicleController& car = SpawnCar(kBreakableLane);
        parts->OnCollision(HitFrom(car.GetEntity()));
        parts->OnCollision(HitFrom(car.GetEntity()));  // a mass of 0 reacts to every hit
        EXPECT_EQ(breakable->GetComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(breakable->GetComponent<Collider>()->Enabled(), c.colliderAfter);
        Step(5.0f + 0.5f);
        EXPECT_TRUE(breakable);
    }
}

TEST_F(BreakableTest, BreaksAwayOnce) {
    SetUpScene();
    VehicleController& car = SpawnCar(kBreakableLane);
    parts->OnCollision(HitFrom(car.GetEntity()));
    parts->OnCollision(HitFrom(car.GetEntity()));
    EXPECT_EQ(breakable->GetComponents<Rigidbody>().size(), 1u);
}

}  // namespace
}  // namespace sd::testing

/*
 * Measures how rigid bodies answer to forces, gravity, time scale and edits of their transform,
 * and what happens when a body is added to an entity, removed from it or copied with a template.
 * The tests build boxes through the fixture, advance the simulation with engine.StepFrame() or
 * Step() and then compare velocities or positions with values worked out by hand. A body takes
 * part in the simulation after the first step that follows its creation, so the order of setup,
 * step and check matters. Tests that need a push in isolation set gravity to zero first.
 */
#include <gtest/gtest.h>

#include "support/PhysicsFixture.h"

namespace sd::testing {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, ExplosionPushesAwayFallingOffLinearlyToTheRadius) {
    struct Case {
        float distance;  // metres from the explosion to the body's centre
        float expected;  // metres per second gained in one step from 6000 N on 10 kg
    };
    const Case cases[] = {
        {0.0f, 10.0f},                 // at the centre: full force (upwards, there is no "away")
        {2.5f, 7.5f},                  // a quarter of the radius: three quarters of the force
        {5.0f, 5.0f},                  // half way: half
        {9.0f, 1.0f},  {10.0f, 0.0f},  // at the radius and beyond: nothing
        {12.0f, 0.0f},
    };
    World().SetGravity(Vector3::Zero());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Entity& e = CreateBox("Body", {c.distance, 0, 0}, Vector3::One(), 10);
        auto& rb = *e.GetComponent<Rigidbody>();
        // This step brings the new body into the simulation before the explosion, so the velocity
        // read later comes from a single step under force.
        engine.StepFrame();
        // With 6000 N at the centre and radius 10, a body at 2.5 receives 4500 N; over 1/60 s on
        // 10 kg that gives 7.5 m/s.
        rb.AddExplosionForce(6000, Vector3::Zero(), 10);
        engine.StepFrame();
        Vector3 v = rb.Velocity();
        Vector3 dir = c.distance > 0 ? Vector3::Right() : Vector3::Up();
        EXPECT_NEAR(Vector3::Dot(v, dir), c.expected, 0.01f);
        // Subtracting the part along dir leaves the sideways velocity, which must vanish for a
        // purely radial push.
        EXPECT_NEAR((v - dir * Vector3::Dot(v, dir)).Magnitude(), 0, 1e-4f) << "no upward part";
        engine.DestroyNow(e);
    }
}

TEST_F(RigidbodyTest, ForceModes) {
    struct Case {
        ForceMode mode;
        Vector3 applied;
        float expected;  // metres per second along x after one step, 2 kg body
    };
    const Case cases[] = {
        {ForceMode::Force, {120, 0, 0}, 1.0f},        // 120 N * 1/60 s / 2 kg
        {ForceMode::Acceleration, {60, 0, 0}, 1.0f},  // 60 m/s^2 * 1/60 s
        {ForceMode::Impulse, {2, 0, 0}, 1.0f},        // 2 N s / 2 kg
        {ForceMode::VelocityChange, {1, 0, 0}, 1.0f},
    };
    World().SetGravity(Vector3::Zero());
    for (const Case& c : cases) {
        Entity& e = CreateBox("Body", {0, 0, 0}, Vector3::One(), 2);
        auto& rb = *e.GetComponent<Rigidbody>();
        rb.AddForce(c.applied, c.mode);  // before the body is in the simulation: kept for it
        engine.StepFrame();
        EXPECT_NEAR(rb.Velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
        // No force is added before this second step, so a force that lingered would bring the
        // speed to about 2 instead of 1.
        engine.StepFrame();
        EXPECT_NEAR(rb.Velocity().x, c.expected, 1e-3f) << "a force lasts one step";
        engine.DestroyNow(e);
    }
}

TEST_F(RigidbodyTest, RigidBodyAddedToAStaticObstacleMakesItFall) {
    CreateGround();
    Entity& crate = CreateBox("Crate", {0, 3, 0});
    // Without a Rigidbody the crate hangs at height 3 as a static obstacle, and its collider
    // reports no attached body.
    Step(0.5f);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    auto& rb = crate.AddComponent<Rigidbody>();
    rb.mass = 30;  // set in the same frame: read when the body joins
    Step(2.0f);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(World().FollowerCount(), 1) << "only the ground is static now";

    // Without its body the crate is static again, where it lies.
    engine.DestroyNow(rb);
    Step(0.1f);
    EXPECT_EQ(World().FollowerCount(), 2);
    EXPECT_TRUE(World().Raycast({0, 5, 0}, Vector3::Down(), 10));
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    World().SetGravity(Vector3::Zero());
    Entity& pusher = CreateBox("Pusher", {0, 0, 0}, Vector3::One(), 1);
    pusher.GetComponent<Rigidbody>()->isKinematic = true;
    Entity& ball = CreateBox("Ball", {0, 0, 3}, Vector3::One(), 1);
    Step(0.1f);
    for (int i = 0; i < 60; ++i) {
        // Moving 0.1 a frame from 0, the pusher's front face meets the ball's near face at z 2.5
        // when i is 20; the last position is 0.1 * 59 = 5.9.
        pusher.GetTransform().SetPosition({0, 0, 0.1f * static_cast<float>(i)});
        engine.StepFrame();
    }
    EXPECT_NEAR(pusher.GetTransform().Position().z, 5.9f, 1e-4f) << "not moved by physics";
    EXPECT_GT(ball.GetTransform().Position().z, 6.0f) << "pushed along";
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsADynamicBody) {
    CreateGround();
    Entity& box = CreateBox("Box", {0, 0.5f, 0}, Vector3::One(), 1);
    Step(0.5f);
    box.GetTransform().SetPosition({20, 0.5f, 0});
    Step(0.5f);
    // An x still at 20 half a second later shows that the jump was not turned into a velocity.
    EXPECT_NEAR(box.GetTransform().Position().x, 20, 1e-3f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOffPerBody) {
    Entity& floating = CreateBox("Floating", {0, 10, 0}, Vector3::One(), 1);
    floating.GetComponent<Rigidbody>()->useGravity = false;
    Entity& falling = CreateBox("Falling", {5, 10, 0}, Vector3::One(), 1);
    Step(1.0f);
    EXPECT_NEAR(floating.GetTransform().Position().y, 10, 1e-3f);
    // Free fall for one second from height 10 ends near 5.095; the tolerance absorbs the
    // difference between stepwise integration and the formula.
    EXPECT_NEAR(falling.GetTransform().Position().y, 10 - 0.5f * 9.81f, 0.2f);
}

TEST_F(RigidbodyTest, PhysicsHaltsWhileTimeScaleIsZero) {
    Entity& box = CreateBox("Box", {0, 10, 0}, Vector3::One(), 1);
    Step(0.1f);
    // The count is taken after the box has begun to fall, so both it and the position would change
    // if a step still ran.
    long steps = World().StepCount();
    engine.SetTimeScale(0);
    Vector3 before = box.GetTransform().Position();
    Step(1.0f);
    EXPECT_EQ(World().StepCount(), steps);
    EXPECT_EQ(box.GetTransform().Position(), before);
}

TEST_F(RigidbodyTest, TemplateCopiesSimulateOnTheirOwn) {
    auto t = Template::Create("Crate");
    t->Root().AddComponent<BoxCollider>();
    t->Root().AddComponent<Rigidbody>().mass = 3;
    CreateGround();
    Entity& a = engine.Spawn(*t, {0, 2, 0}, Quaternion::Identity());
    Entity& b = engine.Spawn(*t, {5, 4, 0}, Quaternion::Identity());
    Step(2.0f);
    EXPECT_NEAR(a.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b.GetTransform().Position().y, 0.5f, 0.05f);
    // Two bodies for two spawned crates: the template's own Rigidbody is not counted.
    EXPECT_EQ(World().BodyCount(), 2);
    EXPECT_EQ(t->Root().GetComponent<Rigidbody>()->BulletBody(), nullptr)
        << "the template stays out";
}

}  // namespace
}  // namespace sd::testing

/*
 * Checks how the physics world reports collisions and triggers to components and how it keeps its
 * bodies in line with their entities. A test builds entities, puts ContactRecorder components on
 * those that should hear of contacts, advances time, and then reads the recorded events, the
 * transforms or the result of a raycast. Changes to a transform, an enabled flag or a mesh are
 * followed by a step before their effect is checked. Unit boxes are used widely, so many expected
 * distances are a centre position less the half size of 0.5.
 */
#include <gtest/gtest.h>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/MeshCollider.h"

#include "support/PhysicsFixture.h"

namespace sd::testing {
namespace {

using CollisionTest = PhysicsTest;

TEST_F(CollisionTest, EntryIsReportedOnceToBothEntitiesWithTheOtherPartyAndContacts) {
    Entity& ground = CreateGround();
    auto& groundRec = ground.AddComponent<ContactRecorder>();
    // The underside starts 2.5 above the ground, and under normal gravity the first half second
    // covers only about 1.2 of that.
    Entity& box = CreateBox("Box", {0, 3, 0}, Vector3::One(), 10);
    auto& boxRec = box.AddComponent<ContactRecorder>();
    Step(0.5f);
    EXPECT_TRUE(boxRec.collisions.empty()) << "still falling";
    Step(2.0f);  // lands and rests

    ASSERT_EQ(boxRec.collisions.size(), 1u) << "entry only, not every frame of contact";
    ASSERT_EQ(groundRec.collisions.size(), 1u);
    const CollisionInfo& hitBox = boxRec.collisions[0];
    EXPECT_EQ(hitBox.entity, &ground);
    EXPECT_EQ(hitBox.collider, ground.GetComponent<BoxCollider>());
    // The ground has no Rigidbody, so the other party is known by its entity and collider alone.
    EXPECT_EQ(hitBox.rigidbody, nullptr);
    EXPECT_EQ(hitBox.transform, &ground.GetTransform());
    ASSERT_FALSE(hitBox.contacts.empty());
    for (const ContactPoint& p : hitBox.contacts) {
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        // The unit box stands centred on x = 0, so its contacts lie near x = -0.5 and 0.5; the
        // absolute value accepts either side.
        EXPECT_NEAR(std::fabs(p.point.x), 0.5f, 0.05f);
        EXPECT_GT(p.normal.y, 0.9f) << "from the ground towards the box";
    }
    const CollisionInfo& hitGround = groundRec.collisions[0];
    EXPECT_EQ(hitGround.entity, &box);
    EXPECT_EQ(hitGround.rigidbody, box.GetComponent<Rigidbody>());
    // The normal points towards whoever receives the report, so the ground sees the opposite sign
    // for the same contact.
    EXPECT_LT(hitGround.contacts[0].normal.y, -0.9f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f)
        << "pose written back to the transform";
}

// The collider sits on the child and the Rigidbody on the root, and one landing must reach the
// recorders on both.
TEST_F(CollisionTest, ColliderOnChildReportsToChildAndBodyEntity) {
    CreateGround();
    Entity& root = scene.CreateEntity("Crate");
    root.GetTransform().SetPosition({0, 2, 0});
    root.AddComponent<Rigidbody>().mass = 5;
    auto& rootRec = root.AddComponent<ContactRecorder>();
    Entity& part = scene.CreateEntity("Part", &root);
    part.GetTransform().SetLocalPosition({0, -0.25f, 0});
    part.AddComponent<BoxCollider>().size = {1, 0.5f, 1};
    auto& partRec = part.AddComponent<ContactRecorder>();
    Step(2.0f);
    EXPECT_EQ(part.GetComponent<BoxCollider>()->AttachedRigidbody(),
              root.GetComponent<Rigidbody>());
    EXPECT_EQ(rootRec.collisions.size(), 1u);
    EXPECT_EQ(partRec.collisions.size(), 1u);
    // The part is centred 0.25 below the root and is 0.5 high, so its underside lies 0.5 below the
    // root.
    EXPECT_NEAR(root.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(CollisionTest, TriggerReportsEntryOnceAndTheEnteringRootIsReachable) {
    CreateGround();
    Entity& finish = CreateBox("Finish", {0, 1, 10}, {4, 2, 1});
    finish.GetComponent<BoxCollider>()->isTrigger = true;
    auto& finishRec = finish.AddComponent<ContactRecorder>();

    Entity& mover = scene.CreateEntity("Mover");
    mover.GetTransform().SetPosition({0, 1, 0});
    auto& rb = mover.AddComponent<Rigidbody>();
    // Without gravity the mover keeps its height and flies straight through the trigger.
    rb.useGravity = false;
    Entity& shell = scene.CreateEntity("Shell", &mover);
    shell.AddComponent<BoxCollider>();
    // Lets the body join the simulation before it is given a velocity.
    Step(0.1f);
    rb.SetVelocity({0, 0, 5});
    // 5 units a second for 4 seconds is about 20 units, while the trigger only spans z from 9.5 to
    // 10.5. The check for more than 15 leaves room for some loss of speed.
    Step(4.0f);  // passes through the whole trigger

    ASSERT_EQ(finishRec.triggers.size(), 1u);
    Collider* entered = finishRec.triggers[0];
    // The trigger is handed the child's collider, not the body's entity; a handler that wants the
    // whole object climbs to the root, as the next check does.
    EXPECT_EQ(entered, shell.GetComponent<BoxCollider>());
    EXPECT_EQ(&entered->GetTransform().Root().GetEntity(), &mover);
    EXPECT_GT(mover.GetTransform().Position().z, 15) << "a trigger does not stop what enters it";
    EXPECT_TRUE(finishRec.collisions.empty());
}

TEST_F(CollisionTest, KinematicBodyMovedByItsTransformEntersATrigger) {
    Entity& zone = CreateBox("Zone", {0, 0, 5}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    auto& zoneRec = zone.AddComponent<ContactRecorder>();
    CreateBox("Wall",
              {0, 0, 2.5f});  // static, in the way: a kinematic body passes it without a collision
    Entity& mover = CreateBox("Mover", {0, 0, 0}, Vector3::One(), 1);
    // A kinematic body takes its pose from the transform, so the loop below moves it by setting
    // positions and not by a velocity.
    mover.GetComponent<Rigidbody>()->isKinematic = true;
    auto& moverRec = mover.AddComponent<ContactRecorder>();
    // Goes from z = 0 to 6 in steps of 0.1. The zone spans 4 to 6, so the mover's front face
    // reaches it at z = 3.5 and the mover still overlaps it at the end; the many frames inside
    // must add no second entry.
    for (int i = 0; i <= 60; ++i) {
        mover.GetTransform().SetPosition({0, 0, 0.1f * static_cast<float>(i)});
        engine.StepFrame();
    }
    ASSERT_EQ(zoneRec.triggers.size(), 1u);
    EXPECT_EQ(zoneRec.triggers[0], mover.GetComponent<BoxCollider>());
    ASSERT_EQ(moverRec.triggers.size(), 1u) << "the entering side hears of it too";
    EXPECT_EQ(moverRec.triggers[0], zone.GetComponent<BoxCollider>());
    EXPECT_TRUE(moverRec.collisions.empty());
}

TEST_F(CollisionTest, StaticColliderFollowsItsMovedEntity) {
    // Static bounds are refreshed when their entity moves, not by Bullet at every step.
    EXPECT_FALSE(World().Bullet().getForceUpdateAllAabbs());
    Entity& wall = CreateBox("Wall", {0, 0, 5});
    Step(0.1f);
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({0, 0, 0}, Vector3::Forward(), 50, &hit));
    // The wall is centred at 5 and its near face is half a unit closer.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    wall.GetTransform().SetPosition({0, 0, 20});
    Step(0.1f);
    ASSERT_TRUE(World().Raycast({0, 0, 0}, Vector3::Forward(), 50, &hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    EXPECT_EQ(hit.collider, wall.GetComponent<BoxCollider>());

    // Scaling the entity scales the box; a parent's move carries it along.
    Entity& holder = scene.CreateEntity("Holder");
    // The holder is still at the origin, so taking it as parent leaves the wall at z = 20.
    wall.GetTransform().SetParent(&holder.GetTransform());
    holder.GetTransform().SetPosition({0, 0, -10});
    wall.GetTransform().SetLocalScale({1, 1, 3});
    Step(0.1f);
    ASSERT_TRUE(World().Raycast({0, 0, 0}, Vector3::Forward(), 50, &hit));
    // The holder's move brings the centre from 20 to 10, and the scale of 3 makes the half depth
    // 1.5, so the ray meets the wall at 8.5.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

TEST_F(CollisionTest, TwoCollidersOnOneEntityFollowItAfterOneIsSwitchedOff) {
    Entity& e = scene.CreateEntity("Pair");
    e.GetTransform().SetPosition({0, 0, 5});
    auto& low = e.AddComponent<BoxCollider>();
    auto& high = e.AddComponent<BoxCollider>();
    // Three units apart in height, so a ray at y = 0 meets only the low box and a ray at y = 3
    // only the high one.
    high.center = {0, 3, 0};
    Step(0.1f);
    e.GetTransform().SetPosition({0, 0, 8});  // moved, then one collider goes before the next step
    // The move has not been stepped yet; taking one collider out must not lose it for the collider
    // that stays.
    low.SetEnabled(false);
    Step(0.1f);
    RaycastHit hit;
    EXPECT_FALSE(World().Raycast({0, 0, 0}, Vector3::Forward(), 50));
    ASSERT_TRUE(World().Raycast({0, 3, 0}, Vector3::Forward(), 50, &hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // A second move shows that the remaining collider goes on following, not just that it caught
    // up once.
    e.GetTransform().SetPosition({0, 0, 12});
    Step(0.1f);
    ASSERT_TRUE(World().Raycast({0, 3, 0}, Vector3::Forward(), 50, &hit));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
    // The low box must come back where the entity is now, at 12, and not where it was when it
    // left.
    low.SetEnabled(true);
    Step(0.1f);
    ASSERT_TRUE(World().Raycast({0, 0, 0}, Vector3::Forward(), 50, &hit));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
}

TEST_F(CollisionTest, SwitchingOffRemovesFromTheSimulationAndOnPutsBack) {
    struct Case {
        const char* what;
        // Plain function pointers are enough here, because the lambdas in the table capture
        // nothing.
        void (*off)(Entity&);
        void (*on)(Entity&);
    };
    const Case cases[] = {
        {"collider enabled flag",
         [](Entity& e) { e.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](Entity& e) { e.GetComponent<BoxCollider>()->SetEnabled(true); }},
        {"entity active flag", [](Entity& e) { e.SetActive(false); },
         [](Entity& e) { e.SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity& wall = CreateBox(std::string("Wall ") + c.what, {0, 0, 5});
        Step(0.1f);
        EXPECT_TRUE(World().Raycast({0, 0, 0}, Vector3::Forward(), 50));
        // Both ways of switching off must take the wall out of raycasts, and switching on must
        // restore it without a new collider.
        c.off(wall);
        Step(0.1f);
        EXPECT_FALSE(World().Raycast({0, 0, 0}, Vector3::Forward(), 50));
        c.on(wall);
        Step(0.1f);
        EXPECT_TRUE(World().Raycast({0, 0, 0}, Vector3::Forward(), 50));
        // Removed at once, or this wall would still stop the ray in the next case.
        engine.DestroyNow(wall);
    }
}

TEST_F(CollisionTest, FallingBoxPassesThroughASwitchedOffFloorAndCollidesAgainAfterOn) {
    // Centred at -0.5 with a height of 1, so the top is at y = 0 and a unit box rests on it at
    // 0.5.
    Entity& floor = CreateBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Entity& box = CreateBox("Box", {0, 1, 0}, Vector3::One(), 1);
    auto& rec = box.AddComponent<ContactRecorder>();
    Step(1.0f);
    EXPECT_EQ(rec.collisions.size(), 1u);
    floor.GetComponent<BoxCollider>()->SetEnabled(false);
    Step(0.5f);
    // The box was resting, so it has to start falling by itself once its support is gone.
    EXPECT_LT(box.GetTransform().Position().y, 0);
    // Position, velocity and floor are all put back before the next step, so the floor returns
    // with the box above it. The velocity is cleared so that the speed of the fall does not carry
    // into the second landing.
    box.GetTransform().SetPosition({0, 1, 0});
    box.GetComponent<Rigidbody>()->SetVelocity(Vector3::Zero());
    floor.GetComponent<BoxCollider>()->SetEnabled(true);
    Step(1.0f);
    EXPECT_EQ(rec.collisions.size(), 2u) << "a new entry after the floor came back";
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(CollisionTest, MeshColliderUsesTrianglesOrTheConvexHull) {
    // A flat mesh square at y = 0 is walkable as triangles; its hull is the same square.
    MeshRef plane = Mesh::CreatePlane(2);
    for (bool convex : {false, true}) {
        SCOPED_TRACE(convex ? "convex" : "triangles");
        Entity& e = scene.CreateEntity("Floor");
        auto& mc = e.AddComponent<MeshCollider>();
        mc.sharedMesh = plane;
        mc.convex = convex;
        Step(0.1f);
        RaycastHit hit;
        ASSERT_TRUE(World().Raycast({1, 5, 1}, Vector3::Down(), 10, &hit));
        // The tolerance is wider than for the boxes and leaves room for the margin Bullet keeps
        // around a convex hull.
        EXPECT_NEAR(hit.point.y, 0, 0.05f);
        EXPECT_EQ(hit.collider, &mc);
        // The plane reaches 5 units from its centre, so x = 6 misses it.
        EXPECT_FALSE(World().Raycast({6, 5, 1}, Vector3::Down(), 10))
            << "outside the 10 x 10 plane";
        // The next pass puts its own floor in the same place, so this one must be gone first.
        engine.DestroyNow(e);
    }
    // On a moving body the triangles give way to the hull, with one warning.
    Entity& rock = scene.CreateEntity("Rock");
    rock.GetTransform().SetPosition({0, 3, 0});
    // The convex flag is not set here. Bullet's static triangle mesh shape cannot serve a moving
    // body, hence the change to the hull once the Rigidbody is there.
    auto& rockShape = rock.AddComponent<MeshCollider>();
    rockShape.sharedMesh = Mesh::CreateCube();
    rock.AddComponent<Rigidbody>();
    Entity& floor = CreateBox("RockFloor", {0, -0.5f, 0}, {10, 1, 10});
    Step(2);
    EXPECT_NEAR(rock.GetTransform().Position().y, 0.5f, 0.05f) << "rests on its hull";
    // A refresh and another step must not log the warning again.
    rockShape.Refresh();
    Step(0.1f);
    // Counts matching lines, since a plain search of the log could not tell one warning from two.
    int warnings = 0;
    for (const LogLine& l : log.Lines())
        warnings += l.text.find("convex hull") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    engine.DestroyNow(rock);
    engine.DestroyNow(floor);

    // No mesh: nothing to collide with, and no failure.
    Entity& empty = scene.CreateEntity("Empty");
    empty.AddComponent<MeshCollider>();
    Step(0.1f);
    EXPECT_FALSE(empty.GetComponent<MeshCollider>()->InSimulation());
}

// What a breakable obstacle does: on the first hit it gets a rigid body and a push.
class BreakOnHit : public Component {
    SD_COMPONENT(BreakOnHit)
public:
    int hits = 0;
    void OnCollision(const CollisionInfo& c) override {
        ++hits;
        // Leaves early if the other party has no body, as with the ground, or if this entity
        // already has one, so a body is added only once. The hit is counted before this check, so
        // contacts that cause no break count too.
        if (!c.rigidbody || GetComponent<Rigidbody>()) return;
        auto& rb = GetEntity().AddComponent<Rigidbody>();
        rb.mass = 30;
        // This is the transform of the other party, so the push follows the direction the pusher
        // faces.
        rb.AddForce(c.transform->Forward() * 2000);
        // Using at(0) raises an exception for an empty contact list instead of reading past its
        // end.
        rb.AddExplosionForce(6000, c.contacts.at(0).point, 10);
    }
};

TEST_F(CollisionTest, GivingAStaticObstacleABodyOnImpactIsNotANewCollision) {
    CreateGround();
    Entity& obstacle = CreateBox("Obstacle", {0, 0.5f, 5});
    auto& breaker = obstacle.AddComponent<BreakOnHit>();
    Entity& pusher = CreateBox("Pusher", {0, 0.5f, 0}, Vector3::One(), 100);
    auto& rec = pusher.AddComponent<ContactRecorder>();
    Step(0.5f);
    // Drops what was recorded while the pusher settled on the ground.
    rec.collisions.clear();
    pusher.GetComponent<Rigidbody>()->SetVelocity({0, 0, 8});
    // Stops in the frame of the first hit; the limit of 120 frames ends the loop if the pusher
    // never arrives.
    for (int i = 0; i < 120 && breaker.hits == 0; ++i) engine.StepFrame();
    ASSERT_EQ(breaker.hits, 1);
    engine.StepFrames(3);  // the obstacle joins as a moving body while the pusher still touches it
    ASSERT_NE(obstacle.GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(obstacle.GetComponent<BoxCollider>()->AttachedRigidbody(),
              obstacle.GetComponent<Rigidbody>());
    auto hitsWithObstacle = [&] {
        int n = 0;
        // The recorder may also hold contacts with the ground, so only those with the obstacle are
        // counted.
        for (const CollisionInfo& c : rec.collisions) n += c.entity == &obstacle ? 1 : 0;
        return n;
    };
    EXPECT_EQ(hitsWithObstacle(), 1)
        << "the obstacle turning dynamic under the pusher is the same contact";
    // Two static colliders make no contact with each other, so the ground is reported only after
    // the obstacle has a body of its own.
    EXPECT_EQ(breaker.hits, 2) << "the pusher, then the ground it now rests on";
    Step(0.5f);
    // It started at z = 5, so passing 5.3 shows that the new body really moved.
    EXPECT_GT(obstacle.GetTransform().Position().z, 5.3f) << "pushed away";
}

TEST_F(CollisionTest, CallbackErrorsAreLoggedAndOtherComponentsStillHear) {
    struct Thrower : Component {
        SD_COMPONENT(Thrower)
        void OnCollision(const CollisionInfo&) override { throw std::runtime_error("boom"); }
    };
    CreateGround();
    Entity& box = CreateBox("Box", {0, 1, 0}, Vector3::One(), 1);
    // Added ahead of the recorder: if components hear in the order they were added, the exception
    // comes first and must not cut off the recorder.
    box.AddComponent<Thrower>();
    auto& rec = box.AddComponent<ContactRecorder>();
    Step(1.5f);
    EXPECT_EQ(rec.collisions.size(), 1u);
    // The exception ends up in the log as an error; if it escaped from Step, the test would fail
    // before reaching this line.
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
}

}  // namespace
}  // namespace sd::testing

/*
 * Pins down the conventions of the maths types and of the transform hierarchy: the order and sign
 * of Euler angles, what parenting does to world and local poses, and how activity passes down a
 * tree. Expected values are worked out by hand from simple quarter turns and compared with a
 * tolerance. The last test repeats the hierarchy operations on a very deep chain, where one stack
 * frame per level could exhaust the stack.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

// The tolerance is absolute and applies to each component; angles in degrees are compared with a
// wider 1e-3.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerConventions) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(),
               Vector3::Right());  // yaw +90: +z -> +x
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(),
               Vector3::Down());  // pitch +90 looks down
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, -90, 0}, {0, 270, 0}},  // read back in [0, 360)
        {{10, 20, 30}, {10, 20, 30}}, {{-10, 370, -30}, {350, 10, 330}}, {{0, 180, 0}, {0, 180, 0}},
    };
    // Angles come back wrapped into one turn: -10 reads as 350, 370 as 10 and -30 as 330.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Quaternion::Euler(c.in).EulerAngles(), c.out, 1e-3f);
    }
    // Applied about z, then x, then y.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // In a product the rightmost factor reaches the vector first, here the 50 degrees about z.
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::Up()) *
                        Quaternion::AngleAxis(30, Vector3::Right()) *
                        Quaternion::AngleAxis(50, Vector3::Forward());
    ExpectNear(q * Vector3{1, 2, 3}, manual * Vector3{1, 2, 3});
    EXPECT_NEAR(Quaternion::Angle(q, q), 0, 1e-4);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90, 1e-3);
}

TEST_F(EngineTest, ParentingKeepsTheWorldPose) {
    Scene& s = MakeScene();
    Entity& parent = s.CreateEntity("p");
    parent.GetTransform().SetPosition({5, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    Entity& child = s.CreateEntity("c");
    child.GetTransform().SetPosition({5, 0, 4});
    child.GetTransform().SetParent(&parent.GetTransform());
    ExpectNear(child.GetTransform().Position(), {5, 0, 4});
    // The child lies 4 along world +z from the parent. Under a yaw of 90 that is the parent's
    // local -x, and the scale of 2 halves it to -2.
    ExpectNear(child.GetTransform().LocalPosition(), {-2, 0, 0});
    // Half of the parent's 2 keeps the child at its world size of 1.
    ExpectNear(child.GetTransform().LocalScale(), {0.5f, 0.5f, 0.5f});
    ExpectNear(child.GetTransform().Forward(), Vector3::Forward());
    // (0, 0, 1) is scaled to 2, turned onto +x and moved by 5, which gives 7.
    ExpectNear(parent.GetTransform().LocalToWorldMatrix().MultiplyPoint({0, 0, 1}), {7, 0, 0});
    EXPECT_EQ(parent.GetTransform().ChildCount(), 1);
    // The child is already below the parent, so this would close a loop.
    EXPECT_THROW(parent.GetTransform().SetParent(&child.GetTransform()), std::invalid_argument);
    // With false the local pose is kept instead of the world pose, so the local (-2, 0, 0) becomes
    // the world position.
    child.GetTransform().SetParent(nullptr, false);
    ExpectNear(child.GetTransform().Position(), {-2, 0, 0});
    EXPECT_EQ(s.Roots().size(), 2u);
    parent.GetTransform().Rotate(Vector3::Up(), 90);
    ExpectNear(parent.GetTransform().EulerAngles(), {0, 180, 0}, 1e-3f);
}

// A chain 100,000 deep, built in a live scene: world poses, walks, activity and teardown keep
// within the stack, and no step costs the depth.
TEST_F(EngineTest, HierarchiesThousandsDeepNeedNoRecursion) {
    Scene& s = MakeScene();
    constexpr int kDepth = 100000;
    std::vector<Entity*> chain;
    for (int i = 0; i < kDepth; ++i) {
        Entity& e = s.CreateEntity("e" + std::to_string(i));
        e.GetTransform().SetLocalPosition({0, 0, 1});
        // Keeping the local pose puts each link one unit beyond its parent, so the last one ends
        // at z = kDepth.
        if (!chain.empty()) e.GetTransform().SetParent(&chain.back()->GetTransform(), false);
        chain.push_back(&e);
    }
    // The recorder sits on the deepest entity, so a change near the top shows in the journal only
    // if it travels all the way down.
    chain.back()->AddComponent<Recorder>().journal = &journal;
    ExpectNear(chain.back()->GetTransform().Position(), {0, 0, kDepth});
    EXPECT_TRUE(chain.back()->ActiveInHierarchy());
    int visited = 0;
    // The count is above zero at every visit, so the callback returns true each time and the walk
    // goes on to the end.
    chain.front()->Walk(true, [&](Entity&) { return ++visited > 0; });
    EXPECT_EQ(visited, kDepth);

    chain[kDepth / 2]->SetActive(false);
    EXPECT_FALSE(chain.back()->ActiveInHierarchy());
    EXPECT_TRUE(chain[kDepth / 2 - 1]->ActiveInHierarchy());
    EXPECT_EQ(journal.back(), "r:disable");
    chain[kDepth / 2]->GetTransform().SetParent(nullptr,
                                                false);  // the cached activity follows moves too
    chain[kDepth / 2]->SetActive(true);
    chain[kDepth / 2 - 1]->SetActive(false);
    // The chain is now two trees. The lower half is on, and switching off the last entity of the
    // upper half no longer affects it.
    EXPECT_TRUE(chain.back()->ActiveInHierarchy());
    EXPECT_FALSE(chain[kDepth / 2 - 1]->ActiveInHierarchy());
    // Two trees need two calls, each taking everything below its root.
    engine.DestroyNow(*chain[kDepth / 2]);
    engine.DestroyNow(*chain.front());
    EXPECT_EQ(s.EntityCount(), 0);
}

}  // namespace
}  // namespace sd::testing

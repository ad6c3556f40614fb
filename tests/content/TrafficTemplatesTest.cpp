#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "content/TrafficTemplates.h"
#include "gameplay/TrafficCar.h"
#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

class TrafficTemplatesTest : public EngineTest {
protected:
    TrafficTemplatesTest() : scene(MakeScene()) {}
    Scene& scene;
};

TEST_F(TrafficTemplatesTest, EveryKindDrivesAtItsSpeedAndTurnsItsFourWheels) {
    std::vector<TemplateRef> templates = MakeTrafficTemplates();
    ASSERT_EQ(templates.size(), TrafficKinds().size());
    std::set<int> looks;
    std::set<bool> lanes;
    for (size_t i = 0; i < templates.size(); ++i) {
        const TrafficKind& kind = TrafficKinds()[i];
        SCOPED_TRACE(kind.templateName);
        looks.insert(kind.design);
        lanes.insert(kind.fast);
        EXPECT_EQ(templates[i]->Name(), kind.templateName);
        // At z = 0 a traffic car keeps facing +z.
        Entity& e = engine.Spawn(*templates[i], {0, 0, 0}, Quaternion::Identity());
        TrafficCar* car = e.GetComponent<TrafficCar>();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->Type, kind.fast ? DriveType::Fast : DriveType::Slow);
        Entity* wheel = e.FindChild("FrontLeftWheel");
        ASSERT_NE(wheel, nullptr);
        engine.StepFrame();
        const Quaternion a = wheel->GetTransform().LocalRotation();
        engine.StepFrame();
        const Quaternion b = wheel->GetTransform().LocalRotation();
        const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        EXPECT_NEAR(2 * std::acos(std::min(dot, 1.0f)) * kRad2Deg, 2 * kind.speed, 0.5f)
            << "a wheel turns 2 x speed degrees a frame";
        Step(1);
        EXPECT_EQ(car->wheels.size(), 4u);
        EXPECT_NEAR(e.GetTransform().Position().z, kind.speed * (1 + 2.0f / 60), 0.2f);
        engine.DestroyNow(e);
    }
    EXPECT_GE(looks.size(), 3u) << "van, car and truck";
    EXPECT_EQ(lanes.size(), 2u) << "slow and fast kinds";
}

// Traffic cars have no collision logic of their own: one that closed on the car ahead in its
// lane would drive through it. Spawned at the shortest dense interval (2.5 s, 3 s more after a
// slow car), no car of a lane may reach the one spawned before it within its 30 s of life.
TEST(TrafficLanesTest, NoCarCatchesUpWithTheOneAheadInItsLane) {
    constexpr float kMinInterval = 2.5f, kSlowExtra = 3, kLife = 30;
    for (const TrafficKind& ahead : TrafficKinds()) {
        for (const TrafficKind& behind : TrafficKinds()) {
            if (ahead.fast != behind.fast) continue;
            SCOPED_TRACE(behind.templateName + " behind " + ahead.templateName);
            const float gap = ahead.speed * (kMinInterval + (ahead.fast ? 0 : kSlowExtra));
            EXPECT_LT((behind.speed - ahead.speed) * kLife, gap);
        }
    }
}

}  // namespace
}  // namespace sd::testing

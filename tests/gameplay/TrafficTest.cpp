// Traffic: which spawn point, how often, how the cars move and when they go.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/core/Template.h"

#include "gameplay/TrafficCar.h"
#include "gameplay/TrafficGenerator.h"
#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

// Tests the traffic generator and the cars it spawns, stepping the engine frame by frame and
// reading times and positions from outside. The fixture places a slow and a fast spawn point on
// opposite sides of x 0, so a car's x tells where it came from. Generator tests build car
// templates, hand them to a generator and watch the scene's roots for new cars; the tests of a
// car's own movement spawn a template directly. Tables clear the scene between rows but keep the
// two points, which the fixture holds by plain pointer.
class TrafficTest : public EngineTest {
protected:
    TrafficTest() {
        MakeScene();
        slowPoint = &engine.CreateEntity("TrafficSpawnSlow");
        slowPoint->GetTransform().SetPosition({3, 0, -20});
        fastPoint = &engine.CreateEntity("TrafficSpawnFast");
        fastPoint->GetTransform().SetPosition({-3, 0, 40});
    }

    static TemplateRef Car(const char* name, DriveType type) {
        TemplateRef t = Template::Create(name);
        TrafficCar& car = t->Root().AddComponent<TrafficCar>();
        car.Type = type;
        return t;
    }
    TrafficGenerator& Generator(std::vector<TemplateRef> cars, std::vector<Ref<Entity>> points) {
        Entity& e = engine.CreateEntity("Generator");
        // The entity stays off while the fields are filled in, so the generator first runs with
        // its templates, points and times in place.
        e.SetActive(false);
        TrafficGenerator& g = e.AddComponent<TrafficGenerator>();
        g.TrafficCars = std::move(cars);
        g.SpawnPoints = std::move(points);
        // Equal ends leave nothing to chance, so the wait is the same each time unless a test
        // widens the range.
        g.MinTime = g.MaxTime = 2;
        e.SetActive(true);
        return g;
    }
    // The game time of each spawn of a car named `name` over `seconds`, and where it appeared.
    std::vector<std::pair<double, Vector3>> Spawns(const std::string& name, float seconds) {
        std::vector<std::pair<double, Vector3>> out;
        std::vector<Entity*> seen;
        const double end = engine.GameTime() + seconds;
        while (engine.GameTime() < end) {
            engine.StepFrame();
            for (Entity* root : engine.ActiveScene()->Roots()) {
                // Cars share the template's name, so the entity's address tells a new car from one
                // already counted.
                if (root->name != name || std::find(seen.begin(), seen.end(), root) != seen.end())
                    continue;
                seen.push_back(root);
                // The time is read after the frame, so it can be off by up to a frame from the
                // moment of the spawn; the tests allow 1.5 frames for this.
                out.emplace_back(engine.GameTime(), root->GetTransform().Position());
            }
        }
        return out;
    }

    // Everything but the two spawn points goes, so that a table's next row starts empty.
    void ClearScene() {
        // A local copy of the list, so destroying roots does not disturb the loop over them.
        std::vector<Entity*> roots = engine.ActiveScene()->Roots();
        for (Entity* root : roots)
            if (root != slowPoint && root != fastPoint) engine.DestroyNow(*root);
    }

    Entity* slowPoint = nullptr;
    Entity* fastPoint = nullptr;
};

TEST_F(TrafficTest, SlowCarsStartAtPointZeroFastAtPointOneWithTheirIntervals) {
    struct Case {
        DriveType type;
        Vector3 start;    // where the car appears (before it moves in its first frame)
        double interval;  // seconds between two spawns with MinTime = MaxTime = 2
    };
    // With both times at 2, fast cars come every 2 s, while slow ones wait 3 s more, which makes
    // 5.
    const Case cases[] = {{DriveType::Slow, {3, 0, -20}, 5}, {DriveType::Fast, {-3, 0, 40}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ClearScene();
        TrafficGenerator& g = Generator({Car("Traffic", c.type)}, {slowPoint, fastPoint});
        // Long enough for three slow cars: if the first comes at 0.5 s, the others follow at 5.5 s
        // and 10.5 s.
        auto spawns = Spawns("Traffic", 11);
        ASSERT_GE(spawns.size(), 3u);
        EXPECT_NEAR(spawns[1].first - spawns[0].first, c.interval, 1.5 / 60);
        EXPECT_NEAR(spawns[2].first - spawns[1].first, c.interval, 1.5 / 60);
        // It moved for the frames since it appeared: compare across z alone on x.
        EXPECT_FLOAT_EQ(spawns[0].second.x, c.start.x);
        EXPECT_NEAR(spawns[0].second.z, c.start.z, 0.2f);
        EXPECT_FALSE(g.stopped);
    }
}

// The wait between two spawns is drawn between MinTime and MaxTime, both ends used.
TEST_F(TrafficTest, IntervalsSpreadFromMinTimeToMaxTime) {
    // A fixed seed repeats the same draws in each run, so the spread checked below does not depend
    // on luck.
    Random::Seed(7);
    TrafficGenerator& g = Generator({Car("Traffic", DriveType::Fast)}, {slowPoint, fastPoint});
    g.MinTime = 1;
    g.MaxTime = 3;
    const auto spawns = Spawns("Traffic", 60);
    // Waits of at most 3 s give about 20 cars in 60 s, so 15 leaves some room.
    ASSERT_GE(spawns.size(), 15u);
    double shortest = 1e9, longest = 0;
    for (size_t i = 2; i < spawns.size(); ++i) {  // the first wait was drawn with 2 and 2
        const double wait = spawns[i].first - spawns[i - 1].first;
        shortest = std::min(shortest, wait);
        longest = std::max(longest, wait);
    }
    EXPECT_GE(shortest, 1 - 1.5 / 60);
    EXPECT_LE(longest, 3 + 1.5 / 60);
    EXPECT_GT(longest - shortest, 1) << "the waits keep to one end of the range";
}

TEST_F(TrafficTest, CarsOnTheFarSideTurnAroundMoveAtTheirSpeedTurnWheelsAndGoAfterThirtySeconds) {
    struct Case {
        float z;
        Vector3 forward;
    };
    // The two rows sit on either side of the limit: at z 0 the car keeps its heading, and just
    // above 0 it turns to face -z.
    const Case cases[] = {{0, {0, 0, 1}}, {0.01f, {0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        ClearScene();
        TemplateRef t = Car("Van", DriveType::Fast);
        t->Root().GetComponent<TrafficCar>()->speed = 6;
        // Gives the wheels an axis to turn about; with the default direction they would stand
        // still. Here the turn is 1 x 2 x 6 = 12 degrees a frame.
        t->Root().GetComponent<TrafficCar>()->direction = {1, 0, 0};
        t->CreateChild("FrontWheelL");
        t->CreateChild("body").AddComponent<TrafficCar>().speed = 0;  // not a wheel; stays put
        // Has a wheel's name but is inactive, so it must not be among the wheels collected.
        Entity& hidden = t->CreateChild("wheel_spare");
        hidden.SetActive(false);

        Entity& van = engine.Spawn(*t, {0, 0, c.z}, Quaternion::Identity());
        // The first frame lets the car start, which finds its wheels and settles its heading;
        // movement is measured from the second frame on.
        engine.StepFrame();
        TrafficCar& car = *van.GetComponent<TrafficCar>();
        ASSERT_EQ(car.wheels.size(), 1u) << "active entities whose name holds 'wheel'";
        EXPECT_EQ(car.wheels[0]->name, "FrontWheelL");
        EXPECT_NEAR(van.GetTransform().Forward().z, c.forward.z, 1e-5f);

        const Vector3 before = van.GetTransform().Position();
        const Vector3 wheelBefore = car.wheels[0]->GetTransform().LocalEulerAngles();
        engine.StepFrame();
        const Vector3 moved = van.GetTransform().Position() - before;
        // At speed 6 one frame of 1/60 s covers 0.1 m, with the sign of the way the car faces.
        EXPECT_NEAR(moved.z, c.forward.z * 6 / 60, 1e-4f);
        // 12 degrees a frame about x (direction x 2 x speed), whatever the frame time.
        const float turned = car.wheels[0]->GetTransform().LocalEulerAngles().x - wheelBefore.x;
        EXPECT_NEAR(std::fabs(turned), 12, 0.01f);

        // With the two frames before it this reaches about 29.93 s, just short of the car's 30 s;
        // the next 0.2 s goes past it.
        Step(29.9f);
        EXPECT_FALSE(van.IsDestroyRequested());
        // Tells afterwards whether the car still exists, which the plain reference `van` cannot do
        // once the entity is destroyed.
        Ref<Entity> gone = &van;
        Step(0.2f);
        EXPECT_FALSE(gone);
    }
}

TEST_F(TrafficTest, WheelsStayPutWithTheDefaultDirection) {
    TemplateRef t = Car("Car", DriveType::Slow);
    t->CreateChild("RearWheel");
    Entity& car = engine.Spawn(*t, {0, 0, -5}, Quaternion::Identity());
    Step(0.5f);
    // Compared exactly, since even a small turn each frame would add up over half a second.
    EXPECT_EQ(car.FindChild("RearWheel")->GetTransform().LocalRotation(), Quaternion::Identity());
}

TEST_F(TrafficTest, SettingsItCannotWorkWithStopItWithOneErrorAndTheSceneGoesOn) {
    struct Case {
        const char* what;
        std::vector<TemplateRef> cars;
        int points;  // how many of the two spawn points are set
        const char* named;
    };
    const Case cases[] = {
        {"no templates", {}, 2, "TrafficCars is empty"},
        {"a fast car with one spawn point",
         {Car("Fast", DriveType::Fast)},
         1,
         "SpawnPoints has no entry 1"},
        {"a slow car with none", {Car("Slow", DriveType::Slow)}, 0, "SpawnPoints has no entry 0"},
        {"a template without TrafficCar", {Template::Create("Box")}, 2, "has no TrafficCar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        ClearScene();
        std::vector<Ref<Entity>> points = {slowPoint, fastPoint};
        // Keeps the points from the front, so one point means that slow cars have theirs and fast
        // cars do not.
        points.resize(static_cast<size_t>(c.points));
        TrafficGenerator& g = Generator(c.cars, points);
        // Covers several intervals, so a generator that kept trying would log its error more than
        // once.
        Step(10);
        EXPECT_TRUE(g.stopped);
        EXPECT_EQ(g.spawned, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.named, LogLevel::Error));
        // Both points remain in the scene even in rows that did not pass them to the generator, so
        // the count is the same for each row.
        EXPECT_EQ(engine.ActiveScene()->Roots().size(), 3u)
            << "the points and the generator, nothing else";
    }
}

}  // namespace
}  // namespace sd::testing

// One frame of a level-sized world through the engine against Bullet's step alone on the same
// world built directly, and the cost of bringing static box colliders into the simulation.
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/GroundRaycaster.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {
namespace {

// The frame benchmarks build the same scene twice, once from entities and components and once by
// direct Bullet calls, from shared placement functions and constants. Each world runs for about
// two seconds before its timed loop, and the contact counts are reported afterwards so the two
// loads can be compared. The direct world repeats sizes, masses and car geometry by hand, so a
// change to one world has to be carried into the other. The remaining benchmarks make a fresh
// world in every iteration, pausing the clock around setup and time the creation or destruction of
// kStatics boxes.
constexpr int kStatics = 2000;  // the ground and 1999 scenery boxes
constexpr int kMovers = 20;
constexpr float kDt = 1.0f / 60.0f;

// Scenery box i: a grid around a clear 60 x 60 m square where the car circles.
Vector3 SceneryPosition(int i) {
    // Remainder gives the column and integer division the row: i = 1999 is column 49, row 39, so x
    // = 72 and z = 152. With boxes 1 m wide, the 3 m pitch leaves 2 m gaps, so neighbours never
    // touch, and y = 0.5 puts their undersides on the ground at y = 0.
    const int perRow = 50;
    float x = -75.0f + 3.0f * static_cast<float>(i % perRow);
    float z = 35.0f + 3.0f * static_cast<float>(i / perRow);
    return {x, 0.5f, z};
}
// Crates either rest on the ground, kept awake (contacts to solve at every step), or float
// and tumble in the air (no contacts: the lightest load, where the engine's share shows most).
Vector3 MoverPosition(int i, bool floating) {
    // The crates form one line from x = -20 to x = 18, well away from the scenery, which starts at
    // z = 35. A 1 m cube is about 1.73 m across its diagonal, so at 2 m spacing even tumbling
    // crates cannot meet.
    return {-20.0f + 2.0f * static_cast<float>(i), floating ? 30.0f : 0.5f, -25.0f};
}
// Shared by all floating crates in both worlds, so they drift together and keep their spacing.
const Vector3 kFloatVelocity{0.02f, 0, 0.01f};  // metres per second
const Vector3 kFloatSpin{1, 2, 0.5f};           // radians per second

// The world as the game builds it: entities with components, stepped by the engine.
struct EngineWorld {
    Engine engine;
    TemplateRef car;
    explicit EngineWorld(bool floating) {
        Log::SetStderrEnabled(false);
        Scene& scene = engine.CreateScene("Bench");
        Entity& ground = scene.CreateEntity("Ground");
        // The slab is 1 m thick, so a centre at -0.5 puts its top at y = 0.
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {400, 1, 400};
        Entity& level = scene.CreateEntity("Level");
        // Starts at 1 because the ground already counts as one of the kStatics.
        for (int i = 1; i < kStatics; ++i) {
            Entity& e = scene.CreateEntity("Block", &level);
            e.GetTransform().SetPosition(SceneryPosition(i));
            e.AddComponent<BoxCollider>();
        }
        for (int i = 0; i < kMovers; ++i) {
            Entity& e = scene.CreateEntity("Crate");
            e.GetTransform().SetPosition(MoverPosition(i, floating));
            e.AddComponent<BoxCollider>();
            auto& rb = e.AddComponent<Rigidbody>();
            rb.mass = 20;
            // Bodies in the direct world keep Bullet's default angular damping of zero, so the
            // spin must not be slowed here either.
            rb.angularDrag = 0;
            if (floating) {
                rb.useGravity = false;
                rb.SetVelocity(kFloatVelocity);
                rb.SetAngularVelocity(kFloatSpin);
            }
        }
        car = MakeDefaultCarTemplate();
        Entity& c = engine.Spawn(*car, {0, 0, 0}, Quaternion::Identity());
        auto* controller = c.GetComponent<VehicleController>();
        controller->input = VehicleInput{0.3f, 0, 0.5f, false};
        // A frame runs before the Bullet bodies are asked for, and the loop below still skips a
        // Rigidbody whose BulletBody() is null.
        engine.StepFrame();
        // Crates keep moving: they are pushed about every step and never fall asleep.
        for (Rigidbody* rb : engine.FindAll<Rigidbody>())
            if (rb->BulletBody()) rb->BulletBody()->setActivationState(DISABLE_DEACTIVATION);
        // Lets the car and crates settle before timing; the direct world's counterpart is its 120
        // steps.
        engine.StepSeconds(2);
    }
};

// The same objects straight in Bullet, with the engine's Bullet settings.
struct DirectWorld {
    // Declared first and so destroyed last: vehicle, raycaster, bodies and shapes go before the
    // world. The order matters because Bullet holds plain pointers and owns none of them.
    BulletWorld bullet;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<GroundRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    // The body does not own the shape, so the caller must already have stored it in shapes. Zero
    // mass is what makes the body static.
    btRigidBody* AddStatic(btCollisionShape* shape, const btVector3& at) {
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape));
        // Set before the body is added, because Bullet works out its broadphase bounds from the
        // transform at that point.
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        bullet.world->addRigidBody(body.get(), BulletWorld::kStaticGroup, BulletWorld::kStaticMask);
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    // A compound of boxes, as a rigid body with colliders is.
    btRigidBody* AddDynamic(float mass, const btVector3& at,
                            const std::vector<std::pair<btVector3, btVector3>>& boxes,
                            const btVector3& com, bool floating = false) {
        // Bullet takes a body's origin as its centre of mass, so each box is shifted by -com and
        // the body is placed at + com, leaving the boxes where they were. The car's cabin at y =
        // 1.45 with com y = 0.48 becomes a child at 0.97 on a body at 0.48, which is 1.45 again.
        auto compound = std::make_unique<btCompoundShape>();
        for (auto& [half, offset] : boxes) {
            // The compound only points at its children, so shapes has to keep them alive as well.
            shapes.push_back(std::make_unique<btBoxShape>(half));
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), offset - com),
                                    shapes.back().get());
        }
        btVector3 inertia;
        // All children must be in place by now, since the inertia is computed from the compound's
        // extents.
        compound->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, compound.get(), inertia));
        shapes.push_back(std::move(compound));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at + com));
        // Without this flag, addRigidBody would give the body the world's gravity.
        if (floating) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        bullet.world->addRigidBody(body.get(), BulletWorld::kDynamicGroup,
                                   BulletWorld::kDynamicMask);
        if (floating) {
            body->setGravity(btVector3(0, 0, 0));
            body->setLinearVelocity(ToBt(kFloatVelocity));
            body->setAngularVelocity(ToBt(kFloatSpin));
        }
        // This state also persists through Bullet's own sleep handling, so crates and chassis are
        // simulated at every step.
        body->setActivationState(DISABLE_DEACTIVATION);
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    explicit DirectWorld(bool floating) {
        // Bullet takes half extents: 200, 0.5, 200 is the 400 x 1 x 400 ground of EngineWorld.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
        AddStatic(shapes.back().get(), btVector3(0, -0.5f, 0));
        for (int i = 1; i < kStatics; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            AddStatic(shapes.back().get(), ToBt(SceneryPosition(i)));
        }
        for (int i = 0; i < kMovers; ++i)
            AddDynamic(20, ToBt(MoverPosition(i, floating)),
                       {{btVector3(0.5f, 0.5f, 0.5f), btVector3(0, 0, 0)}}, btVector3(0, 0, 0),
                       floating);
        // The default car: body and cabin boxes, four wheels, front-wheel drive.
        const VehicleTuning settings;
        const btVector3 com(0, 0.48f, 0.1f);
        btRigidBody* chassis =
            AddDynamic(1200, btVector3(0, 0, 0),
                       {{btVector3(0.85f, 0.45f, 1.95f), btVector3(0, 0.75f, 0)},
                        {btVector3(0.725f, 0.25f, 1.0f), btVector3(0, 1.45f, -0.25f)}},
                       com);
        const btRaycastVehicle::btVehicleTuning tuning = WheelTuning(settings, 1200);
        raycaster = std::make_unique<GroundRaycaster>(bullet.world.get(), chassis);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
        // Axis indices for right, up and forward: x, y and z.
        vehicle->setCoordinateSystem(0, 1, 2);
        // Wheel radius plus rest length, less the sag under the car's own weight, so the car
        // starts near its resting height. Bullet multiplies suspension stiffness by chassis mass,
        // so mass cancels and four wheels sag by g / (4 * stiffness); a stiffness of 35 would give
        // about 0.07 m.
        const float mountY =
            0.31f + settings.suspensionRestLength - 9.81f / (4 * settings.suspensionStiffness);
        // Pairs of x and z, front wheels first: the i < 2 flag below and the force and steering
        // loop both rely on this order.
        const float spots[4][2] = {
            {-0.73f, 1.25f}, {0.73f, 1.25f}, {-0.73f, -1.2f}, {0.73f, -1.2f}};
        for (int i = 0; i < 4; ++i) {
            // Mount points are relative to the chassis origin, which is the centre of mass, hence
            // the - com.
            btWheelInfo& w = vehicle->addWheel(btVector3(spots[i][0], mountY, spots[i][1]) - com,
                                               btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               settings.suspensionRestLength, 0.31f, tuning, i < 2);
            w.m_rollInfluence = settings.rollInfluence;
        }
        // As an action, the vehicle is updated inside each world step, so its cost is part of the
        // timed step.
        bullet.world->addAction(vehicle.get());
        // Both values stay stored in the wheels until changed, so setting them once keeps the car
        // circling.
        for (int i = 0; i < 2; ++i) {
            vehicle->applyEngineForce(700, i);
            vehicle->setSteeringValue(8 * kDeg2Rad, i);
        }
        for (int i = 0; i < 120; ++i) bullet.Step(kDt);
    }
    // The world still points at the vehicle and bodies, so they are taken out before the members
    // are freed.
    ~DirectWorld() {
        bullet.world->removeAction(vehicle.get());
        for (auto& b : bodies) bullet.world->removeRigidBody(b.get());
    }
};

// How busy the world was at the end: both runs should show about the same.
void CountContacts(benchmark::State& state, btDiscreteDynamicsWorld& world) {
    int manifolds = 0, points = 0;
    btDispatcher* d = world.getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        int n = d->getManifoldByIndexInternal(i)->getNumContacts();
        // Bullet can keep a manifold for a pair whose bounds overlap without touching, so empty
        // ones are not counted. Manifolds with 4, 0 and 3 points give 2 manifolds and 7 contacts.
        manifolds += n > 0 ? 1 : 0;
        points += n;
    }
    state.counters["manifolds"] = manifolds;
    state.counters["contacts"] = points;
}

// Argument: 0 crates on the ground, 1 crates floating.
void BM_EngineFrame(benchmark::State& state) {
    // Building and settling happen before the loop, so only frames are timed.
    EngineWorld w(state.range(0) != 0);
    for (auto _ : state) w.engine.StepFrame();
    CountContacts(state, w.engine.Service<PhysicsWorld>().Bullet());
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BulletStepOnly(benchmark::State& state) {
    DirectWorld w(state.range(0) != 0);
    for (auto _ : state) w.bullet.Step(kDt);
    CountContacts(state, *w.bullet.world);
}
BENCHMARK(BM_BulletStepOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Entities with a static box collider each, until all are in Bullet.
void BM_CreateStaticBoxColliders(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        Scene& scene = engine->CreateScene("Bench");
        // Fetched while the clock is stopped, so any cost of setting up the service stays out of
        // the result.
        PhysicsWorld& world = engine->Service<PhysicsWorld>();
        state.ResumeTiming();
        for (int i = 0; i < kStatics; ++i) {
            Entity& e = scene.CreateEntity("Block");
            e.GetTransform().SetPosition(SceneryPosition(i));
            e.AddComponent<BoxCollider>().size = {1, 1, 1};
        }
        // Kept inside the timed part, so the cost of bringing the colliders into Bullet is
        // measured along with making the entities.
        world.Flush();
        state.PauseTiming();
        engine.reset();
        // The clock must be running when the iteration ends, as the next one begins by pausing it.
        state.ResumeTiming();
    }
    // An inverted rate is seconds per collider: 10 iterations taking 40 ms in total make 20000
    // colliders, or 2 microseconds each.
    state.counters["per_collider"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kStatics),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateStaticBoxColliders)->Unit(benchmark::kMillisecond);

// A level's static colliders going with their scene (a retry or the next level).
void BM_DestroyStaticBoxColliders(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        Scene& scene = engine->CreateScene("Bench");
        Entity& level = scene.CreateEntity("Level");
        for (int i = 0; i < kStatics; ++i) {
            Entity& e = scene.CreateEntity("Block", &level);
            e.GetTransform().SetPosition(SceneryPosition(i));
            e.AddComponent<BoxCollider>();
        }
        // Brings the colliders into Bullet before the clock starts, so the timed call removes real
        // bodies.
        engine->Service<PhysicsWorld>().Flush();
        state.ResumeTiming();
        // Destroying the parent takes all its blocks with it, so one call covers the whole level.
        engine->DestroyNow(level);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["per_collider"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kStatics),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyStaticBoxColliders)->Unit(benchmark::kMillisecond);

// The same boxes made straight in Bullet, for scale.
void BM_BulletCreateStaticBoxes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<BulletWorld>();
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        // Reserved up front so that vector growth is not timed.
        shapes.reserve(kStatics);
        bodies.reserve(kStatics);
        state.ResumeTiming();
        for (int i = 0; i < kStatics; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            bodies.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shapes.back().get())));
            bodies.back()->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), ToBt(SceneryPosition(i))));
            w->world->addRigidBody(bodies.back().get(), BulletWorld::kStaticGroup,
                                   BulletWorld::kStaticMask);
        }
        state.PauseTiming();
        // Bodies leave the world before they are freed, and the world goes last.
        for (auto& b : bodies) w->world->removeRigidBody(b.get());
        bodies.clear();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BulletCreateStaticBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sd

/*
 * Runs two engines in one process and checks that physics bodies, the active vehicle, settings and
 * collision hooks stay with the engine they belong to. World builds the same scene in an engine of
 * its own, and the test then drives one car while the other engine steps alongside it. Calls that
 * take no engine argument work on the current one, so they sit inside a CurrentScope. Finally the
 * first engine is destroyed and the second must carry on.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sd {
namespace {

// One engine with a ground, a wall 15 m ahead and a car; counts the collisions its hook sees.
struct World {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    VehicleController* car = nullptr;
    int hooked = 0;

    explicit World(const Template& carTemplate) {
        // Has to come before the hook is set below: SetCollisionHook names no engine, and this
        // scope is what ties the hook to the new one.
        Engine::CurrentScope scope(*engine);
        Scene& scene = engine->CreateScene("Test");
        Entity& ground = scene.CreateEntity("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {400, 1, 400};
        Entity& wall = scene.CreateEntity("Wall");
        wall.GetTransform().SetPosition({0, 1, 15});
        wall.AddComponent<BoxCollider>().size = {6, 2, 1};
        car = engine->Spawn(carTemplate, Vector3::Zero(), Quaternion::Identity())
                  .GetComponent<VehicleController>();
        // The hook captures this, so a World must stay at its address while its engine can still
        // report collisions.
        VehicleController::SetCollisionHook(
            [this](VehicleController&, const CollisionInfo&) { ++hooked; });
        engine->StepSeconds(1);
    }
};

TEST(TwoEngines, RunSideBySideWithoutSharingPhysicsOrVehicleState) {
    Log::SetStderrEnabled(false);
    std::shared_ptr<Template> carTemplate = MakeDefaultCarTemplate();
    World a(*carTemplate), b(*carTemplate);

    PhysicsWorld& worldA = a.engine->Service<PhysicsWorld>();
    PhysicsWorld& worldB = b.engine->Service<PhysicsWorld>();
    EXPECT_NE(&worldA, &worldB);
    // Ground and wall have colliders but no rigidbody, so the car's is the one body counted.
    EXPECT_EQ(worldA.BodyCount(), 1);
    EXPECT_EQ(worldB.BodyCount(), 1);
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(*a.engine), a.car);
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(*b.engine), b.car);
    {
        Engine::CurrentScope scope(*a.engine);
        VehicleSettings::Instance().mobileControlType = MobileControlType::Gyro;
    }
    {
        Engine::CurrentScope scope(*b.engine);
        EXPECT_EQ(VehicleSettings::Instance().mobileControlType, MobileControlType::TouchButtons);
    }

    // Only a's car drives into its wall: only a's hook hears of it, b's car stands still.
    a.car->input.throttle = 1;
    // 240 frames are 4 s at 60 frames a second, the same time b gets later. Stepping the engines
    // in turn would show state leaking from one into the other.
    for (int i = 0; i < 240; ++i) {
        a.engine->StepFrame();
        b.engine->StepFrame();
    }
    EXPECT_GT(a.hooked, 0);
    EXPECT_EQ(a.hooked, a.car->CollisionsHandled());
    EXPECT_EQ(b.hooked, 0);
    EXPECT_EQ(b.car->CollisionsHandled(), 0);
    EXPECT_NEAR(b.car->GetTransform().Position().z, 0, 0.05f);

    // The first engine goes; the second one's world, car and hook go on as before.
    a.engine.reset();
    b.car->input.throttle = 1;
    b.engine->StepSeconds(4);
    EXPECT_GT(b.hooked, 0);
    EXPECT_EQ(b.hooked, b.car->CollisionsHandled());
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(*b.engine), b.car);
    EXPECT_EQ(b.engine->Service<PhysicsWorld>().BodyCount(), 1);
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace sd

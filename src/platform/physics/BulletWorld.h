#pragma once
#include <memory>

#include <btBulletDynamicsCommon.h>

namespace sd {

// The Bullet objects of one simulation, set up as the game runs them. The benchmark builds
// its reference world through this too, so both run with the same settings.
struct BulletWorld {
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // One step of `dt` seconds, no sub-steps: the engine already steps at a fixed rate.
    void Step(float dt) { world->stepSimulation(dt, 0, dt); }

    static constexpr float kGravity = -9.81f;  // metres per second squared, along y
    // Collision filter groups of our kinds of objects.
    static constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
    static constexpr int kStaticMask =
        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    static constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
    static constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;
    // Kinematic bodies push moving ones and enter triggers, but meet neither static colliders nor
    // each other.
    static constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
    static constexpr int kKinematicMask = btBroadphaseProxy::AllFilter ^
                                          btBroadphaseProxy::StaticFilter ^
                                          btBroadphaseProxy::KinematicFilter;
    static constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
    // Triggers see moving bodies only; static triggers never meet static colliders.
    static constexpr int kTriggerMask = btBroadphaseProxy::AllFilter ^
                                        btBroadphaseProxy::StaticFilter ^
                                        btBroadphaseProxy::SensorTrigger;
};

}  // namespace sd

#include "platform/physics/BulletWorld.h"

namespace sd {

BulletWorld::BulletWorld() {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), configuration.get());
    world->setGravity(btVector3(0, kGravity, 0));
    // Bullet would recompute the bounds of every static object each step, which is most of a
    // step in a level of thousands of static boxes; ours are refreshed only when they move.
    world->setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() {
    // Bullet objects that reference each other go in reverse order of creation.
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}

}  // namespace sd

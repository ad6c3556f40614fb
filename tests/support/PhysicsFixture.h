#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

#include "support/EngineFixture.h"

namespace sd::testing {

// Records what the physics layer tells an entity.
class ContactRecorder : public Component {
    SD_COMPONENT(ContactRecorder)
public:
    std::vector<CollisionInfo> collisions;
    std::vector<Collider*> triggers;
    void OnCollision(const CollisionInfo& c) override { collisions.push_back(c); }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }
};

// A scene with a flat ground; boxes and cars on it; frames stepped by hand at 60 per second.
class PhysicsTest : public EngineTest {
protected:
    PhysicsTest() : scene(MakeScene()) {}

    // A static slab `size` x 1 x `size` m whose top is at y = 0.
    Entity& CreateGround(float size = 400) {
        Entity& g = scene.CreateEntity("Ground");
        g.GetTransform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {size, 1, size};
        return g;
    }
    // A box collider; with a rigid body of `mass` kilograms when mass > 0.
    Entity& CreateBox(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
                      float mass = 0) {
        Entity& e = scene.CreateEntity(name);
        e.GetTransform().SetPosition(position);
        e.AddComponent<BoxCollider>().size = size;
        if (mass > 0) e.AddComponent<Rigidbody>().mass = mass;
        return e;
    }
    // The default car at `position` facing +z (or as `rotation` says), settled on its wheels.
    VehicleController& SpawnCar(Vector3 position = {0, 0, 0},
                                Quaternion rotation = Quaternion::Identity()) {
        if (!carTemplate) carTemplate = MakeDefaultCarTemplate();
        Entity& car = engine.Spawn(*carTemplate, position, rotation);
        Step(1.0f);
        return *car.GetComponent<VehicleController>();
    }
    PhysicsWorld& World() { return engine.Service<PhysicsWorld>(); }

    Scene& scene;
    TemplateRef carTemplate;
};

}  // namespace sd::testing

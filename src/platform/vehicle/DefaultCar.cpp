/*
 * Builds a drivable car as a template: a root with the rigid body and controller, a body and a
 * cabin with colliders, and four wheels. Each wheel is entered twice, as a visible child and as a
 * WheelSettings whose visual points to that child, which the controller then moves.
 */
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {
namespace {

void AddLook(Entity& e, const MeshRef& mesh, const MaterialRef& material) {
    e.AddComponent<MeshFilter>().sharedMesh = mesh;
    e.AddComponent<MeshRenderer>().sharedMaterials = {material};
}

}  // namespace

std::shared_ptr<Template> MakeDefaultCarTemplate(const std::string& name) {
    auto t = Template::Create(name);
    Entity& root = t->Root();
    auto& rb = root.AddComponent<Rigidbody>();
    rb.mass = 1200;
    rb.angularDrag = 0.3f;
    rb.centerOfMass = {0, 0.48f, 0.1f};  // low and a little forward, as an engine up front puts it

    // The root sits on the ground between the wheels; the body rides 0.3 m above it.
    MaterialRef paint = Material::Create("CarPaint");
    MaterialRef glass = Material::Create("CarGlass");
    MaterialRef tyre = Material::Create("Tyre");
    tyre->color = Color(0.1f, 0.1f, 0.1f);
    MeshRef cube = Mesh::CreateCube();
    MeshRef cylinder = Mesh::CreateCylinder();

    Entity& body = t->CreateChild("Body");
    // Centre 0.75 and height 0.9 put the box between 0.3 and 1.2 m, clear of the ground so that
    // the wheels alone carry the car.
    body.GetTransform().SetLocalPosition({0, 0.75f, 0});
    body.AddComponent<BoxCollider>().size = {1.7f, 0.9f, 3.9f};
    AddLook(body, cube, paint);
    body.GetTransform().SetLocalScale(Vector3::One());

    Entity& cabin = t->CreateChild("Cabin");
    // Spans 1.2 to 1.7 m, so it stands exactly on the top of the body box.
    cabin.GetTransform().SetLocalPosition({0, 1.45f, -0.25f});
    cabin.AddComponent<BoxCollider>().size = {1.45f, 0.5f, 2.0f};
    AddLook(cabin, cube, glass);

    auto& car = root.AddComponent<VehicleController>();
    struct Spot {
        const char* name;
        float x, z;
        bool front;
    };
    const Spot spots[] = {{"FrontLeftWheel", -0.73f, 1.25f, true},
                          {"FrontRightWheel", 0.73f, 1.25f, true},
                          {"RearLeftWheel", -0.73f, -1.2f, false},
                          {"RearRightWheel", 0.73f, -1.2f, false}};
    const float radius = 0.31f;
    // The suspension meets the body where a wheel at rest, with the car's weight on it, touches the
    // ground.
    const float restCompression = 9.81f / (4 * car.tuning.suspensionStiffness);
    // Bullet scales the spring force by the chassis mass, so the mass cancels out of the rest
    // compression: with a stiffness of 30, 9.81 / 120 gives about 0.08 m on each of four wheels.
    const float mountY = radius + car.tuning.suspensionRestLength - restCompression;
    for (const Spot& s : spots) {
        Entity& wheel = t->CreateChild(s.name);
        wheel.GetTransform().SetLocalPosition({s.x, radius, s.z});
        AddLook(wheel, cylinder, tyre);
        WheelSettings w;
        w.position = {s.x, mountY, s.z};
        w.radius = radius;
        // One flag sets all three roles: the front wheels steer and drive, the rear ones take the
        // handbrake.
        w.steer = s.front;
        w.drive = s.front;
        w.handbrake = !s.front;
        w.visual = Ref<Entity>(wheel);
        car.wheels.push_back(w);
    }
    return t;
}

}  // namespace sd

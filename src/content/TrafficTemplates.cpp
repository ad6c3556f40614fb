#include "content/TrafficTemplates.h"

#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace sd {
namespace {

void AddLook(Entity& e, const MeshRef& mesh, const MaterialRef& material) {
    e.AddComponent<MeshFilter>().sharedMesh = mesh;
    e.AddComponent<MeshRenderer>().sharedMaterials = {material};
}

// A box on four wheels; the traffic component that moves it is added by the gameplay side.
TemplateRef MakeBoxTraffic(const std::string& name, Vector3 size, Color paint) {
    auto t = Template::Create(name);
    Entity& root = t->Root();
    auto& rb = root.AddComponent<Rigidbody>();
    rb.isKinematic = true;  // moved by its transform, pushes the player's car aside
    rb.mass = 2000;
    MaterialRef body = Material::Create("TrafficPaint");
    body->color = paint;
    MaterialRef tyre = Material::Create("Tyre");
    tyre->color = Color(0.1f, 0.1f, 0.1f);
    Entity& b = t->CreateChild("Body");
    b.GetTransform().SetLocalPosition({0, 0.35f + size.y / 2, 0});
    b.GetTransform().SetLocalScale(size);
    b.AddComponent<BoxCollider>();
    AddLook(b, Mesh::CreateCube(), body);
    const float radius = 0.35f;
    const float x = size.x / 2 - 0.1f, z = size.z / 2 - 0.7f;
    const char* names[] = {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel", "RearRightWheel"};
    const Vector3 spots[] = {{-x, radius, z}, {x, radius, z}, {-x, radius, -z}, {x, radius, -z}};
    MeshRef wheel = Mesh::CreateCylinder();
    for (int i = 0; i < 4; ++i) {
        Entity& w = t->CreateChild(names[i]);
        w.GetTransform().SetLocalPosition(spots[i]);
        w.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
        w.GetTransform().SetLocalScale({radius * 2, 0.15f, radius * 2});
        AddLook(w, wheel, tyre);
    }
    return t;
}

}  // namespace

std::vector<TemplateRef> MakeTrafficTemplates() {
    return {MakeBoxTraffic("Traffic/VanSlow", {1.9f, 1.9f, 4.6f}, Color(0.95f, 0.95f, 0.95f)),
            MakeBoxTraffic("Traffic/CarFast", {1.7f, 1.1f, 4.1f}, Color(0.23f, 0.62f, 1.0f)),
            MakeBoxTraffic("Traffic/TruckSlow", {2.4f, 2.6f, 7.5f}, Color(0.9f, 0.28f, 0.3f))};
}

}  // namespace sd

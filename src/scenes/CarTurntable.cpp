/*
 * Parks the selected car on a turning spot, and builds the stand and camera that film a car into a
 * picture. At start the spinner gets its idle speed; each update then looks up the selection's
 * current car and, if it is not yet on the spot, stills and reparents it, so the spot's rotation
 * carries it along. Pointer events go to the same spinner. BuildStandView is independent of the
 * component and links its camera and picture through one render texture.
 */
#include "scenes/CarTurntable.h"

#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RenderTextureFit.h"
#include "platform/vehicle/VehicleController.h"

#include "scenes/Theme.h"

namespace sd {

void CarTurntable::OnStart() {
    if (spinner) spinner->_rotationVelocity = idleSpin;
}

void CarTurntable::OnUpdate() {
    if (!selection || !spinner) return;
    Entity* car = selection->LastCar.Get();
    if (!car) return;
    Transform& spot = spinner->GetTransform();
    // The parent tells whether this car was already set up, so the work is done when a car first
    // appears and skipped while it stays on the spot.
    if (car->GetTransform().Parent() != &spot) {
        // A display model: no gravity, no driving, and it turns with the spot.
        if (auto* controller = car->GetComponent<VehicleController>())
            controller->SetEnabled(false);
        if (auto* body = car->GetComponent<Rigidbody>()) body->SetEnabled(false);
        // It may have dropped for a physics step before this; it stands where it was spawned.
        car->GetTransform().SetParent(&spot, false);
        car->GetTransform().SetLocalPosition({0, 0, 0});
        car->GetTransform().SetLocalRotation(Quaternion::Identity());
    }
}

void CarTurntable::OnPointerEvent(const PointerEvent& event) {
    if (spinner) spinner->OnPointerEvent(event);
}

Entity& BuildStandView(Scene& scene, Entity& screen, const StandView& look) {
    using namespace Theme;
    Entity& disc = scene.CreateEntity(look.stand);
    disc.AddComponent<MeshFilter>().sharedMesh = Mesh::CreateCylinder(48);
    auto plate = Material::Create(look.stand);
    plate->color = Asphalt;
    disc.AddComponent<MeshRenderer>().SetSharedMaterial(plate);
    disc.GetTransform().SetLocalScale({5.8f, 0.04f, 5.8f});
    disc.GetTransform().SetLocalPosition(look.spot + Vector3{0, -0.04f, 0});

    auto target = RenderTexture::Create(static_cast<int>(look.size.x),
                                        static_cast<int>(look.size.y), look.view);
    Entity& view = scene.CreateEntity(look.view, &screen);
    Place(view, Center, look.size, look.at);
    auto& picture = view.AddComponent<RawImage>();
    picture.texture = target;
    picture.raycastTarget = false;
    view.AddComponent<RenderTextureFit>();

    Entity& cameraEntity = scene.CreateEntity(look.camera, &screen);
    const Vector3 eye = look.spot + look.eye;
    cameraEntity.GetTransform().SetPosition(eye);
    // The direction is target minus eye, the target being the point aimHeight above the spot.
    cameraEntity.GetTransform().SetRotation(
        Quaternion::LookRotation(look.spot + Vector3{0, look.aimHeight, 0} - eye));
    auto& camera = cameraEntity.AddComponent<Camera>();
    camera.fieldOfView = 30;
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::Clear();  // the menu's backdrop shows around the car
    // This must be the texture the RawImage shows, or the picture would not receive what the
    // camera draws.
    camera.targetTexture = target;
    return view;
}

}  // namespace sd

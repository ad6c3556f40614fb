#include "scenes/MenuShowcase.h"

#include <cmath>
#include <stdexcept>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

#include "content/CarStats.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/CarPaints.h"

namespace sd {

void MenuShowcase::OnEnable() {
    if (!levels || !spot || levels->CarsTemplates.empty()) return;
    const int count = static_cast<int>(levels->CarsTemplates.size());
    int index = PrefStore::GetInt(PrefKeysManager::CURRENT_CAR_KEY, 0);
    if (index < 0 || index >= count) index = 0;  // a stored car the game no longer has
    const TemplateRef& original = levels->CarsTemplates[static_cast<size_t>(index)];
    if (!original) return;
    Transform& at = spot->GetTransform();
    Entity& car = Engine::Current().Spawn(*original, at.Position(), at.Rotation());
    CarPaints::Apply(car, CarPaints::ColourOf(index, CarPaints::Chosen(index)));
    // A display model: no gravity, no driving, and it turns with the spot.
    if (auto* controller = car.GetComponent<VehicleController>()) controller->SetEnabled(false);
    if (auto* body = car.GetComponent<Rigidbody>()) body->SetEnabled(false);
    // Silent from its first frame: the car's own sound keeps it so only once it has updated.
    car.Walk(true, [](Entity& e) {
        for (AudioSource* source : e.GetComponents<AudioSource>()) source->volume = 0;
        return true;
    });
    car.GetTransform().SetParent(&at, false);
    car.GetTransform().SetLocalPosition({0, 0, 0});
    car.GetTransform().SetLocalRotation(Quaternion::Identity());
    car_ = &car;
    if (nameText) {
        try {
            nameText->text = CarStats(index).name;
        } catch (const std::out_of_range&) {
            nameText->text = "CAR " + std::to_string(index + 1);
        }
    }
}

void MenuShowcase::OnUpdate() {
    if (!spot) return;
    // Real seconds: the menu turns the same at any frame rate, paused or not.
    angle_ = std::fmod(angle_ + spinPerSecond * Engine::Current().UnscaledDeltaTime(), 360.0f);
    spot->GetTransform().SetLocalRotation(Quaternion::Euler({0, angle_, 0}));
}

void MenuShowcase::OnDisable() {
    if (Entity* car = car_.Get()) Engine::Current().Destroy(*car);
    car_ = nullptr;
}

}  // namespace sd

#include "content/CarTemplates.h"

#include <string>

#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace sd {

std::vector<TemplateRef> MakeCarTemplates() {
    // Stand-ins until the real cars arrive: the default car in five paints.
    const Color paints[] = {Color(1.0f, 0.71f, 0.0f), Color(0.23f, 0.62f, 1.0f),
                            Color(0.9f, 0.28f, 0.3f), Color(0.24f, 0.8f, 0.42f),
                            Color(0.95f, 0.95f, 0.95f)};
    std::vector<TemplateRef> cars;
    for (int i = 0; i < 5; ++i) {
        TemplateRef car = MakeDefaultCarTemplate("Cars/Car" + std::to_string(i));
        Entity* body = car->Root().FindChild("Body");
        if (body)
            if (auto* r = body->GetComponent<MeshRenderer>(); r && !r->sharedMaterials.empty())
                r->sharedMaterials[0]->color = paints[i];
        cars.push_back(car);
    }
    return cars;
}

}  // namespace sd

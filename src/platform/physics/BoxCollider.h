#pragma once
#include "platform/physics/Collider.h"

namespace sd {

// A box in the entity's own frame, scaled with the entity.
class BoxCollider : public Collider {
    SD_COMPONENT(BoxCollider)
public:
    Vector3 center;                 // metres, in the entity's frame before scaling
    Vector3 size = Vector3::One();  // metres, full edge lengths before scaling

    void BuildShape(ColliderState& state, Vector3 scale, bool forDynamicBody) const override;
};

}  // namespace sd

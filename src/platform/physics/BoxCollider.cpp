#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/physics/PhysicsInternal.h"

namespace sd {

void BoxCollider::BuildShape(ColliderState& state, Vector3 scale, bool /*forDynamicBody*/) const {
    Vector3 half = Vector3::Scale(size, scale) * 0.5f;
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet's default margin sits inside the box; thin boxes need a smaller one.
    float smallest = std::fmin(half.x, std::fmin(half.y, half.z));
    if (smallest < 0.04f * 2) box->setMargin(std::fmax(smallest * 0.5f, 0.001f));
    state.shape = std::move(box);
    state.shapeOffset =
        btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(center, scale)));
}

}  // namespace sd

/*
 * Finds the square a level picture covers from the x and z bounds of the positions of active
 * entities that carry a solid box or mesh collider.
 */
#include "gameplay/LevelPictureFrame.h"

#include <algorithm>
#include <limits>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"

namespace sd {
namespace {

bool Framed(const Entity& e) {
    for (const BoxCollider* c : e.GetComponents<BoxCollider>())
        if (!c->isTrigger) return true;
    for (const MeshCollider* c : e.GetComponents<MeshCollider>())
        if (!c->isTrigger) return true;
    return false;
}

}  // namespace

LevelPictureFrame LevelPictureFrame::Of(const std::vector<Ref<Entity>>& entities) {
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (const Ref<Entity>& ref : entities) {
        const Entity* e = ref.Get();
        if (!e || !e->ActiveInHierarchy() || !Framed(*e)) continue;
        const Vector3 p = e->GetTransform().Position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    // With nothing framed the bounds are still inverted, so the square becomes 12 m wide around
    // the origin.
    if (minX > maxX) minX = maxX = minZ = maxZ = 0;
    LevelPictureFrame f;
    // The longer side sets the square: x 0..10 and z 0..40 give span 52, minX -21 and minZ -6.
    f.span = std::max(maxX - minX, maxZ - minZ) + 2 * kMargin;
    f.minX = (minX + maxX) / 2 - f.span / 2;
    f.minZ = (minZ + maxZ) / 2 - f.span / 2;
    return f;
}

}  // namespace sd

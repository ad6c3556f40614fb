#pragma once
#include <cstdint>

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace sd {

// Bit set as level records store it; kept as data, the shapes are built the same either way.
enum MeshColliderCookingOptions : int {
    kCookingNone = 0,
    kCookingInflateConvexMesh = 1,
    kCookingForFasterSimulation = 2,
    kCookingEnableMeshCleaning = 4,
    kCookingWeldColocatedVertices = 8,
    kCookingUseFastMidphase = 16,
};

// A collider from a shared mesh: the triangles themselves when not convex (static only), the
// convex hull of the vertices when convex. A non-convex collider on a moving rigid body uses
// the hull as well and says so once in the log, since moving triangle meshes are not simulated.
class MeshCollider : public Collider {
    SD_COMPONENT(MeshCollider)
public:
    MeshRef sharedMesh;
    bool convex = false;
    int cookingOptions = kCookingForFasterSimulation | kCookingEnableMeshCleaning |
                         kCookingWeldColocatedVertices | kCookingUseFastMidphase;

    void BuildShape(ColliderState& state, Vector3 scale, bool forDynamicBody) const override;

private:
    mutable bool toldHull_ = false;  // the hull warning is written once per collider
};

}  // namespace sd

/*
 * Turns a shared mesh into a Bullet shape in the collider's state, as a convex hull or as a
 * triangle tree, with the scale baked into the vertices.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace sd {

void MeshCollider::BuildShape(ColliderState& state, Vector3 scale, bool forDynamicBody) const {
    state.shapeOffset = btTransform::getIdentity();
    // Without vertices no shape is set here; only the offset has been written.
    if (!sharedMesh || sharedMesh->vertices.empty()) return;
    const Mesh& mesh = *sharedMesh;
    if (convex || forDynamicBody) {
        if (!convex && !toldHull_) {
            toldHull_ = true;
            Log::Warning(
                "MeshCollider on '" + GetEntity().name +
                "': a moving rigid body cannot use triangles; using the convex hull of mesh '" +
                mesh.name + "' (set convex)");
        }
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update for each point, so recalcLocalAabb must follow
        // the loop.
        for (const Vector3& v : mesh.vertices)
            hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        state.shape = std::move(hull);
        return;
    }
    const std::vector<uint32_t> indices = mesh.Triangles();
    if (indices.size() < 3) return;
    // 32-bit indices and three-component vertices.
    auto tris = std::make_unique<btTriangleMesh>(true, false);
    // Leftover indices are dropped: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        tris->addTriangle(ToBt(Vector3::Scale(mesh.vertices[indices[i]], scale)),
                          ToBt(Vector3::Scale(mesh.vertices[indices[i + 1]], scale)),
                          ToBt(Vector3::Scale(mesh.vertices[indices[i + 2]], scale)), false);
    }
    auto shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
    // The shape keeps a plain pointer to the triangles, so the state must own them as long as the
    // shape lives. Moving the unique_ptr does not change their address.
    state.meshData = std::move(tris);
    state.shape = std::move(shape);
}

}  // namespace sd

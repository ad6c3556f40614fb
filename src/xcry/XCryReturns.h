#pragma once
#include <memory>

#include "xcry/XCryData.h"
#include "xcry/XEntity.h"
#include "xcry/XRecords.h"

namespace sd {

class Entity;
class Transform;
class BoxCollider;
class MeshCollider;
class MeshRenderer;
class MeshFilter;
class BreakableObjects;
class MeshRendererBlinker;

// The packaged level data asset, and the capture of live components into records.
class XCryReturns {
public:
    // The data asset "XCryData", asked of the resource system on every access; the same object
    // comes back each time. Throws ResourceError when it is missing or malformed.
    static std::shared_ptr<XCryData> Data();

    // The entity's XEntity (added when it has none) with a fresh identifier and the entity's
    // static flag, active flag, name, layer and tag.
    static XEntity& GetXEntity(Entity& entity);
    // World position, local Euler angles, local scale; parentID "-1".
    static XTransform GetXTransform(const Transform& transform);
    static XBoxCollider GetXBoxCollider(const BoxCollider& collider);
    static XMeshCollider GetXMeshCollider(const MeshCollider& collider);
    static XMeshRenderer GetXMeshRenderer(const MeshRenderer& renderer);
    static XMeshFilter GetXMeshFilter(const MeshFilter& filter);
    static XBreakableObjects GetXBreakableObject(const BreakableObjects& breakable);
    static XMeshBlinker GetXMeshBlinker(const MeshRendererBlinker& blinker);
};

}  // namespace sd

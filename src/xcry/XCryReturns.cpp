/*
 * Copies live entities and components into the record types that XCryManager rebuilds levels from,
 * and fetches the level data asset; only the identity capture modifies the entity it is given.
 */
#include "xcry/XCryReturns.h"

#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/MeshRendererBlinker.h"
#include "xcry/XCryGOID.h"

namespace sd {

std::shared_ptr<XCryData> XCryReturns::Data() {
    return Resources::Load<XCryData>(XCryData::kResourceName);
}

XEntity& XCryReturns::GetXEntity(Entity& entity) {
    XEntity* x = entity.GetComponent<XEntity>();
    if (!x) x = &entity.AddComponent<XEntity>();
    CaptureFields<XEntityRecord>(*x, entity);
    // Replaced on every call, even when the component already existed, so a parentID copied from
    // an earlier call goes stale; capture a parent once and read its GUID for all its children.
    x->GUID = XCryGOID::GUID();
    return *x;
}

XTransform XCryReturns::GetXTransform(const Transform& transform) {
    XTransform r;
    // Mixes spaces: the position is world, the scale local, so the builder sets the scale again
    // after parenting.
    CaptureFields(r, transform);
    return r;  // parentID "-1": the writer names the parent
}

XBoxCollider XCryReturns::GetXBoxCollider(const BoxCollider& c) { return Capture<XBoxCollider>(c); }
XMeshCollider XCryReturns::GetXMeshCollider(const MeshCollider& c) {
    return Capture<XMeshCollider>(c);
}
XMeshRenderer XCryReturns::GetXMeshRenderer(const MeshRenderer& m) {
    return Capture<XMeshRenderer>(m);
}
XMeshFilter XCryReturns::GetXMeshFilter(const MeshFilter& f) { return Capture<XMeshFilter>(f); }
XBreakableObjects XCryReturns::GetXBreakableObject(const BreakableObjects& b) {
    return Capture<XBreakableObjects>(b);
}
XMeshBlinker XCryReturns::GetXMeshBlinker(const MeshRendererBlinker& b) {
    return Capture<XMeshBlinker>(b);
}

}  // namespace sd

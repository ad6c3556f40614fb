#include "xcry/XCryReturns.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/MeshRendererBlinker.h"
#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "xcry/XCryGOID.h"

namespace sd {

std::shared_ptr<XCryData> XCryReturns::Data() { return Resources::Load<XCryData>(XCryData::kResourceName); }

XEntity& XCryReturns::GetXEntity(Entity& entity) {
    XEntity* x = entity.GetComponent<XEntity>();
    if (!x) x = &entity.AddComponent<XEntity>();
    x->GUID = XCryGOID::GUID();
    x->isStatic = entity.isStatic;
    x->activeSelf = entity.ActiveSelf();
    x->m_name = entity.name;
    x->layer = entity.layer;
    x->m_tag = entity.tag;
    return *x;
}

XTransform XCryReturns::GetXTransform(const Transform& transform) {
    XTransform r;
    r.parentID = "-1";
    r.position = transform.Position();
    r.euAngle = transform.LocalEulerAngles();
    r.localScale = transform.LocalScale();
    return r;
}

XBoxCollider XCryReturns::GetXBoxCollider(const BoxCollider& c) {
    XBoxCollider r;
    r.center = c.center;
    r.size = c.size;
    r.material = c.sharedMaterial;
    r.isTrigger = c.isTrigger;
    r.isEnabled = c.Enabled();
    return r;
}

XMeshCollider XCryReturns::GetXMeshCollider(const MeshCollider& c) {
    XMeshCollider r;
    r.convex = c.convex;
    r.cookingOptions = c.cookingOptions;
    r.isTrigger = c.isTrigger;
    r.material = c.sharedMaterial;
    r.mesh = c.sharedMesh;
    r.isEnabled = c.Enabled();
    return r;
}

XMeshRenderer XCryReturns::GetXMeshRenderer(const MeshRenderer& m) {
    XMeshRenderer r;
    r.materials = m.sharedMaterials;
    r.reflectionProbes = m.reflectionProbeUsage;
    r.castShadows = m.shadowCastingMode;
    r.ReceiveShadows = m.receiveShadows;
    r.lightProbes = m.lightProbeUsage;
    r.dynamicOcclusion = m.allowOcclusionWhenDynamic;
    r.motionVectors = m.motionVectorGenerationMode;
    r.isEnabled = m.Enabled();
    return r;  // ContributeGlobalIllumination is not captured: always written "0"
}

XMeshFilter XCryReturns::GetXMeshFilter(const MeshFilter& f) {
    XMeshFilter r;
    r.mesh = f.sharedMesh;
    return r;
}

XBreakableObjects XCryReturns::GetXBreakableObject(const BreakableObjects& b) {
    XBreakableObjects r;
    r.XMass = b.Mass;
    r.XForcePercentages = b.ForcePercentages;
    r.XdisableCollider = b.disableCollider;
    return r;
}

XMeshBlinker XCryReturns::GetXMeshBlinker(const MeshRendererBlinker& b) {
    XMeshBlinker r;
    r.blinkColor = b.blinkColor;
    r.delay = b.delay;
    r.totalBlinks = b.totalBlinks;
    return r;
}

}  // namespace sd

#include "xcry/XRecords.h"

#include "xcry/XCryExtents.h"
#include "xcry/XCryReturns.h"
#include "xcry/XRecordFields.h"

namespace sd {
namespace {

using X = XCryExtents;

std::string Int(int value) { return X::IntegerText(value); }

// Meshes and materials share one entry per asset object.
int SharedIndex(MeshesData& table, const MeshRef& mesh) {
    int index = table.GetIndex(mesh);
    if (index != -1) return index;
    table.Add(mesh);
    return table.LastIndex();
}

int SharedIndex(MaterialsData& table, const MaterialRef& material) {
    int index = table.GetIndex(material);
    if (index != -1) return index;
    table.Add(material);
    return table.LastIndex();
}

// Physics materials are appended by every collider that has one.
int AppendedIndex(PhysicsMaterialsData& table, const PhysicsMaterialRef& material) {
    if (!material) return -1;
    table.Add(material);
    return table.LastIndex();
}

template <class F>
auto Lookup(const XRecordFields& f, int i, const char* field, F&& get) {
    int index = f.Int(i, field);
    try {
        return get(index);
    } catch (const XCryError& e) {
        f.Fail(i, field, e.what());
    }
}

PhysicsMaterialRef OptionalPhysicsMaterial(const XRecordFields& f, int i, const XCryData& data) {
    return Lookup(f, i, "material", [&](int index) {
        return index == -1 ? PhysicsMaterialRef() : data.physicsMaterialsData.GetMaterial(index);
    });
}

}  // namespace

// ---- XTransform ----

std::string XTransform::SerializedString() const {
    return parentID + '^' + X::Serialize(position) + '^' + X::Serialize(euAngle) + '^' + X::Serialize(localScale);
}

XTransform XTransform::Deserialize(std::string_view s) {
    XRecordFields f(s, kTag);
    XTransform r;
    r.parentID = std::string(f.Piece(0, "parentID"));
    r.position = f.Vector(1, "position");
    r.euAngle = f.Vector(2, "euAngle");
    r.localScale = f.Vector(3, "localScale");
    return r;
}

std::string XTransform::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

// ---- XBoxCollider ----

std::string XBoxCollider::SerializedString() const { return SerializedString(*XCryReturns::Data()); }

std::string XBoxCollider::SerializedString(XCryData& data) const {
    return X::Serialize(isEnabled) + '^' + X::Serialize(isTrigger) + '^' +
           Int(AppendedIndex(data.physicsMaterialsData, material)) + '^' + X::Serialize(center) + '^' +
           X::Serialize(size);
}

XBoxCollider XBoxCollider::Deserialize(std::string_view s) { return Deserialize(s, *XCryReturns::Data()); }

XBoxCollider XBoxCollider::Deserialize(std::string_view s, const XCryData& data) {
    XRecordFields f(s, kTag);
    XBoxCollider r;
    r.isEnabled = f.Flag(0, "isEnabled");
    r.isTrigger = f.Flag(1, "isTrigger");
    r.center = f.Vector(3, "center");
    r.size = f.Vector(4, "size");
    r.material = OptionalPhysicsMaterial(f, 2, data);
    return r;
}

std::string XBoxCollider::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

// ---- XMeshCollider ----

std::string XMeshCollider::SerializedString() const { return SerializedString(*XCryReturns::Data()); }

std::string XMeshCollider::SerializedString(XCryData& data) const {
    int meshIndex = mesh ? SharedIndex(data.meshesData, mesh) : -1;
    int materialIndex = AppendedIndex(data.physicsMaterialsData, material);
    return X::Serialize(convex) + '^' + X::Serialize(isTrigger) + '^' + Int(cookingOptions) + '^' +
           Int(materialIndex) + '^' + Int(meshIndex) + '^' + X::Serialize(isEnabled);
}

XMeshCollider XMeshCollider::Deserialize(std::string_view s) { return Deserialize(s, *XCryReturns::Data()); }

XMeshCollider XMeshCollider::Deserialize(std::string_view s, const XCryData& data) {
    XRecordFields f(s, kTag);
    XMeshCollider r;
    r.convex = f.Flag(0, "convex");
    r.isTrigger = f.Flag(1, "isTrigger");
    r.isEnabled = f.Flag(5, "isEnabled");
    r.material = OptionalPhysicsMaterial(f, 3, data);
    r.mesh = Lookup(f, 4, "mesh", [&](int index) { return index == -1 ? MeshRef() : data.meshesData.GetMesh(index); });
    return r;  // cooking options stay 0: the record's piece 2 is not read
}

std::string XMeshCollider::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

// ---- XMeshFilter ----

std::string XMeshFilter::SerializedString() const { return SerializedString(*XCryReturns::Data()); }

std::string XMeshFilter::SerializedString(XCryData& data) const { return Int(SharedIndex(data.meshesData, mesh)); }

XMeshFilter XMeshFilter::Deserialize(std::string_view s) { return Deserialize(s, *XCryReturns::Data()); }

XMeshFilter XMeshFilter::Deserialize(std::string_view s, const XCryData& data) {
    XRecordFields f(s, kTag);
    XMeshFilter r;
    r.mesh = Lookup(f, 0, "mesh", [&](int index) { return data.meshesData.GetMesh(index); });
    return r;
}

std::string XMeshFilter::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

// ---- XMeshRenderer ----

std::string XMeshRenderer::SerializedString() const { return SerializedString(*XCryReturns::Data()); }

std::string XMeshRenderer::SerializedString(XCryData& data) const {
    std::string list;
    for (const MaterialRef& m : materials) {
        list += Int(SharedIndex(data.materialsData, m));
        list += ':';
    }
    while (!list.empty() && list.back() == ':') list.pop_back();
    return list + '^' + Int(static_cast<int>(castShadows)) + '^' + X::Serialize(ReceiveShadows) + '^' +
           X::Serialize(ContributeGlobalIllumination) + '^' + Int(static_cast<int>(lightProbes)) + '^' +
           Int(static_cast<int>(reflectionProbes)) + '^' + Int(static_cast<int>(motionVectors)) + '^' +
           X::Serialize(dynamicOcclusion) + '^' + X::Serialize(isEnabled);
}

XMeshRenderer XMeshRenderer::Deserialize(std::string_view s) { return Deserialize(s, *XCryReturns::Data()); }

XMeshRenderer XMeshRenderer::Deserialize(std::string_view s, const XCryData& data) {
    XRecordFields f(s, kTag);
    XMeshRenderer r;
    std::string_view list = f.Piece(0, "materials");
    if (list.empty()) f.Fail(0, "materials", "the material list is empty");
    size_t start = 0;
    for (int slot = 0;; ++slot) {
        size_t end = list.find(':', start);
        std::string_view piece = list.substr(start, end - start);
        try {
            r.materials.push_back(data.materialsData.GetMaterial(X::ParseInt(piece)));
        } catch (const XCryError& e) {
            f.Fail(0, "materials", "slot " + std::to_string(slot) + ": " + e.what());
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    r.castShadows = static_cast<ShadowCastingMode>(f.Int(1, "castShadows"));
    r.ReceiveShadows = f.Flag(2, "ReceiveShadows");
    r.ContributeGlobalIllumination = f.Flag(3, "ContributeGlobalIllumination");
    r.lightProbes = static_cast<LightProbeUsage>(f.Int(4, "lightProbes"));
    r.reflectionProbes = static_cast<ReflectionProbeUsage>(f.Int(5, "reflectionProbes"));
    r.motionVectors = static_cast<MotionVectorGenerationMode>(f.Int(6, "motionVectors"));
    r.dynamicOcclusion = f.Flag(7, "dynamicOcclusion");
    r.isEnabled = f.Flag(8, "isEnabled");
    return r;
}

std::string XMeshRenderer::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

// ---- XBreakableObjects ----

std::string XBreakableObjects::SerializedString() const {
    return X::GeneralNumber(XMass) + '^' + X::GeneralNumber(XForcePercentages) + '^' + X::Serialize(XdisableCollider);
}

XBreakableObjects XBreakableObjects::Deserialize(std::string_view s) {
    XRecordFields f(s, kTag);
    XBreakableObjects r;
    r.XMass = f.Float(0, "XMass");
    r.XForcePercentages = f.Float(1, "XForcePercentages");
    r.XdisableCollider = f.Flag(2, "XdisableCollider");
    return r;
}

std::string XBreakableObjects::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

// ---- XMeshBlinker ----

std::string XMeshBlinker::SerializedString() const {
    return X::Serialize(blinkColor) + '^' + X::GeneralNumber(delay) + '^' + Int(totalBlinks);
}

XMeshBlinker XMeshBlinker::Deserialize(std::string_view s) {
    XRecordFields f(s, kTag);
    XMeshBlinker r;
    r.blinkColor = f.Colour(0, "blinkColor");
    r.delay = f.Float(1, "delay");
    r.totalBlinks = f.Int(2, "totalBlinks");
    return r;
}

std::string XMeshBlinker::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

}  // namespace sd

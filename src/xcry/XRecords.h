#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "xcry/XCombine.h"
#include "xcry/XCryData.h"
#include "xcry/XField.h"

namespace sd {

class XRecordFields;

// The component records of a level line, one per block tag. Each record's Fields() is the one
// list of its fields: their order is the order of the pieces in the record text, and each
// names the live property it is captured from and applied to and its key in authored scenes
// and dumps. Adding a field is one row there (and the member beside it).
//
// SerializedString writes the text from the fields (appending to the shared asset tables by
// their index rules); Deserialize parses a text into a new record (only reading the tables).
// The overloads without tables use the packaged data asset.

// Shared by the records below; defined once in XRecords.cpp.
struct XRecordText {
    template <class R>
    static std::string Write(const R& record, XCryData& data);
    template <class R>
    static R Read(const XRecordFields& pieces, const XCryData& data);
    // The same into an existing record (its fields that are read are replaced).
    template <class R>
    static void ReadInto(const XRecordFields& pieces, const XCryData& data, R& record);
    template <class R>
    static R Read(std::string_view text, const XCryData& data);
};

// "tr": the transform of an entity.
struct XTransform {
    static constexpr const char* kTag = "tr";
    using Live = Transform;
    std::string parentID = "-1";  // "-1" without parent, else the parent's entity identifier
    Vector3 position;             // world position, metres
    Vector3 euAngle;              // local rotation, Euler degrees (built as world angles)
    Vector3 localScale;

    // The parent is not a live property: the writer and the builder set it from the tree.
    // Authored scenes give the pose local to the parent; the entity is posed before it is
    // parented, where the two agree.
    static constexpr auto Fields() {
        using F = XTransform;
        return std::tuple{
            XField<F, Transform, std::string>{"parentID", "parentID", &F::parentID, XPiece::Value,
                                              nullptr, nullptr},
            XField<F, Transform, Vector3>{"position", "position", &F::position, XPiece::Value,
                                          [](const Transform& t) { return t.Position(); },
                                          [](Transform& t, const Vector3& v) { t.SetPosition(v); }},
            XField<F, Transform, Vector3>{
                "euAngle", "rotation", &F::euAngle, XPiece::Value,
                [](const Transform& t) { return t.LocalEulerAngles(); },
                [](Transform& t, const Vector3& v) { t.SetEulerAngles(v); }},
            XField<F, Transform, Vector3>{
                "localScale", "scale", &F::localScale, XPiece::Value,
                [](const Transform& t) { return t.LocalScale(); },
                [](Transform& t, const Vector3& v) { t.SetLocalScale(v); }},
        };
    }

    std::string SerializedString() const;
    static XTransform Deserialize(std::string_view serializedString);
    static std::string GetStr(std::string_view strs, int i);
};

// "bc": a box collider.
struct XBoxCollider {
    static constexpr const char* kTag = "bc";
    using Live = BoxCollider;
    bool isEnabled = false;
    bool isTrigger = false;
    PhysicsMaterialRef material;  // may be none (-1)
    Vector3 center;
    Vector3 size;

    static constexpr auto Fields() {
        using F = XBoxCollider;
        using L = BoxCollider;
        return std::tuple{
            XField<F, L, bool>{"isEnabled", "isEnabled", &F::isEnabled, XPiece::Value,
                               [](const L& c) { return c.Enabled(); },
                               [](L& c, const bool& v) { c.SetEnabled(v); }, kDefault | kApplyLast},
            XField<F, L, bool>{"isTrigger", "isTrigger", &F::isTrigger, XPiece::Value,
                               [](const L& c) { return c.isTrigger; },
                               [](L& c, const bool& v) { c.isTrigger = v; }},
            XField<F, L, PhysicsMaterialRef>{
                "material", "material", &F::material, XPiece::AppendedAsset,
                [](const L& c) { return c.sharedMaterial; },
                [](L& c, const PhysicsMaterialRef& v) { c.sharedMaterial = v; }},
            XField<F, L, Vector3>{"center", "center", &F::center, XPiece::Value,
                                  [](const L& c) { return c.center; },
                                  [](L& c, const Vector3& v) { c.center = v; }},
            XField<F, L, Vector3>{"size", "size", &F::size, XPiece::Value,
                                  [](const L& c) { return c.size; },
                                  [](L& c, const Vector3& v) { c.size = v; }},
        };
    }

    std::string SerializedString() const;
    std::string SerializedString(XCryData& data) const;
    static XBoxCollider Deserialize(std::string_view serializedString);
    static XBoxCollider Deserialize(std::string_view serializedString, const XCryData& data);
    static std::string GetStr(std::string_view strs, int i);
};

// "mc": a mesh collider. Cooking options are written but never read back or applied.
struct XMeshCollider {
    static constexpr const char* kTag = "mc";
    using Live = MeshCollider;
    bool convex = false;
    bool isTrigger = false;
    int cookingOptions = 0;       // bit set of the mesh collider's cooking options
    PhysicsMaterialRef material;  // may be none (-1)
    MeshRef mesh;                 // may be none (-1)
    bool isEnabled = false;

    static constexpr auto Fields() {
        using F = XMeshCollider;
        using L = MeshCollider;
        return std::tuple{
            XField<F, L, bool>{"convex", "convex", &F::convex, XPiece::Value,
                               [](const L& c) { return c.convex; },
                               [](L& c, const bool& v) { c.convex = v; }},
            XField<F, L, bool>{"isTrigger", "isTrigger", &F::isTrigger, XPiece::Value,
                               [](const L& c) { return c.isTrigger; },
                               [](L& c, const bool& v) { c.isTrigger = v; }},
            XField<F, L, int>{"cookingOptions", "cookingOptions", &F::cookingOptions, XPiece::Value,
                              [](const L& c) { return c.cookingOptions; },
                              [](L& c, const int& v) { c.cookingOptions = v; }, kCaptured},
            XField<F, L, PhysicsMaterialRef>{
                "material", "material", &F::material, XPiece::AppendedAsset,
                [](const L& c) { return c.sharedMaterial; },
                [](L& c, const PhysicsMaterialRef& v) { c.sharedMaterial = v; }},
            XField<F, L, MeshRef>{"mesh", "mesh", &F::mesh, XPiece::OptionalShared,
                                  [](const L& c) { return c.sharedMesh; },
                                  [](L& c, const MeshRef& v) { c.sharedMesh = v; }},
            XField<F, L, bool>{"isEnabled", "isEnabled", &F::isEnabled, XPiece::Value,
                               [](const L& c) { return c.Enabled(); },
                               [](L& c, const bool& v) { c.SetEnabled(v); }, kDefault | kApplyLast},
        };
    }

    std::string SerializedString() const;
    std::string SerializedString(XCryData& data) const;
    static XMeshCollider Deserialize(std::string_view serializedString);
    static XMeshCollider Deserialize(std::string_view serializedString, const XCryData& data);
    static std::string GetStr(std::string_view strs, int i);
};

// "mf": a mesh filter; a filter without mesh still takes a table entry.
struct XMeshFilter {
    static constexpr const char* kTag = "mf";
    using Live = MeshFilter;
    MeshRef mesh;

    static constexpr auto Fields() {
        using F = XMeshFilter;
        using L = MeshFilter;
        return std::tuple{
            XField<F, L, MeshRef>{"mesh", "mesh", &F::mesh, XPiece::SharedAsset,
                                  [](const L& c) { return c.sharedMesh; },
                                  [](L& c, const MeshRef& v) { c.sharedMesh = v; }},
        };
    }

    std::string SerializedString() const;
    std::string SerializedString(XCryData& data) const;
    static XMeshFilter Deserialize(std::string_view serializedString);
    static XMeshFilter Deserialize(std::string_view serializedString, const XCryData& data);
    static std::string GetStr(std::string_view strs, int i);
};

// "mr": a mesh renderer with its material slots.
struct XMeshRenderer {
    static constexpr const char* kTag = "mr";
    using Live = MeshRenderer;
    std::vector<MaterialRef> materials;  // slot order; an empty slot takes a table entry too
    ShadowCastingMode castShadows = ShadowCastingMode::Off;
    bool ReceiveShadows = false;
    bool ContributeGlobalIllumination = false;  // never captured: always written "0"
    LightProbeUsage lightProbes = LightProbeUsage::Off;
    ReflectionProbeUsage reflectionProbes = ReflectionProbeUsage::Off;
    MotionVectorGenerationMode motionVectors = MotionVectorGenerationMode::Camera;
    bool dynamicOcclusion = false;
    bool isEnabled = false;

    static constexpr auto Fields() {
        using F = XMeshRenderer;
        using L = MeshRenderer;
        return std::tuple{
            XField<F, L, std::vector<MaterialRef>>{
                "materials", "materials", &F::materials, XPiece::SharedAsset,
                [](const L& c) { return c.sharedMaterials; },
                [](L& c, const std::vector<MaterialRef>& v) { c.sharedMaterials = v; }},
            XField<F, L, ShadowCastingMode>{
                "castShadows", "castShadows", &F::castShadows, XPiece::Value,
                [](const L& c) { return c.shadowCastingMode; },
                [](L& c, const ShadowCastingMode& v) { c.shadowCastingMode = v; }},
            XField<F, L, bool>{"ReceiveShadows", "ReceiveShadows", &F::ReceiveShadows,
                               XPiece::Value, [](const L& c) { return c.receiveShadows; },
                               [](L& c, const bool& v) { c.receiveShadows = v; }},
            XField<F, L, bool>{"ContributeGlobalIllumination", "ContributeGlobalIllumination",
                               &F::ContributeGlobalIllumination, XPiece::Value, nullptr, nullptr},
            XField<F, L, LightProbeUsage>{
                "lightProbes", "lightProbes", &F::lightProbes, XPiece::Value,
                [](const L& c) { return c.lightProbeUsage; },
                [](L& c, const LightProbeUsage& v) { c.lightProbeUsage = v; }, kCaptured | kRead},
            XField<F, L, ReflectionProbeUsage>{
                "reflectionProbes", "reflectionProbes", &F::reflectionProbes, XPiece::Value,
                [](const L& c) { return c.reflectionProbeUsage; },
                [](L& c, const ReflectionProbeUsage& v) { c.reflectionProbeUsage = v; }},
            XField<F, L, MotionVectorGenerationMode>{
                "motionVectors", "motionVectors", &F::motionVectors, XPiece::Value,
                [](const L& c) { return c.motionVectorGenerationMode; },
                [](L& c, const MotionVectorGenerationMode& v) {
                    c.motionVectorGenerationMode = v;
                }},
            XField<F, L, bool>{"dynamicOcclusion", "dynamicOcclusion", &F::dynamicOcclusion,
                               XPiece::Value,
                               [](const L& c) { return c.allowOcclusionWhenDynamic; },
                               [](L& c, const bool& v) { c.allowOcclusionWhenDynamic = v; }},
            XField<F, L, bool>{"isEnabled", "isEnabled", &F::isEnabled, XPiece::Value,
                               [](const L& c) { return c.Enabled(); },
                               [](L& c, const bool& v) { c.SetEnabled(v); }, kDefault | kApplyLast},
        };
    }

    std::string SerializedString() const;
    std::string SerializedString(XCryData& data) const;
    static XMeshRenderer Deserialize(std::string_view serializedString);
    static XMeshRenderer Deserialize(std::string_view serializedString, const XCryData& data);
    static std::string GetStr(std::string_view strs, int i);
};

// "bo": the settings of a breakable obstacle.
struct XBreakableObjects {
    static constexpr const char* kTag = "bo";
    using Live = BreakableObjects;
    float XMass = 0;              // kilograms
    float XForcePercentages = 0;  // percent
    bool XdisableCollider = false;

    static constexpr auto Fields() {
        using F = XBreakableObjects;
        using L = BreakableObjects;
        return std::tuple{
            XField<F, L, float>{"XMass", "Mass", &F::XMass, XPiece::Value,
                                [](const L& c) { return c.Mass; },
                                [](L& c, const float& v) { c.Mass = v; }},
            XField<F, L, float>{"XForcePercentages", "ForcePercentages", &F::XForcePercentages,
                                XPiece::Value, [](const L& c) { return c.ForcePercentages; },
                                [](L& c, const float& v) { c.ForcePercentages = v; }},
            XField<F, L, bool>{"XdisableCollider", "disableCollider", &F::XdisableCollider,
                               XPiece::Value, [](const L& c) { return c.disableCollider; },
                               [](L& c, const bool& v) { c.disableCollider = v; }},
        };
    }

    std::string SerializedString() const;
    static XBreakableObjects Deserialize(std::string_view serializedString);
    static std::string GetStr(std::string_view strs, int i);
};

// "mb": the settings of a blinking obstacle.
struct XMeshBlinker {
    static constexpr const char* kTag = "mb";
    using Live = MeshRendererBlinker;
    Color blinkColor{0, 0, 0, 0};
    float delay = 0;  // seconds per half blink
    int totalBlinks = 0;

    static constexpr auto Fields() {
        using F = XMeshBlinker;
        using L = MeshRendererBlinker;
        return std::tuple{
            XField<F, L, Color>{"blinkColor", "blinkColor", &F::blinkColor, XPiece::Value,
                                [](const L& c) { return c.blinkColor; },
                                [](L& c, const Color& v) { c.blinkColor = v; }},
            XField<F, L, float>{"delay", "delay", &F::delay, XPiece::Value,
                                [](const L& c) { return c.delay; },
                                [](L& c, const float& v) { c.delay = v; }},
            XField<F, L, int>{"totalBlinks", "totalBlinks", &F::totalBlinks, XPiece::Value,
                              [](const L& c) { return c.totalBlinks; },
                              [](L& c, const int& v) { c.totalBlinks = v; }},
        };
    }

    std::string SerializedString() const;
    static XMeshBlinker Deserialize(std::string_view serializedString);
    static std::string GetStr(std::string_view strs, int i);
};

// "lc" and "xc": marker blocks without content; they stand for the component alone.
template <class L>
struct XMarker {
    using Live = L;
    static constexpr auto Fields() { return std::tuple<>{}; }
};
struct XLevelCompleteMarker : XMarker<LevelComplete> {
    static constexpr const char* kTag = "lc";
};
struct XCombineMarker : XMarker<XCombine> {
    static constexpr const char* kTag = "xc";
};

// The component records in the order the builder adds their components to an entity.
using XComponentRecords =
    std::tuple<XBoxCollider, XMeshCollider, XMeshRenderer, XMeshFilter, XBreakableObjects,
               XMeshBlinker, XLevelCompleteMarker, XCombineMarker>;

template <class Records>
struct XOptionalRecords;
template <class... R>
struct XOptionalRecords<std::tuple<R...>> {
    using type = std::tuple<std::optional<R>...>;
};

// Calls fn(record type tag) for every component record kind, in that order.
template <class F>
constexpr void ForEachComponentRecord(F&& fn) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (fn(std::type_identity<std::tuple_element_t<I, XComponentRecords>>()), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<XComponentRecords>>());
}

}  // namespace sd

#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "xcry/XCryData.h"

namespace sd {

// The component records of a level line, one per block tag. Each writes its text from its
// fields (SerializedString, which appends to the shared asset tables by their index rules) and
// parses a text into a new record (Deserialize, which only reads the tables). The overloads
// without tables use the packaged data asset.

// "tr": the transform of an entity.
struct XTransform {
    static constexpr const char* kTag = "tr";
    std::string parentID = "-1";  // "-1" without parent, else the parent's entity identifier
    Vector3 position;             // world position, metres
    Vector3 euAngle;              // local rotation, Euler degrees
    Vector3 localScale;

    std::string SerializedString() const;
    static XTransform Deserialize(std::string_view serializedString);
    static std::string GetStr(std::string_view strs, int i);
};

// "bc": a box collider.
struct XBoxCollider {
    static constexpr const char* kTag = "bc";
    bool isEnabled = false;
    bool isTrigger = false;
    PhysicsMaterialRef material;  // may be none (-1)
    Vector3 center;
    Vector3 size;

    std::string SerializedString() const;
    std::string SerializedString(XCryData& data) const;
    static XBoxCollider Deserialize(std::string_view serializedString);
    static XBoxCollider Deserialize(std::string_view serializedString, const XCryData& data);
    static std::string GetStr(std::string_view strs, int i);
};

// "mc": a mesh collider. Cooking options are written but never read back.
struct XMeshCollider {
    static constexpr const char* kTag = "mc";
    bool convex = false;
    bool isTrigger = false;
    int cookingOptions = 0;       // bit set of the mesh collider's cooking options
    PhysicsMaterialRef material;  // may be none (-1)
    MeshRef mesh;                 // may be none (-1)
    bool isEnabled = false;

    std::string SerializedString() const;
    std::string SerializedString(XCryData& data) const;
    static XMeshCollider Deserialize(std::string_view serializedString);
    static XMeshCollider Deserialize(std::string_view serializedString, const XCryData& data);
    static std::string GetStr(std::string_view strs, int i);
};

// "mf": a mesh filter; a filter without mesh still takes a table entry.
struct XMeshFilter {
    static constexpr const char* kTag = "mf";
    MeshRef mesh;

    std::string SerializedString() const;
    std::string SerializedString(XCryData& data) const;
    static XMeshFilter Deserialize(std::string_view serializedString);
    static XMeshFilter Deserialize(std::string_view serializedString, const XCryData& data);
    static std::string GetStr(std::string_view strs, int i);
};

// "mr": a mesh renderer with its material slots.
struct XMeshRenderer {
    static constexpr const char* kTag = "mr";
    std::vector<MaterialRef> materials;  // slot order; an empty slot takes a table entry too
    ShadowCastingMode castShadows = ShadowCastingMode::Off;
    bool ReceiveShadows = false;
    bool ContributeGlobalIllumination = false;
    LightProbeUsage lightProbes = LightProbeUsage::Off;
    ReflectionProbeUsage reflectionProbes = ReflectionProbeUsage::Off;
    MotionVectorGenerationMode motionVectors = MotionVectorGenerationMode::Camera;
    bool dynamicOcclusion = false;
    bool isEnabled = false;

    std::string SerializedString() const;
    std::string SerializedString(XCryData& data) const;
    static XMeshRenderer Deserialize(std::string_view serializedString);
    static XMeshRenderer Deserialize(std::string_view serializedString, const XCryData& data);
    static std::string GetStr(std::string_view strs, int i);
};

// "bo": the settings of a breakable obstacle.
struct XBreakableObjects {
    static constexpr const char* kTag = "bo";
    float XMass = 0;              // kilograms
    float XForcePercentages = 0;  // percent
    bool XdisableCollider = false;

    std::string SerializedString() const;
    static XBreakableObjects Deserialize(std::string_view serializedString);
    static std::string GetStr(std::string_view strs, int i);
};

// "mb": the settings of a blinking obstacle.
struct XMeshBlinker {
    static constexpr const char* kTag = "mb";
    Color blinkColor{0, 0, 0, 0};
    float delay = 0;  // seconds per half blink
    int totalBlinks = 0;

    std::string SerializedString() const;
    static XMeshBlinker Deserialize(std::string_view serializedString);
    static std::string GetStr(std::string_view strs, int i);
};

}  // namespace sd

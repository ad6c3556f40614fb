#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/RunningList.h"

namespace sd {

class MeshFilter;

// Numbers as level records store them.
enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage { Off = 0, BlendProbes = 1, UseProxyVolume = 2, CustomProvided = 4 };
enum class ReflectionProbeUsage { Off = 0, BlendProbes = 1, BlendProbesAndSkybox = 2, Simple = 3 };
enum class MotionVectorGenerationMode { Camera = 0, Object = 1, ForceNoMotion = 2 };

// Draws the mesh of the entity's filter with one material per sub-mesh slot.
class MeshRenderer : public Component {
    SD_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    std::vector<MaterialRef> sharedMaterials;  // slot order; a slot may be empty
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    MotionVectorGenerationMode motionVectorGenerationMode = MotionVectorGenerationMode::Object;
    bool allowOcclusionWhenDynamic = true;

    // This renderer's own materials: on first access each shared slot is replaced by an
    // instance, so changing them leaves other renderers alone. Later calls return the same
    // instances; a slot given a new shared material later is instanced on the next call.
    const std::vector<MaterialRef>& Materials();
    // The first slot's material, instanced like Materials(); null without slots.
    MaterialRef GetMaterial();
    MaterialRef SharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    void SetSharedMaterial(MaterialRef m) { sharedMaterials = {std::move(m)}; }
    // Whether the slot holds an instance made by this renderer.
    bool OwnsMaterial(int slot) const;

    void OnEnable() override { listed_.Join(*this); }
    void OnDisable() override { listed_.Leave(); }

    // The entity's MeshFilter, as GetComponent finds it. The renderer asks for every renderer
    // each frame, so the answer is kept until the entity's components change.
    MeshFilter* Filter() const;

    // How long this renderer has stood still as the GL renderer last saw it: still ones cast
    // into the shadow map kept across frames. A copy starts afresh.
    struct ShadowMotion {
        uint64_t pose = 0;
        int stillFrames = 0;
        long seen = -1;  // the GL renderer's frame
    };
    mutable ShadowMotion shadowMotion;

private:
    mutable MeshFilter* filter_ = nullptr;
    mutable uint32_t filterVersion_ = 0;
    mutable bool filterKnown_ = false;
    std::vector<const Material*> instances_;  // made by this renderer, by slot
    RunningList<MeshRenderer>::Entry listed_;
};

}  // namespace sd

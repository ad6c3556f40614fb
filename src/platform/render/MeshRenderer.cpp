/*
 * Gives a renderer its own material instances on demand and remembers the entity's filter. An
 * instance replaces the shared reference in sharedMaterials, while instances_ notes its raw
 * pointer under the same slot; a slot counts as the renderer's own while the two match. The copy
 * constructor leaves instances_ out, so a copy owns nothing at first.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Entity.h"
#include "platform/render/MeshFilter.h"

namespace sd {

// A copy (a spawned template) makes its own instances on first access, as a new renderer does.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      sharedMaterials(other.sharedMaterials),
      shadowCastingMode(other.shadowCastingMode),
      receiveShadows(other.receiveShadows),
      lightProbeUsage(other.lightProbeUsage),
      reflectionProbeUsage(other.reflectionProbeUsage),
      motionVectorGenerationMode(other.motionVectorGenerationMode),
      allowOcclusionWhenDynamic(other.allowOcclusionWhenDynamic) {}

bool MeshRenderer::OwnsMaterial(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(sharedMaterials.size())) return false;
    // instances_ can be shorter than the slot list until Materials() runs, so the index below
    // needs its own check.
    if (slot >= static_cast<int>(instances_.size())) return false;
    return sharedMaterials[slot] && sharedMaterials[slot].get() == instances_[slot];
}

const std::vector<MaterialRef>& MeshRenderer::Materials() {
    instances_.resize(sharedMaterials.size(), nullptr);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        MaterialRef& slot = sharedMaterials[i];
        // Skipping a slot that already matches is what makes repeated calls return the same
        // instances.
        if (!slot || slot.get() == instances_[i]) continue;
        slot = slot->Instantiate();
        instances_[i] = slot.get();
    }
    return sharedMaterials;
}

MaterialRef MeshRenderer::GetMaterial() {
    const auto& mats = Materials();
    return mats.empty() ? nullptr : mats[0];
}

MeshFilter* MeshRenderer::Filter() const {
    const Entity& e = GetEntity();
    // The flag lets a null result be kept too, so an entity without a filter is not searched
    // again.
    if (!filterKnown_ || filterVersion_ != e.ComponentsVersion()) {
        filter_ = e.GetComponent<MeshFilter>();
        filterVersion_ = e.ComponentsVersion();
        filterKnown_ = true;
    }
    return filter_;
}

}  // namespace sd

/*
 * Finds presets by name in the fixed table and holds the chosen one in engine-local storage.
 */
#include "platform/render/QualityPresets.h"

#include "platform/core/EngineLocal.h"

namespace sd {
namespace {

struct QualitySlot {
    // Index 3 - 1 = 2, "high", is what a read before any set returns.
    QualityPreset preset = kQualityPresets[kQualityPresetCount - 1];
};

}  // namespace

std::optional<QualityPreset> FindQualityPreset(std::string_view name) {
    // The match is case-sensitive: "High" finds nothing.
    for (const QualityPreset& p : kQualityPresets)
        if (name == p.name) return p;
    return std::nullopt;
}

void SetRenderQuality(const QualityPreset& preset) { EngineLocal<QualitySlot>().preset = preset; }

QualityPreset RenderQuality() { return EngineLocal<QualitySlot>().preset; }

}  // namespace sd

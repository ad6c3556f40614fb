#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sd {

// How much of the picture a machine can afford: the size the 3D view is drawn at, the
// shadows, and how far one sees. The interface is always drawn at the window's full size.
struct QualityPreset {
    const char* name;    // "low", "medium", "high": stored and reported
    float renderScale;   // of the window's size the 3D view is drawn at, then scaled up
    int shadowMapSize;   // pixels a side; 0 turns shadows off
    float viewDistance;  // metres to where the fog is total; nothing is drawn beyond
};

// The presets from the cheapest to the richest; the renderer starts at the richest.
inline constexpr QualityPreset kQualityPresets[] = {
    {"low", 0.6f, 0, 300},
    {"medium", 0.8f, 1024, 420},
    {"high", 1.0f, 2048, 520},
};
inline constexpr int kQualityPresetCount = 3;

// The preset of this name, if there is one.
std::optional<QualityPreset> FindQualityPreset(std::string_view name);

// The preset the current engine's renderer draws with from its next frame (the game sets
// it; the renderer reads it, so game code needs no GL). "high" until set.
void SetRenderQuality(const QualityPreset& preset);
QualityPreset RenderQuality();

}  // namespace sd

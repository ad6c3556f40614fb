#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Texture.h"

#include "tracks/PixelLevelPresets.h"

namespace sd {

// Builds a level from a level map when it starts: every coded pixel becomes a piece at
// (x, 0, y), its colour saying which and its alpha the yaw; then tells where the player's
// car goes (the start pixel).
class LevelGrid : public Component, public DebugDrawer {
    SD_COMPONENT(LevelGrid)
public:
    // Callbacks take the pose for the player's car: world position and rotation.
    using OnPixleTrackGenerated = StaticEvent<Vector3, Quaternion>;

    static constexpr float kRowInterval = 0.001f;  // seconds of game time after each map row

    // What a pixel asks for; one pixel can match several codes when colours coincide.
    enum PixelCode : uint32_t {
        kTile = 1,
        kTurn = 2,
        kStart = 4,
        kEnd = 8,
        kHurdle = 16,
        kEnvironment = 32,
    };

    // Settings. Colours hold r, g, b on the 0-255 scale; their alpha takes no part in matching.
    bool testMode = false;              // build from levelMap instead of the stored level
    std::shared_ptr<Texture> levelMap;  // the map used in test mode
    std::vector<std::shared_ptr<Texture>> Levels;  // level maps by level number
    std::vector<PixelLevelPresetsRef> Presets;
    std::vector<int> PresetsLevels;       // ascending level bounds that select a preset
    std::vector<Ref<Entity>> LevelTiles;  // every spawned piece, in spawn order
    std::vector<Ref<Entity>> Grids;       // drawn by the editor drawing only
    Color LevelColor{255, 255, 0, 1};     // road tile
    Color LevelTurnColor{0, 0, 255, 1};   // turn tile
    Color LevelStartColor{0, 255, 0, 1};  // start point: no piece, sets the player pose
    Color LevelEndColor{0, 255, 255, 1};  // end point
    Color Hurdle1x1{255, 0, 255, 1};
    Color Hurdle5x3{255, 127, 0, 1};
    Color Hurdle5x11{255, 0, 0, 1};
    Color Env1x1{0, 140, 0, 1};
    Color Env3x3{140, 0, 0, 1};
    Color Env5x5{0, 140, 140, 1};
    Color Env5x8{140, 0, 140, 1};
    Color Env8x8{255, 0, 127, 1};
    int currentLevel = 0;     // index into Levels for this build
    int currentPreset = 0;    // index into Presets for this build
    Vector3 PlayerPosition;   // of the last start pixel found
    Vector3 PlayerDirection;  // Euler angles in degrees of that pixel
    Ref<Entity> parent;       // every spawned piece goes under its transform
    Event<> onTrackGenerated;

    // One per program, shared by every level grid.
    static inline OnPixleTrackGenerated TrackGenerated;

    void OnStart() override;
    void OnDrawDebug() override;

    static bool CompareRGB(Color color1, Color color2);
    static bool CompareALPHA(Color color1, Color color2);
    // requiredAlpha <= alpha x 100.
    static bool CompareALPHA(Color color, float requiredAlpha);
    // Yaw in degrees from the 8-bit alpha: 201-300 -> 0, 160-200 -> 180, 120-150 -> 90,
    // 60-80 -> -90, any other value itself.
    static float GetAngle(Color color);

    // A random template of the first matching colour with a non-empty list; null otherwise.
    TemplateRef GetHurdle(Color color) const;
    TemplateRef GetEnvironment(Color color) const;

    // Reads the map row by row, spawning the pieces, then raises the pose events.
    Routine ReadPixels();

    // The codes of a pixel as read from the map (channels 0..1); none for alpha 0.
    uint32_t ClassifyPixel(Color pixel) const;
    // Classifies one pixel and spawns what it asks for.
    void ProcessPixel(int x, int z, Color pixel);
    // The preset index for a level: i + 1 for the last range PresetsLevels[i] < level <=
    // PresetsLevels[i + 1] that holds, else `fallback`.
    int ChoosePreset(int level, int fallback) const;

    void GenerateLevelTile(int x, int z);
    void GenerateLevelTurn(int x, int z, float angle);
    void GenerateLevelHurdle(int x, int z, Color color);
    void GenerateLevelEnvironment(int x, int z, Color color);
    void GenerateEndoint(int x, int z, Color color);

private:
    static Color Scaled(Color pixel);
    const PixelLevelPresets& CurrentPreset() const;
    // Throws std::runtime_error naming the preset field when the template is unset.
    void SpawnPiece(const TemplateRef& piece, const char* field, int x, int z, float yaw,
                    const char* prefix);
};

}  // namespace sd

/*
 * Builds a level from a picture. OnStart settles the level and preset, then starts ReadPixels,
 * which scans the level's map row by row and hands each pixel to ProcessPixel. The pixel's RGB
 * decides which pieces of the current preset are spawned at (x, 0, z), and its alpha usually
 * carries their yaw. A start pixel spawns nothing but sets the player's position and direction,
 * which listeners receive once the whole map is read.
 */
#include "tracks/LevelGrid.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/Random.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {
constexpr float kRoadTileAlpha = 60;  // alpha x 100 at or above which a road pixel counts
}  // namespace

void LevelGrid::OnStart() {
    Entity* named = Engine::Current().FindEntity("Parent");
    // Pieces go under the entity named "Parent", or under this one when none is found.
    parent = named ? named : &GetEntity();

    if (testMode) {
        if (!levelMap) {
            Log::Error("Please assign Level Map before testing the level");
            return;
        }
        currentLevel = 0;
        currentPreset = 0;
        if (Levels.empty())
            throw std::out_of_range("LevelGrid: test mode needs an entry in Levels");
        // The test map replaces the first entry, so ReadPixels finds it by index like any other
        // level.
        Levels[0] = levelMap;
        StartRoutine(ReadPixels());
        return;
    }
    currentLevel = PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
    currentPreset = ChoosePreset(currentLevel, currentPreset);
    StartRoutine(ReadPixels());
}

void LevelGrid::OnDrawDebug() {
    for (const Ref<Entity>& g : Grids)
        if (g) DebugDraw::Sphere(g->GetTransform().Position(), 0.25f, Color::Red());
}

// Each neighbouring pair in PresetsLevels is a range, open below and closed above, and pair i
// chooses preset i + 1. With {0, 10, 20}, level 10 gives 1 and level 11 gives 2, while 0 and 21
// keep the fallback. If ranges overlap, the last match wins.
int LevelGrid::ChoosePreset(int level, int fallback) const {
    int chosen = fallback;
    for (std::size_t i = 0; i + 1 < PresetsLevels.size(); ++i) {
        if (PresetsLevels[i] < level && level <= PresetsLevels[i + 1])
            chosen = static_cast<int>(i) + 1;
    }
    return chosen;
}

// Exact, without tolerance; alpha is left out because it carries the angle.
bool LevelGrid::CompareRGB(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

bool LevelGrid::CompareALPHA(Color a, Color b) { return a.a == b.a; }

// requiredAlpha is in hundredths: against 60, an alpha of 0.75 passes as 75 and 0.5 fails as 50.
bool LevelGrid::CompareALPHA(Color color, float requiredAlpha) {
    return requiredAlpha <= color.a * 100;
}

float LevelGrid::GetAngle(Color color) {
    const float a = color.a * 255;
    if (a >= 201 && a <= 300) return 0;
    if (a >= 160 && a <= 200) return 180;
    if (a >= 120 && a <= 150) return 90;
    if (a >= 60 && a <= 80) return -90;
    return a;
}

namespace {
// Picks at random from the first list whose colour matches and that has entries; an empty list
// lets the search go on. Null means there is nothing to spawn.
TemplateRef PickFirstMatch(
    Color color, std::initializer_list<std::pair<Color, const std::vector<TemplateRef>*>> table) {
    for (const auto& [code, list] : table) {
        if (LevelGrid::CompareRGB(color, code) && !list->empty()) {
            return (
                *list)[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list->size())))];
        }
    }
    return nullptr;
}
}  // namespace

TemplateRef LevelGrid::GetHurdle(Color color) const {
    const PixelLevelPresets& p = CurrentPreset();
    return PickFirstMatch(color, {{Hurdle1x1, &p.HurdlesSmall},
                                  {Hurdle5x3, &p.HurdlesMedium},
                                  {Hurdle5x11, &p.HurdlesLarge}});
}

TemplateRef LevelGrid::GetEnvironment(Color color) const {
    const PixelLevelPresets& p = CurrentPreset();
    return PickFirstMatch(color, {{Env1x1, &p.EnvMini},
                                  {Env3x3, &p.EnvSmall},
                                  {Env5x5, &p.EnvMedium},
                                  {Env5x8, &p.EnvLarge},
                                  {Env8x8, &p.EnvExtraLarge}});
}

// Brings RGB to the 0-255 scale of the colour settings. A channel of 0.2 becomes 51, while 200
// would become 51000 and so shows that the pixel is scaled already. Alpha stays as it is, because
// GetAngle and CompareALPHA scale it themselves.
Color LevelGrid::Scaled(Color pixel) {
    Color c{pixel.r * 255, pixel.g * 255, pixel.b * 255, pixel.a};
    // Channels already on the 0-255 scale stay as they are.
    if (c.r > 255 || c.g > 255 || c.b > 255) c = pixel;
    return c;
}

// Returns a set of bits, not one code: if two settings share a colour, the pixel gets both pieces.
// Zero alpha means an empty cell whatever its RGB, and only road tiles also require a minimum
// alpha.
uint32_t LevelGrid::ClassifyPixel(Color pixel) const {
    if (pixel.a == 0) return 0;
    const Color c = Scaled(pixel);
    uint32_t codes = 0;
    if (CompareRGB(c, LevelColor) && CompareALPHA(c, kRoadTileAlpha)) codes |= kTile;
    if (CompareRGB(c, LevelTurnColor)) codes |= kTurn;
    if (CompareRGB(c, LevelStartColor)) codes |= kStart;
    if (CompareRGB(c, LevelEndColor)) codes |= kEnd;
    if (CompareRGB(c, Hurdle1x1) || CompareRGB(c, Hurdle5x3) || CompareRGB(c, Hurdle5x11))
        codes |= kHurdle;
    if (CompareRGB(c, Env1x1) || CompareRGB(c, Env3x3) || CompareRGB(c, Env5x5) ||
        CompareRGB(c, Env5x8) || CompareRGB(c, Env8x8)) {
        codes |= kEnvironment;
    }
    return codes;
}

void LevelGrid::ProcessPixel(int x, int z, Color pixel) {
    const uint32_t codes = ClassifyPixel(pixel);
    if (codes == 0) return;
    const Color c = Scaled(pixel);
    if (codes & kTile) GenerateLevelTile(x, z);
    if (codes & kTurn) GenerateLevelTurn(x, z, GetAngle(c));
    if (codes & kStart) {
        // A later start pixel in scan order wins.
        PlayerPosition = {static_cast<float>(x), 0, static_cast<float>(z)};
        PlayerDirection = {0, GetAngle(c), 0};
    }
    if (codes & kEnd) GenerateEndoint(x, z, c);
    if (codes & kHurdle) GenerateLevelHurdle(x, z, c);
    if (codes & kEnvironment) GenerateLevelEnvironment(x, z, c);
}

Routine LevelGrid::ReadPixels() {
    if (currentLevel < 0 || static_cast<std::size_t>(currentLevel) >= Levels.size()) {
        throw std::out_of_range("LevelGrid: no level map for level " +
                                std::to_string(currentLevel) + " (Levels holds " +
                                std::to_string(Levels.size()) + ")");
    }
    // Held for the whole build, even if the settings change meanwhile.
    const std::shared_ptr<Texture> map = Levels[static_cast<std::size_t>(currentLevel)];
    if (!map)
        throw std::runtime_error("LevelGrid: level map " + std::to_string(currentLevel) +
                                 " is not set");
    // Image rows run along z. The wait after each row spreads the spawning over time.
    for (int z = 0; z < map->Height(); ++z) {
        for (int x = 0; x < map->Width(); ++x) ProcessPixel(x, z, map->GetPixel(x, z));
        co_await Wait(kRowInterval);
    }
    // Both notifications come after the last row, since a start pixel may lie anywhere. Without
    // one, the player position and direction keep the values they had before the scan.
    onTrackGenerated.Invoke();
    if (TrackGenerated.SubscriberCount() > 0) {
        TrackGenerated.Raise(PlayerPosition, Quaternion::Euler(PlayerDirection));
    }
}

// Checked at each use, so a bad preset index surfaces only at the first pixel that needs a piece.
const PixelLevelPresets& LevelGrid::CurrentPreset() const {
    if (currentPreset < 0 || static_cast<std::size_t>(currentPreset) >= Presets.size()) {
        throw std::out_of_range("LevelGrid: no preset " + std::to_string(currentPreset) +
                                " (Presets holds " + std::to_string(Presets.size()) + ")");
    }
    const PixelLevelPresetsRef& p = Presets[static_cast<std::size_t>(currentPreset)];
    if (!p)
        throw std::runtime_error("LevelGrid: preset " + std::to_string(currentPreset) +
                                 " is not set");
    return *p;
}

// field only names the preset's slot in the error; prefix starts the entity's name, as in
// "Tile_x3_z7".
void LevelGrid::SpawnPiece(const TemplateRef& piece, const char* field, int x, int z, float yaw,
                           const char* prefix) {
    if (!piece) {
        throw std::runtime_error(std::string("LevelGrid: ") + field + " of preset '" +
                                 CurrentPreset().name + "' is not set (pixel " + std::to_string(x) +
                                 ", " + std::to_string(z) + ")");
    }
    Transform* under = parent ? &parent->GetTransform() : nullptr;
    const Vector3 position{static_cast<float>(x), 0, static_cast<float>(z)};
    Entity& e = Engine::Current().Spawn(*piece, position, Quaternion::Euler(0, yaw, 0), under);
    e.name = std::string(prefix) + "_x" + std::to_string(x) + "_z" + std::to_string(z);
    // Every spawned piece is recorded here, hurdles and scenery included, not just road tiles.
    LevelTiles.emplace_back(e);
}

void LevelGrid::GenerateLevelTile(int x, int z) {
    // Road tiles keep the identity rotation whatever their alpha.
    SpawnPiece(CurrentPreset().TrackSideObject, "TrackSideObject", x, z, 0, "Tile");
}

void LevelGrid::GenerateLevelTurn(int x, int z, float angle) {
    SpawnPiece(CurrentPreset().TrackCorner, "TrackCorner", x, z, angle, "LevelTurn");
}

void LevelGrid::GenerateLevelHurdle(int x, int z, Color color) {
    // A preset without a fitting hurdle skips the pixel quietly; tiles, corners and the finish
    // throw in SpawnPiece instead.
    if (TemplateRef t = GetHurdle(color)) SpawnPiece(t, "Hurdles", x, z, GetAngle(color), "Hurdle");
}

void LevelGrid::GenerateLevelEnvironment(int x, int z, Color color) {
    if (TemplateRef t = GetEnvironment(color))
        SpawnPiece(t, "Env", x, z, GetAngle(color), "Environment");
}

void LevelGrid::GenerateEndoint(int x, int z, Color color) {
    SpawnPiece(CurrentPreset().TrackFinishPoint, "TrackFinishPoint", x, z, GetAngle(color),
               "EndPoint");
}

}  // namespace sd

/*
 * Checks how LevelGrid turns the pixels of a map into spawned pieces and a start pose: colour
 * picks the kind of piece, alpha its yaw, and the pixel's column and row its x and z. Tests paint
 * an 8 x 8 map, optionally set a configure hook, then call Build, which runs the grid and records
 * its events in the fixture. Pieces flattens the spawned entities into plain values that can be
 * compared with an expected list. The first tests need no scene and call the grid's helper
 * functions directly.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TracksFixture.h"
#include "tracks/LevelGrid.h"

namespace sd::testing {
namespace {

// The colour settings hold r, g and b as 0 to 255, so they are cast without scaling. The setting's
// own alpha is dropped in favour of the argument, because alpha carries the angle.
Rgba8 Px(Color c, uint8_t alpha = 255) {
    return {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), alpha};
}

// A built piece as the tests compare it.
struct Piece {
    std::string name;
    std::string templateName;
    Vector3 position;
    float yaw;  // degrees in (-180, 180]
    // Exact float comparison works here because positions are whole pixel coordinates and Pieces
    // rounds the yaw.
    bool operator==(const Piece&) const = default;
};

// Lets gtest print readable pieces when two lists differ.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << p.name << " " << p.templateName << " (" << p.position.x << ", " << p.position.y
              << ", " << p.position.z << ") " << p.yaw;
}

class LevelGridTest : public TracksTest {
protected:
    LevelGridTest() { map = std::make_shared<Texture>(8, 8); }

    // Builds `map` in test mode, or level `level` of the stored progress when `test` is false.
    LevelGrid& Build(bool test = true, int frames = 30) {
        Scene& scene = MakeScene();
        // The grid is added inactive so that its maps, presets and listeners are all in place
        // before Activate lets it start.
        LevelGrid& g = AddInactive<LevelGrid>(scene, "Grid");
        g.testMode = test;
        g.levelMap = map;
        g.Levels = {map};
        g.Presets = {MakePixelPreset()};
        g.onTrackGenerated.AddSceneListener([this] { ++sceneEvents; });
        const ListenerId id = LevelGrid::TrackGenerated.Subscribe([this](Vector3 p, Quaternion r) {
            ++staticEvents;
            posePosition = p;
            poseRotation = r;
        });
        // Runs after the defaults above, so a test can replace or clear any of them, and before
        // the grid starts.
        if (configure) configure(g);
        Activate();
        // The grid reads one row a frame, so the default 30 frames leave ample room for the 8 rows
        // of the map.
        engine.StepFrames(frames);
        // TrackGenerated is static and outlives the fixture, while the listener captures `this`.
        // Events raised after Build returns are therefore not counted in staticEvents.
        LevelGrid::TrackGenerated.Unsubscribe(id);
        return g;
    }

    static std::vector<Piece> Pieces(const LevelGrid& g) {
        std::vector<Piece> out;
        for (const Ref<Entity>& e : g.LevelTiles) {
            float yaw = e->GetTransform().EulerAngles().y;
            // Brings 270 to -90. The small margin keeps a half turn that comes back as 180.0001 at
            // 180 instead of flipping it to -180.
            if (yaw > 180.001f) yaw -= 360;
            out.push_back(
                {e->name, TemplateNameOf(*e), e->GetTransform().Position(), std::round(yaw)});
        }
        return out;
    }

    std::shared_ptr<Texture> map;
    std::function<void(LevelGrid&)> configure;
    int sceneEvents = 0;
    int staticEvents = 0;
    // Lies outside the 8 x 8 map, so a pose that was never delivered can't pass for the origin or
    // a start pixel.
    Vector3 posePosition{9, 9, 9};
    Quaternion poseRotation{1, 0, 0, 0};
};

TEST(LevelGridAngleTest, AlphaBandsGiveTheYaw) {
    struct Case {
        int alpha;
        float yaw;
    };
    // The bands checked are 60 to 80 for -90, 120 to 150 for 90, 160 to 200 for 180, and 201
    // upwards for 0. Values next to a band, such as 59 and 159, pin its edges.
    const Case cases[] =
        {
            {255, 0},   {201, 0},  // 201 to 300
            {200, 180}, {180, 180}, {160, 180}, {150, 90}, {135, 90},
            {120, 90},  {80, -90},  {70, -90},  {60, -90}, {100, 100},
            {59, 59},   {119, 119}, {159, 159}, {1, 1},  // outside every band: the value itself
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        Texture t(1, 1);
        t.SetRgba8(0, 0, {0, 0, 255, static_cast<uint8_t>(c.alpha)});
        EXPECT_FLOAT_EQ(LevelGrid::GetAngle(t.GetPixel(0, 0)), c.yaw);
    }
}

TEST(LevelGridCompareTest, ColourMatchingNeverLooksAtAlpha) {
    EXPECT_TRUE(LevelGrid::CompareRGB({255, 255, 0, 1}, {255, 255, 0, 0.2f}));
    EXPECT_FALSE(LevelGrid::CompareRGB({255, 255, 0, 1}, {255, 254, 0, 1}));
    EXPECT_TRUE(LevelGrid::CompareALPHA(Color{0, 0, 0, 0.5f}, Color{1, 1, 1, 0.5f}));
    // The float overload takes a percentage as a minimum: 0.6 reaches 60, 0.59 does not.
    EXPECT_TRUE(LevelGrid::CompareALPHA(Color{0, 0, 0, 0.6f}, 60.0f));
    EXPECT_FALSE(LevelGrid::CompareALPHA(Color{0, 0, 0, 0.59f}, 60.0f));
}

TEST_F(LevelGridTest, PresetChoiceByLevelRanges) {
    LevelGrid g;
    // Entry i is the upper bound of preset i's range and the entry before it is the excluded lower
    // bound: 1 to 10 gives preset 1, 11 to 20 gives preset 2. Level 0 lies above no lower bound
    // and 25 exceeds the last entry, so both keep the 7 passed in.
    g.PresetsLevels = {0, 10, 20};
    struct Case {
        int level;
        int preset;
    };
    const Case cases[] = {
        {10, 1},                           // upper bound included
        {11, 2}, {20, 2}, {1, 1}, {0, 7},  // no range: the previous value stays
        {25, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(g.ChoosePreset(c.level, 7), c.preset);
    }
}

TEST_F(LevelGridTest, EveryPixelKindSpawnsItsPieceNamedByPosition) {
    LevelGrid defaults;
    // The road threshold is 60 percent of full alpha: 153 / 255 is exactly 0.6, while 152 / 255 is
    // about 0.596.
    map->SetRgba8(0, 0, Px(defaults.LevelColor, 152));    // road below the alpha threshold: nothing
    map->SetRgba8(1, 0, Px(defaults.LevelColor, 153));    // road at the threshold
    map->SetRgba8(2, 0, Px(defaults.LevelTurnColor, 0));  // alpha 0: never anything
    map->SetRgba8(3, 7, Px(defaults.LevelColor, 180));    // road tiles keep the identity rotation
    map->SetRgba8(4, 1, Px(defaults.LevelTurnColor, 135));
    map->SetRgba8(5, 1, Px(defaults.LevelEndColor, 180));
    map->SetRgba8(6, 1, Px(defaults.Hurdle5x3, 70));
    map->SetRgba8(7, 1, Px(defaults.Hurdle5x11, 255));
    map->SetRgba8(0, 2, Px(defaults.Hurdle1x1, 100));
    map->SetRgba8(1, 2, Px(defaults.Env1x1));
    map->SetRgba8(2, 2, Px(defaults.Env3x3));
    map->SetRgba8(3, 2, Px(defaults.Env5x5));
    map->SetRgba8(4, 2, Px(defaults.Env5x8));
    map->SetRgba8(5, 2, Px(defaults.Env8x8, 135));
    map->SetRgba8(6, 2, {10, 20, 30, 255});  // no code: nothing
    // A start pixel spawns no piece. It only sets the pose, so it is missing from the expected
    // list and shows up in posePosition and poseRotation.
    map->SetRgba8(2, 5, Px(defaults.LevelStartColor, 70));

    LevelGrid& g = Build();
    // The order matters: rows go from z = 0 upwards and each row from x = 0. Hurdle_x0_z2 has yaw
    // 100 because alpha 100 is outside every band and is used as it is.
    const std::vector<Piece> expected = {
        {"Tile_x1_z0", "Tile", {1, 0, 0}, 0},          {"LevelTurn_x4_z1", "Turn", {4, 0, 1}, 90},
        {"EndPoint_x5_z1", "Finish", {5, 0, 1}, 180},  {"Hurdle_x6_z1", "HurdleM", {6, 0, 1}, -90},
        {"Hurdle_x7_z1", "HurdleL", {7, 0, 1}, 0},     {"Hurdle_x0_z2", "HurdleS", {0, 0, 2}, 100},
        {"Environment_x1_z2", "EnvXS", {1, 0, 2}, 0},  {"Environment_x2_z2", "EnvS", {2, 0, 2}, 0},
        {"Environment_x3_z2", "EnvM", {3, 0, 2}, 0},   {"Environment_x4_z2", "EnvL", {4, 0, 2}, 0},
        {"Environment_x5_z2", "EnvXL", {5, 0, 2}, 90}, {"Tile_x3_z7", "Tile", {3, 0, 7}, 0},
    };
    EXPECT_EQ(Pieces(g), expected);
    EXPECT_EQ(sceneEvents, 1);
    EXPECT_EQ(staticEvents, 1);
    EXPECT_EQ(posePosition, (Vector3{2, 0, 5}));
    const Vector3 heading = poseRotation * Vector3::Forward();  // yaw -90 faces left
    EXPECT_NEAR(Vector3::Distance(heading, Vector3::Left()), 0, 1e-5);
    // With no entity named Parent in the engine, pieces hang under the grid's own entity.
    EXPECT_EQ(g.LevelTiles.front()->GetTransform().Parent(), &g.GetEntity().GetTransform());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(LevelGridTest, ChangedColourSettingsMatchWhateverTheirAlpha) {
    map->SetRgba8(0, 0, {10, 20, 30, 200});
    // The setting's alpha of 0.25 differs from the pixel's 200 and must not prevent the match. The
    // pixel's alpha still gives the yaw, here 180.
    configure = [](LevelGrid& g) { g.LevelTurnColor = {10, 20, 30, 0.25f}; };
    EXPECT_EQ(Pieces(Build()), (std::vector<Piece>{{"LevelTurn_x0_z0", "Turn", {0, 0, 0}, 180}}));
}

// The event is raised even when the map has no start pixel, so listeners can rely on getting a
// pose.
TEST_F(LevelGridTest, WithoutAStartPixelThePoseIsTheOriginAndIdentity) {
    map->SetRgba8(1, 1, Px(LevelGrid().LevelColor));
    Build();
    EXPECT_EQ(staticEvents, 1);
    EXPECT_EQ(posePosition, Vector3::Zero());
    EXPECT_EQ(poseRotation, Quaternion::Identity());
}

TEST_F(LevelGridTest, LaterStartPixelWinsAndPiecesGoUnderTheEntityNamedParent) {
    const Color start = LevelGrid().LevelStartColor;
    map->SetRgba8(6, 0, Px(start, 135));
    // Row 4 is read after row 0, so this pixel replaces the pose from (6, 0). Its alpha of 255
    // means yaw 0, where the earlier pixel would have given 90.
    map->SetRgba8(1, 4, Px(start, 255));
    map->SetRgba8(0, 0, Px(LevelGrid().LevelColor));
    // Created before Build so that it exists by the time the grid starts.
    Entity& parent = engine.CreateEntity("Parent");
    LevelGrid& g = Build();
    EXPECT_EQ(posePosition, (Vector3{1, 0, 4}));
    EXPECT_EQ(g.PlayerDirection, (Vector3{0, 0, 0}));
    ASSERT_EQ(g.LevelTiles.size(), 1u);
    EXPECT_EQ(g.LevelTiles[0]->GetTransform().Parent(), &parent.GetTransform());
}

TEST_F(LevelGridTest, EmptyTemplateListSpawnsNothing) {
    map->SetRgba8(0, 0, Px(LevelGrid().Hurdle1x1));
    map->SetRgba8(1, 0, Px(LevelGrid().Env5x5));
    configure = [](LevelGrid& g) {
        // HurdlesSmall serves Hurdle1x1 pixels and EnvMedium serves Env5x5 pixels, so both painted
        // pixels find an empty list. That is skipped quietly, without an error in the log.
        g.Presets[0]->HurdlesSmall.clear();
        g.Presets[0]->EnvMedium.clear();
    };
    EXPECT_TRUE(Build().LevelTiles.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(LevelGridTest, RowsAreSpreadOverFrames) {
    for (int z = 0; z < 8; ++z) map->SetRgba8(0, z, Px(LevelGrid().LevelColor));
    LevelGrid& g = Build(true, 1);  // the start frame reads row 0, then waits
    EXPECT_EQ(g.LevelTiles.size(), 1u);
    EXPECT_EQ(staticEvents, 0);
    // One row a frame: after 1 + 3 frames, rows 0 to 3 have given one tile each.
    engine.StepFrames(3);
    EXPECT_EQ(g.LevelTiles.size(), 4u);
}

TEST_F(LevelGridTest, StoredLevelPicksTheMapAndThePreset) {
    auto other = std::make_shared<Texture>(2, 2);
    other->SetRgba8(1, 1, Px(LevelGrid().LevelColor));
    auto second = MakePixelPreset();
    // Road pixels spawn TrackSideObject, so a different template here reveals which preset was
    // used. The piece's name still begins with Tile.
    second->TrackSideObject = T("EnvXL");
    SetLevel(1);
    configure = [&](LevelGrid& g) {
        g.Levels = {map, other};
        g.Presets.push_back(second);
        // Level 1 falls in the range above 0 and up to 5, which is preset 1. The level is also a
        // zero-based index into Levels and picks `other`.
        g.PresetsLevels = {0, 5};
    };
    LevelGrid& g = Build(false);
    EXPECT_EQ(g.currentLevel, 1);
    EXPECT_EQ(g.currentPreset, 1);
    EXPECT_EQ(Pieces(g), (std::vector<Piece>{{"Tile_x1_z1", "EnvXL", {1, 0, 1}, 0}}));
}

TEST_F(LevelGridTest, TestModeWithoutAMapSaysSoAndBuildsNothing) {
    // Build assigns the map first, and this hook then takes it away before the grid starts.
    configure = [](LevelGrid& g) { g.levelMap = nullptr; };
    LevelGrid& g = Build();
    EXPECT_TRUE(log.Contains("Please assign Level Map before testing the level", LogLevel::Error));
    EXPECT_TRUE(g.LevelTiles.empty());
    EXPECT_EQ(staticEvents + sceneEvents, 0);
}

TEST_F(LevelGridTest, StoredLevelWithoutAMapIsAnError) {
    // Build supplies a single map, at index 0, so level 3 has none.
    SetLevel(3);
    LevelGrid& g = Build(false);
    EXPECT_TRUE(log.Contains("no level map for level 3", LogLevel::Error));
    EXPECT_TRUE(g.LevelTiles.empty());
}

TEST_F(LevelGridTest, DebugDrawingMarksTheGrids) {
    Scene& scene = MakeScene();
    auto& g = scene.CreateEntity("Grid").AddComponent<LevelGrid>();
    g.Grids = {&scene.CreateEntity("A"), &scene.CreateEntity("B")};
    g.Grids[1]->GetTransform().SetPosition({3, 0, 4});
    // No frames are stepped: collecting the debug drawing alone yields one request per entry of
    // Grids, in list order.
    DebugDraw::Collect(engine);
    ASSERT_EQ(DebugDraw::Requests().size(), 2u);
    EXPECT_EQ(DebugDraw::Requests()[1].from, (Vector3{3, 0, 4}));
    EXPECT_EQ(DebugDraw::Requests()[1].radius, 0.25f);
    EXPECT_EQ(DebugDraw::Requests()[1].color, Color::Red());
}

}  // namespace
}  // namespace sd::testing

// Pixel-map reading (classification alone against the whole build with spawning) and
// path-segment layout arithmetic.
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Texture.h"

#include "tracks/LevelGrid.h"
#include "tracks/PathManager.h"
#include "tracks/TemplateLibrary.h"

namespace sd {
namespace {

// Times three things apart: classifying the pixels of a synthetic map, running a whole LevelGrid
// over the same map in a live engine, and laying out path segments with no engine at all. The two
// map benchmarks share QuarterCodedMap and count all 512 * 512 = 262,144 pixels as items, so their
// rates compare directly.
constexpr int kMapSide = 512;  // pixels

// A 512 x 512 map with every fourth pixel coded, cycling through the piece kinds.
std::shared_ptr<Texture> QuarterCodedMap() {
    const LevelGrid colours;
    const Color codes[] = {colours.LevelColor, colours.LevelTurnColor, colours.Hurdle5x3,
                           colours.Env3x3,     colours.LevelEndColor,  colours.Env8x8,
                           colours.Hurdle1x1,  colours.LevelColor};
    auto map = std::make_shared<Texture>(kMapSide, kMapSide);
    int n = 0;
    for (int z = 0; z < kMapSide; ++z) {
        for (int x = 0; x < kMapSide; ++x) {
            // Row 0 codes x = 0, 4, 8 and row 1 codes x = 3, 7, 11, so the coded pixels run in
            // diagonals, 128 to a row and 65,536 in all.
            if ((x + z) % 4 != 0) continue;
            const Color c = codes[n++ % 8];
            // n has already been advanced here, so alpha starts at 136 and stays within 135 to
            // 254.
            map->SetRgba8(x, z, {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(135 + n % 120)});
        }
    }
    // (3 + 3) % 4 is 2, so this pixel lies between the coded ones and replaces none of them.
    map->SetRgba8(3, 3, {0, 255, 0, 255});
    return map;
}

// Each list holds a single template, so the choice of a variant cannot change what is spawned.
PixelLevelPresetsRef OneOfEach(TemplateLibrary& library) {
    auto p = std::make_shared<PixelLevelPresets>();
    auto t = [&](const char* name) { return library.AddPlaceholder(name); };
    p->TrackSideObject = t("Tile");
    p->TrackCorner = t("Turn");
    p->TrackFinishPoint = t("Finish");
    p->HurdlesSmall = {t("HS")};
    p->HurdlesMedium = {t("HM")};
    p->HurdlesLarge = {t("HL")};
    p->EnvMini = {t("E1")};
    p->EnvSmall = {t("E3")};
    p->EnvMedium = {t("E5")};
    p->EnvLarge = {t("E58")};
    p->EnvExtraLarge = {t("E8")};
    return p;
}

// Reading and classifying every pixel, nothing spawned.
void BM_ReadPixelsClassification(benchmark::State& state) {
    const auto map = QuarterCodedMap();
    const LevelGrid grid;
    for (auto _ : state) {
        uint32_t coded = 0;
        for (int z = 0; z < map->Height(); ++z)
            for (int x = 0; x < map->Width(); ++x)
                coded += grid.ClassifyPixel(map->GetPixel(x, z)) != 0;
        // Keeps the count observable; without it the compiler could drop the whole loop.
        benchmark::DoNotOptimize(coded);
    }
    state.SetItemsProcessed(state.iterations() * kMapSide * kMapSide);
}
BENCHMARK(BM_ReadPixelsClassification)->Unit(benchmark::kMillisecond);

// The whole ReadPixels run in test mode: one row a frame, every coded pixel spawned.
void BM_ReadPixelsWholeRun(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    const auto map = QuarterCodedMap();
    TemplateLibrary library;
    const PixelLevelPresetsRef preset = OneOfEach(library);
    std::size_t pieces = 0;
    // Declared after the library and the preset, so the last engine is destroyed before them.
    std::unique_ptr<Engine> engine;
    for (auto _ : state) {
        // Setting the scene up (and tearing the last one down) is not part of the build.
        state.PauseTiming();
        engine.reset();
        engine = std::make_unique<Engine>();
        Entity& host = engine->CreateScene("Bench").CreateEntity("Grid");
        // The host stays inactive while the grid's fields are filled in; activating it inside the
        // timed part sets the run going with everything in place.
        host.SetActive(false);
        LevelGrid& grid = host.AddComponent<LevelGrid>();
        grid.testMode = true;
        grid.levelMap = map;
        grid.Levels = {map};
        grid.Presets = {preset};
        bool done = false;
        grid.onTrackGenerated.AddListener([&] { done = true; });
        state.ResumeTiming();
        host.SetActive(true);
        while (!done) engine->StepFrame();
        pieces = grid.LevelTiles.size();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.SetItemsProcessed(state.iterations() * kMapSide * kMapSide);
}
BENCHMARK(BM_ReadPixelsWholeRun)->Unit(benchmark::kMillisecond);

// Laying out a 1,000-segment track: the arithmetic alone.
void BM_LayOut1000Segments(benchmark::State& state) {
    constexpr int kSegments = 1000;
    auto preset = std::make_shared<SegmentPreset>();
    preset->TrackLength = kSegments;
    // Seeded once per call, not per iteration, so random draws carry on from one track to the next
    // but repeat between runs.
    Random::Seed(7);
    for (auto _ : state) {
        // A new manager each time keeps pathSegments from growing across iterations; making and
        // freeing it is part of the measured time.
        PathManager manager;
        manager.Preset = preset;
        for (int i = 0; i < kSegments; ++i) manager.LayOutSegment(i);
        benchmark::DoNotOptimize(manager.pathSegments.back().Points.data());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_LayOut1000Segments)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd

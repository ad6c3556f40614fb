// What the interface costs the CPU each frame: turning the menu's busiest screen (the level
// grid, about 400 entities) into one batch of triangles, without GL.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiPainter.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/ScreenNames.h"

namespace sd {
namespace {

bool Tap(Engine& engine, const char* name) {
    Entity* e = engine.FindEntity(name);
    Button* b = e ? e->GetComponent<Button>() : nullptr;
    if (!b || !b->Click()) return false;
    engine.StepFrames(20);
    return true;
}

void BM_PaintLevelsScreen(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "sd-bench-ui";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "prefs.sqlite");
    PreferenceStore::SetCurrent(PreferenceStore::Open(dir / "prefs.sqlite"));
    PrefStore::SetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "Ada");
    PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, 1);
    {
        Engine engine;
        engine.SetBuildList(GameBuildList());
        engine.LoadSceneNow(kMenuScene);
        engine.StepFrames(60);
        Tap(engine, ScreenNames::ClaimDailyRewardButton);
        if (!Tap(engine, ScreenNames::PlayButton) ||
            !Tap(engine, ScreenNames::ModeButton(0).c_str())) {
            state.SkipWithError("the level grid could not be reached");
            return;
        }
        UiPainter painter(UiFonts::LoadDejaVu());
        UiBatch batch;
        const Vector2 screen{static_cast<float>(state.range(0)),
                             static_cast<float>(state.range(1))};
        painter.Paint(screen, batch);  // glyphs rasterised once, as in the first frame
        for (auto _ : state) {
            painter.Paint(screen, batch);
            benchmark::DoNotOptimize(batch.Vertices().data());
        }
        state.counters["vertices"] = static_cast<double>(batch.Vertices().size());
        state.counters["draw_calls"] = static_cast<double>(batch.Calls().size());
        state.counters["atlas_size"] = painter.Atlas().GetTexture().Width();
    }
    PreferenceStore::SetCurrent(nullptr);
}
// The reference size, and a 4K screen whose glyphs need three times the atlas room.
BENCHMARK(BM_PaintLevelsScreen)
    ->Args({1280, 720})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd

BENCHMARK_MAIN();

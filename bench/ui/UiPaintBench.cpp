// What the interface costs each frame on the menu's busiest screen (the level grid, about 400
// entities): turning it into one batch of triangles without GL, and the whole drawn frame in
// a hidden window (under xvfb-run; skipped where no display opens).
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiPainter.h"
#include "platform/window/Window.h"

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

// A returning player's menu, opened on the level grid of the first mode.
bool OpenLevelGrid(Engine& engine) {
    engine.SetBuildList(GameBuildList());
    engine.LoadSceneNow(kMenuScene);
    engine.StepFrames(60);
    Tap(engine, ScreenNames::ClaimDailyRewardButton);
    return Tap(engine, ScreenNames::PlayButton) && Tap(engine, ScreenNames::ModeButton(0).c_str());
}

void UsePreferences() {
    Log::SetStderrEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "sd-bench-ui";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "prefs.sqlite");
    PreferenceStore::SetCurrent(PreferenceStore::Open(dir / "prefs.sqlite"));
    PrefStore::SetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "Ada");
    PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, 1);
}

void BM_PaintLevelsScreen(benchmark::State& state) {
    UsePreferences();
    {
        Engine engine;
        if (!OpenLevelGrid(engine)) {
            state.SkipWithError("the level grid could not be reached");
            return;
        }
        // Entities of a level beside the interface: the painter must not pay for them.
        for (int i = 0; i < state.range(2); ++i) {
            Entity& e = engine.CreateEntity("Crate" + std::to_string(i));
            e.AddComponent<MeshFilter>();
            e.AddComponent<MeshRenderer>();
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

// The engine's drawn frame of the level grid at 1280x720, with the GPU finished each time.
void BM_DrawLevelsScreenFrame(benchmark::State& state) {
    UsePreferences();
    {
        Engine engine;
        const WindowSettings ws = WindowSettings::Offscreen(1280, 720);
        std::unique_ptr<Window> window;
        try {
            window = std::make_unique<Window>(ws);
        } catch (const WindowError& e) {
            state.SkipWithError(e.what());
            return;
        }
        {
            GlRenderer renderer(*window);
            UiOverlay overlay(renderer);
            if (!OpenLevelGrid(engine)) {
                state.SkipWithError("the level grid could not be reached");
                return;
            }
            for (auto _ : state) {
                renderer.DrawFrame();
                glFinish();
            }
            state.counters["ui_draw_calls"] = overlay.LastDrawCalls();
            state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
        }
    }
    PreferenceStore::SetCurrent(nullptr);
}
BENCHMARK(BM_DrawLevelsScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference size, a 4K screen whose glyphs need three times the atlas room, and the
// reference size beside 2,000 entities of a level.
BENCHMARK(BM_PaintLevelsScreen)
    ->Args({1280, 720, 0})
    ->Args({3840, 2160, 0})
    ->Args({1280, 720, 2000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd

BENCHMARK_MAIN();

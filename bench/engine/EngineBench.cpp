// Engine core costs: per-frame dispatch, routine resumption, template spawning.
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"

namespace sd {
namespace {

// Times one engine frame over 10,000 updating components, one over 10,000 waiting routines, and
// the spawning and destroying of a 100-entity template. A plain loop of virtual calls and a loop
// of std::function calls serve as yardsticks for the first two. Setup runs before each timed loop,
// so only the frames, calls or spawn and destroy pairs are measured. The component and routine
// cases and their yardsticks report items per second, which makes them directly comparable.
class Ticker : public Component {
    SD_COMPONENT(Ticker)
public:
    int ticks = 0;
    void OnUpdate() override { ++ticks; }
};

constexpr int kEntities = 10000;

void BM_ComponentDispatch(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Engine engine;
    Scene& scene = engine.CreateScene("bench");
    for (int i = 0; i < kEntities; ++i) scene.CreateEntity("e").AddComponent<Ticker>();
    engine.StepFrame();  // starts them
    for (auto _ : state) engine.StepFrame();
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ComponentDispatch);

// The baseline: a plain loop of virtual calls over the same components.
void BM_VirtualCallLoop(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    // The engine only holds the components here: it is never stepped, so OnUpdate runs solely
    // through the loop below.
    Engine engine;
    Scene& scene = engine.CreateScene("bench");
    std::vector<Component*> objects;
    for (int i = 0; i < kEntities; ++i)
        objects.push_back(&scene.CreateEntity("e").AddComponent<Ticker>());
    for (auto _ : state) {
        for (Component* o : objects) o->OnUpdate();
        // Forces the tick counts to be written out, so that the compiler cannot merge the
        // increments of several iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_VirtualCallLoop);

class Waiter : public Component {
    SD_COMPONENT(Waiter)
public:
    int wakes = 0;
    Routine Loop() {
        while (true) {
            co_await Wait(0.01f);
            ++wakes;
        }
    }
};

constexpr int kRoutines = 10000;

// Every routine's wait is due in every frame: one frame resumes all 10,000.
void BM_RoutineResume(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Engine engine;
    // A frame of 0.02 s is longer than the 0.01 s wait in Loop, so a wait begun in one frame has
    // run out by the next. A frame time below 0.01 s would leave some frames with nothing to
    // resume.
    engine.SetFixedFrameTime(0.02f);
    Scene& scene = engine.CreateScene("bench");
    Waiter& w = scene.CreateEntity("w").AddComponent<Waiter>();
    for (int i = 0; i < kRoutines; ++i) w.StartRoutine(w.Loop());
    engine.StepFrame();
    for (auto _ : state) engine.StepFrame();
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_RoutineResume);

void BM_StdFunctionCalls(benchmark::State& state) {
    int wakes = 0;
    std::vector<std::function<void()>> calls;
    for (int i = 0; i < kRoutines; ++i) calls.emplace_back([&wakes] { ++wakes; });
    for (auto _ : state) {
        for (auto& f : calls) f();
        benchmark::DoNotOptimize(wakes);
    }
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_StdFunctionCalls);

// A 100-entity template spawned and destroyed 1,000 times per iteration.
void BM_SpawnDestroyTemplate(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Engine engine;
    engine.CreateScene("bench");
    auto tpl = Template::Create("Block");
    Entity* parent = &tpl->Root();
    for (int i = 1; i < 100; ++i) {
        // Every tenth part is created with a null parent and then becomes the parent of the next
        // nine: parts 1 to 9 go under the root, part 10 gets null, parts 11 to 19 go under part
        // 10.
        Entity& e = tpl->CreateChild("part", i % 10 == 0 ? nullptr : parent);
        e.AddComponent<Ticker>();
        if (i % 10 == 0) parent = &e;
    }
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            Entity& copy = engine.Spawn(*tpl, {float(i), 0, 0}, Quaternion::Identity());
            // Destroying each copy at once keeps the scene from growing, so later spawns meet the
            // same load as the first.
            engine.DestroyNow(copy);
        }
    }
    state.counters["entities/s"] =
        benchmark::Counter(double(state.iterations()) * 1000 * 100, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpawnDestroyTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sd

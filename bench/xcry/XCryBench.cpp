// Level builder and mesh combiner speed: a generated 5,000-entity level, parsed alone and
// built whole, beside number conversion alone and direct entity creation.
#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"

#include "gameplay/GameManager.h"
#include "gameplay/MeshRendererBlinker.h"
#include "xcry/XCryExtents.h"
#include "xcry/XCryManager.h"
#include "xcry/XEntity.h"

namespace sd {
namespace {

// Generates one level in two forms, as the text line that XCryManager reads and as plain values,
// and times the ways of turning it into entities. Level() makes both forms once, and the parse,
// number, build and direct-creation benchmarks all read that same object, so their times can be
// set side by side. The nesting and combining benchmarks make their own input. Engines are made
// and destroyed with the timer paused, so only the work between is measured.
constexpr int kSections = 50;    // below the root
constexpr int kPerSection = 99;  // below each section: 1 + 50 + 4950 = 5001 entities
constexpr int kCombineFilters = 2000;

struct Generated {
    std::shared_ptr<XCryData> data = std::make_shared<XCryData>();
    std::string line;
    // These views point into line, so line must not change once they are cut, and a copy of the
    // struct would still refer to the original's text.
    std::vector<std::string_view> numbers;  // every number text of the line, for the baseline
    // The same level as plain values, for the direct creation.
    struct Item {
        std::string name;
        int parent;  // index into items, -1 for the root
        Vector3 position, euler, scale;
        bool blinker;
    };
    std::vector<Item> items;
};

// Gives a fixed-width id: 'e' and seven base-36 digits, filled from the right. Id(5000) is
// "e00003uw", since 5000 = 3 * 1296 + 30 * 36 + 32. Seven digits hold every non-negative int, and
// k stops at 1, so the leading 'e' is never overwritten.
std::string Id(int i) {
    std::string s = "e0000000";
    for (int k = 7; k > 0 && i > 0; --k, i /= 36)
        s[static_cast<size_t>(k)] = "0123456789abcdefghijklmnopqrstuvwxyz"[i % 36];
    return s;
}

// Built on the first call and kept for the rest of the run. The items come first, then the line is
// written from them, and last the number texts are cut from the finished line; cutting earlier
// would leave views into a buffer that appending may move.
const Generated& Level() {
    static const Generated g = [] {
        Generated g;
        g.data->meshesData.Add(Mesh::CreateCube());
        for (int i = 0; i < 4; ++i)
            g.data->materialsData.Add(Material::Create("M" + std::to_string(i)));
        g.data->physicsMaterialsData.Add(PhysicsMaterial::Create("P"));
        // Appends an item and returns its index, which the caller passes as the parent of later
        // items. A parent therefore always has a lower index than its children: the root is 0,
        // Section_0 is 1 with items 2 to 100, and Section_1 is 101.
        auto add = [&](const std::string& name, int parent) {
            int i = static_cast<int>(g.items.size());
            float f = static_cast<float>(i);
            // All values derive from the index, so every run gets the same level. Item 10, for
            // example, has a y of 0.125 * 3 = 0.375, a turn of 370 % 360 = 10 degrees, an x scale
            // of 1.5 and a blinker.
            g.items.push_back({name,
                               parent,
                               {f * 0.731f - 900.25f, 0.125f * (i % 7), f * 1.37f},
                               {0, static_cast<float>((i * 37) % 360), 0},
                               {1 + (i % 3) * 0.5f, 1, 2.25f},
                               i % 10 == 0});
            return i;
        };
        int root = add("Level", -1);
        for (int s = 0; s < kSections; ++s) {
            int section = add("Section_" + std::to_string(s), root);
            for (int c = 0; c < kPerSection; ++c)
                add("Item_" + std::to_string(s) + "_" + std::to_string(c), section);
        }
        for (size_t i = 0; i < g.items.size(); ++i) {
            const auto& it = g.items[i];
            // One block per item, each record opened by "$" and a two-letter tag and closed by the
            // tag and "$". The box, material index and blinker values written here are repeated by
            // hand in BM_CreateLevelDirect; change both together or the two benchmarks no longer
            // build the same level.
            std::string block =
                std::string(XCryManager::kEntitySeparator) + "$go" + Id(static_cast<int>(i)) + "^" +
                it.name + "^#U^0^1^1go$$tr" + (it.parent < 0 ? std::string("-1") : Id(it.parent)) +
                "^" + XCryExtents::Serialize(it.position) + "^" + XCryExtents::Serialize(it.euler) +
                "^" + XCryExtents::Serialize(it.scale) + "tr$$bc1^0^0^0:.5:0^" +
                XCryExtents::Serialize(Vector3{1.5f, 1, 2}) + "bc$$mr" + std::to_string(i % 4) +
                "^1^1^0^1^1^1^1^1mr$$mf0mf$";
            if (it.blinker) block += "$mb1:.5:.5:1^0.25^3mb$";
            g.line += block;
        }
        // Number texts: pieces between the separators of records and vectors that start like a
        // number.
        std::string_view all = g.line;
        size_t start = 0;
        // Runs one step past the end so that the last piece is closed too; the size test comes
        // first and keeps all[i] in range.
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == '^' || all[i] == ':' || all[i] == '$') {
                std::string_view piece = all.substr(start, i - start);
                if (!piece.empty() &&
                    (piece[0] == '-' || piece[0] == '.' || (piece[0] >= '0' && piece[0] <= '9')) &&
                    piece.find_first_not_of("0123456789.-E+") == std::string_view::npos) {
                    // Only numbers standing alone between separators get here. In "^1^1go$" the
                    // first 1 is kept, while "1go" fails the character test because the closing
                    // tag is attached to it.
                    g.numbers.push_back(piece);
                }
                start = i + 1;
            }
        }
        return g;
    }();
    return g;
}

// Splitting and parsing are both timed, but no entity is made. The running position tells
// ParseBlock where each block stands in the line.
void BM_ParseLevel(benchmark::State& state) {
    const Generated& g = Level();
    for (auto _ : state) {
        auto blocks = XCryManager::SplitBlocks(g.line);
        int position = 0;
        for (std::string_view block : blocks) {
            XParsedBlock parsed = XCryManager::ParseBlock(block, position++, *g.data);
            benchmark::DoNotOptimize(parsed);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(g.line.size()));
    state.counters["entities"] = static_cast<double>(g.items.size());
}
BENCHMARK(BM_ParseLevel)->Unit(benchmark::kMillisecond);

// The floor: std::from_chars over the same number texts, already cut out of the line.
void BM_FromCharsSameNumbers(benchmark::State& state) {
    const Generated& g = Level();
    for (auto _ : state) {
        float sum = 0;
        for (std::string_view n : g.numbers) {
            // from_chars leaves v untouched when it fails, so the zero makes a text it cannot read
            // add nothing to the sum.
            float v = 0;
            std::from_chars(n.data(), n.data() + n.size(), v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts the bytes of the whole line, not just of the numbers, so that the rate can be
    // compared with BM_ParseLevel's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(g.line.size()));
    state.counters["numbers"] = static_cast<double>(g.numbers.size());
}
BENCHMARK(BM_FromCharsSameNumbers)->Unit(benchmark::kMillisecond);

// Each benchmark holds one as a static local, so logging is switched off at its first call, before
// any timing.
struct Quiet {
    Quiet() { Log::SetStderrEnabled(false); }
};

void BM_BuildLevel(benchmark::State& state) {
    static Quiet quiet;
    const Generated& g = Level();
    // Generate is given only a level number, so the generated data and line are stored under the
    // resource names beforehand.
    Resources::Put(XCryData::kResourceName, g.data);
    Resources::SetText(MainData::kResourceName, g.line);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->CreateScene("Level");
        engine->CreateEntity("GameManager").AddComponent<GameManager>();
        state.ResumeTiming();
        XCryManager::Generate(0);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(g.items.size());
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);

// The same entities and components made directly through the engine, from parsed values.
void BM_CreateLevelDirect(benchmark::State& state) {
    static Quiet quiet;
    const Generated& g = Level();
    const XCryData& data = *g.data;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->CreateScene("Level");
        // Holds pointers to entities while more are being created, so it relies on an entity's
        // address staying the same for the engine's life.
        std::vector<Entity*> made;
        made.reserve(g.items.size());
        state.ResumeTiming();
        for (size_t i = 0; i < g.items.size(); ++i) {
            const auto& it = g.items[i];
            Entity& e = engine->CreateEntity(it.name);
            Transform& t = e.GetTransform();
            t.SetPosition(it.position);
            t.SetLocalScale(it.scale);
            t.SetEulerAngles(it.euler);
            e.isStatic = true;
            auto& box = e.AddComponent<BoxCollider>();
            box.center = {0, 0.5f, 0};
            box.size = {1.5f, 1, 2};
            box.sharedMaterial = data.physicsMaterialsData.GetMaterial(0);
            auto& r = e.AddComponent<MeshRenderer>();
            // The same i % 4 as in the item's "$mr" record.
            r.sharedMaterials = {data.materialsData.GetMaterial(static_cast<int>(i % 4))};
            e.AddComponent<MeshFilter>().sharedMesh = data.meshesData.GetMesh(0);
            if (it.blinker) {
                auto& b = e.AddComponent<MeshRendererBlinker>();
                b.blinkColor = {1, 0.5f, 0.5f, 1};
                b.delay = 0.25f;
            }
            made.push_back(&e);
        }
        // Parents are attached in a second pass, once every entity exists. The root's parent is -1
        // and must be skipped, as the cast to size_t would turn it into a huge index.
        for (size_t i = 0; i < g.items.size(); ++i) {
            if (g.items[i].parent < 0) continue;
            made[i]->GetTransform().SetParent(
                &made[static_cast<size_t>(g.items[i].parent)]->GetTransform(), true);
            // The scale is set again after parenting so that the item's value ends up as the local
            // scale, whatever SetParent made of it.
            made[i]->GetTransform().SetLocalScale(g.items[i].scale);
        }
        // The root is moved last, with its children attached, so the whole level moves with it. It
        // stood at x = -900.25, so everything shifts by 900.25 in x and -0.45 in y.
        made[0]->GetTransform().SetPosition({0, -0.45f, 0});
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(g.items.size());
}
BENCHMARK(BM_CreateLevelDirect)->Unit(benchmark::kMillisecond);

// 10,000 entities, each under the root (argument 0) or each under the one before (argument 1):
// the two should take about the same time, the build is linear in the entity count.
constexpr int kNestingEntities = 10000;

// Makes both lines on the first call, whichever is asked for. For entity 5 the flat line names
// Id(0) as parent and the chain names Id(4). Ids all have the same width, so the two lines are
// equally long and differ only in nesting, which leaves depth as the only cause of a difference in
// time.
const std::string& NestingLine(bool chain) {
    static const std::array<std::string, 2> lines = [] {
        std::array<std::string, 2> made;
        for (size_t c = 0; c < 2; ++c) {
            for (int i = 0; i < kNestingEntities; ++i) {
                std::string parent = i == 0 ? "-1" : Id(c ? i - 1 : 0);
                made[c] += std::string(XCryManager::kEntitySeparator) + "$go" + Id(i) + "^N" +
                           std::to_string(i) + "^#U^0^1^0go$$tr" + parent + "^" +
                           XCryExtents::Serialize(Vector3{0.5f * static_cast<float>(i % 9), 0,
                                                          static_cast<float>(i)}) +
                           "^0:" + std::to_string(i % 360) + ":0^@1tr$";
            }
        }
        return made;
    }();
    return lines[chain ? 1 : 0];
}

void BM_BuildNesting(benchmark::State& state) {
    static Quiet quiet;
    const std::string& line = NestingLine(state.range(0) != 0);
    // Can stay empty, because the nesting blocks have only "go" and "tr" records and refer to no
    // mesh or material.
    XCryData data;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->CreateScene("Level");
        // lastObject is static and outlives each engine, so it is cleared to keep an entity of an
        // earlier engine out of this build.
        XCryManager::lastObject = nullptr;
        state.ResumeTiming();
        XCryManager::BuildLine(line, data);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "chain" : "flat");
    state.counters["entities"] = kNestingEntities;
}
BENCHMARK(BM_BuildNesting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Combines 2,000 boxes that share one mesh and alternate between two materials, 1,000 each,
// standing in a grid of 50 by 40. That is 2,000 * 24 = 48,000 source vertices per iteration.
void BM_CombineMesh(benchmark::State& state) {
    static Quiet quiet;
    MeshRef box = Mesh::CreateCube();  // 24 vertices
    MaterialRef materials[2] = {Material::Create("A"), Material::Create("B")};
    int64_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->CreateScene("Level");
        // CombineMesh is passed only the filters, so the static is pointed at a root in the
        // current engine; the one from the iteration before was destroyed with its engine.
        XCryManager::lastObject = &engine->CreateEntity("Root");
        std::vector<MeshFilter*> filters;
        for (int i = 0; i < kCombineFilters; ++i) {
            Entity& e = engine->CreateEntity("Box");
            e.GetTransform().SetPosition(
                {static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
            e.AddComponent<MeshRenderer>().sharedMaterials = {materials[i % 2]};
            MeshFilter& f = e.AddComponent<MeshFilter>();
            f.sharedMesh = box;
            filters.push_back(&f);
        }
        state.ResumeTiming();
        XCryManager::CombineMesh(filters);
        vertices += kCombineFilters * static_cast<int64_t>(box->vertices.size());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    // kIsRate divides the total by the measured time, so the paused scene setup does not lower the
    // figure.
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CombineMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sd

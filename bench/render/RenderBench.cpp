// Drawing the largest shipped level from the chase camera in a 1280x720 window: the engine's
// whole frame against a bare loop of draw calls over the same meshes; where the engine's own
// CPU time goes; and how long the game takes from its start to the first drawn menu frame.
// Run under xvfb-run with LP_NUM_THREADS=2 (two raster threads of the software renderer).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/window/Window.h"

#include "LargestLevel.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/LevelScene.h"
#include "xcry/XCryData.h"
#include "xcry/XCryReturns.h"

extern char** environ;

namespace sd {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Brackets a system of the frame: Begin goes in the system list before it, End after, and the
// time between is summed per hook. End of the draw waits for the GPU, so that a frame's GL
// work is counted in the frame that asked for it.
struct Probe {
    double physicsMs = 0, drawMs = 0;
    Clock::time_point fixedStart, drawStart;
    struct Begin : EngineSystem {
        Probe* p;
        explicit Begin(Probe* probe) : p(probe) {}
        void OnFixedStep(float) override { p->fixedStart = Clock::now(); }
        void OnDraw() override { p->drawStart = Clock::now(); }
    };
    struct End : EngineSystem {
        Probe* p;
        explicit End(Probe* probe) : p(probe) {}
        void OnFixedStep(float) override { p->physicsMs += Ms(Clock::now() - p->fixedStart); }
        void OnDraw() override {
            glFinish();
            p->drawMs += Ms(Clock::now() - p->drawStart);
        }
    };
    Begin begin{this};
    End end{this};
};

// One window, engine and renderer for the whole run, with the largest level loaded, the car
// parked and the chase camera settled behind it; padded with crates up to `objects` entities.
class LevelView {
public:
    static LevelView& Get(int objects) {
        std::unique_ptr<LevelView>& view = Held();
        if (!view) view.reset(new LevelView());
        if (view->objects_ != objects) view->Load(objects);
        return *view;
    }
    // Torn down by main after the run, while the engine's own process-wide tables still
    // live: left to the exit handlers, it went after them (a double free at exit).
    static void Release() { Held().reset(); }

    Engine engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    Probe probe;
    int level = 0;
    bool ok = false;
    std::string error;

private:
    LevelView() {
        Log::SetStderrEnabled(false);
        // Of this process: a run killed midway leaves its journal to no later one.
        const auto dir = std::filesystem::temp_directory_path() /
                         ("sd-bench-render-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PreferenceStore::SetCurrent(PreferenceStore::Open(dir / "prefs.sqlite"));
        LevelSceneAssets::Get();
        engine.SetBuildList(GameBuildList());
        Engine::CurrentScope scope(engine);
        WindowSettings ws;
        ws.vsync = false;  // the frame as fast as it can be drawn
        ws.usePreferences = false;
        try {
            window = std::make_unique<Window>(ws);
        } catch (const WindowError& e) {
            error = e.what();
            return;
        }
        renderer = std::make_unique<GlRenderer>(*window);
        level = bench::LargestLevel();
        ok = true;
    }

    void Load(int objects) {
        objects_ = objects;
        if (!ok) return;
        Engine::CurrentScope scope(engine);
        // Nothing drawn while the level loads and settles: the software renderer is slow.
        engine.RemoveSystem(renderer.get());
        PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, level);
        PrefStore::SetInt(PrefKeysManager::MODE_KEY, 0);
        engine.LoadSceneNow(kLevelScene);
        for (int i = 0; i < 600 && !Drivable(); ++i) engine.StepFrame();
        if (!Drivable()) {
            engine.AddSystem(renderer.get());
            ok = false;
            error = "the car of level " + std::to_string(level) + " never became drivable";
            return;
        }
        Pad(objects);
        engine.StepFrames(240);  // the camera eases out to its place behind the car
        // Probes around physics and drawing: the physics world is made by the level, after
        // the renderer, so both are put in again between them.
        PhysicsWorld& physics = engine.Service<PhysicsWorld>();
        for (EngineSystem* s :
             {static_cast<EngineSystem*>(&probe.begin), static_cast<EngineSystem*>(&probe.end),
              static_cast<EngineSystem*>(&physics), static_cast<EngineSystem*>(renderer.get())})
            engine.RemoveSystem(s);
        engine.AddSystem(&probe.begin);
        engine.AddSystem(&physics);
        engine.AddSystem(renderer.get());
        engine.AddSystem(&probe.end);
        // Drawn frames until the renderer keeps the shadows of what stands still: a parked car
        // seen by a settled camera, as a player sees it between moves.
        engine.StepFrames(120);
    }

    static bool Drivable() {
        VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
        return car && car->canControl && car->GetEntity().ActiveInHierarchy();
    }

    // Crates in rows beside the road ahead of the car, until the scene holds `objects`
    // entities; half of them in view.
    void Pad(int objects) {
        const int have = engine.ActiveScene()->EntityCount();
        if (objects <= have) return;
        VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
        const Transform& ct = car->GetTransform();
        Vector3 fwd = ct.Forward();
        fwd.y = 0;
        fwd = fwd.Normalized();
        const Vector3 right = Vector3::Cross(Vector3::Up(), fwd);
        const MeshRef cube = Mesh::CreateCube();
        std::vector<MaterialRef> materials;
        for (int k = 0; k < 4; ++k) {
            MaterialRef m = Material::Create("crate" + std::to_string(k));
            m->color = Color{0.55f + 0.1f * k, 0.4f, 0.25f, 1};
            materials.push_back(m);
        }
        for (int i = 0; have + i < objects; ++i) {
            const int side = i % 2 ? 1 : -1;
            const float across = 12.0f + static_cast<float>((i / 2) % 10) * 3.0f;
            const float along = -60.0f + static_cast<float>(i / 20) * 4.0f;
            Entity& e = engine.CreateEntity("Crate" + std::to_string(i));
            e.GetTransform().SetPosition(ct.Position() + right * (side * across) + fwd * along);
            e.AddComponent<MeshFilter>().sharedMesh = cube;
            e.AddComponent<MeshRenderer>().SetSharedMaterial(materials[i % materials.size()]);
        }
    }

    static std::unique_ptr<LevelView>& Held() {
        static std::unique_ptr<LevelView> view;
        return view;
    }

    int objects_ = -1;
};

bool Ready(benchmark::State& state, LevelView& view) {
    if (view.ok) return true;
    state.SkipWithError(view.error.c_str());
    return false;
}

// The engine's whole frame with drawing: input, physics, game code, the chase camera, the
// shadow map, sky and scene, presenting, and the GPU finishing it.
void BM_DrawLevelFrame(benchmark::State& state) {
    LevelView& view = LevelView::Get(static_cast<int>(state.range(0)));
    if (!Ready(state, view)) return;
    Engine::CurrentScope scope(view.engine);
    double frameMs = 0, prepareMs = 0, physicsMs = 0, glMs = 0;
    int draws = 0, shadowDraws = 0;
    for (auto _ : state) {
        view.probe.physicsMs = 0;
        view.probe.drawMs = 0;
        const auto start = Clock::now();
        view.engine.StepFrame();
        frameMs += Ms(Clock::now() - start);
        const RenderStats& s = view.renderer->LastFrameStats();
        prepareMs += s.prepareMs;
        draws = s.drawCalls;
        shadowDraws = s.shadowDrawCalls;
        physicsMs += view.probe.physicsMs;
        glMs += view.probe.drawMs - s.prepareMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["physics_ms"] = physicsMs / n;
    state.counters["gl_ms"] = glMs / n;
    // Outside physics and GL: the game's components, transforms and the renderer's finding,
    // culling and sorting of the draws.
    state.counters["engine_cpu_ms"] = (frameMs - physicsMs - glMs) / n;
    state.counters["prepare_ms"] = prepareMs / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["draws"] = draws;
    state.counters["shadow_draws"] = shadowDraws;
    state.counters["entities"] = view.engine.ActiveScene()->EntityCount();
    state.SetLabel("level " + std::to_string(view.level));
}
BENCHMARK(BM_DrawLevelFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr const char* kRawVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vNormal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

constexpr const char* kRawFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
out vec4 oColor;
void main() {
    float d = abs(dot(normalize(vNormal), normalize(vec3(0.35, 0.85, -0.4))));
    oColor = vec4(uColor.rgb * (0.45 + 0.75 * d), 1.0);
}
)";

// The meshes the engine draws, uploaded once by hand, and what the camera sees of them.
class RawScene {
public:
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::vector<std::pair<unsigned, unsigned>> ranges;  // first index, count
        Vector3 center;
        float radius = 0;
    };
    struct Item {
        const Gpu* mesh;
        unsigned first, count;
        Matrix4x4 model;
        Color color;
        unsigned texture;
        Vector4 uv;  // scale, offset
    };

    // `lit`: the game's own scene shader with each material's texture (no shadow map, no
    // sky); else a flat-lit shader without textures, the least a frame can cost.
    RawScene(LevelView& view, bool lit) : lit_(lit) {
        program = lit ? CompileGlProgram("raw lit", glsl::kSceneVertex, glsl::kSceneFragment)
                      : CompileGlProgram("raw flat", kRawVertex, kRawFragment);
        auto loc = [&](const char* name) { return glGetUniformLocation(program, name); };
        uModel = loc("uModel");
        uViewProj = loc("uViewProj");
        uColor = loc("uColor");
        uNormalMatrix = loc("uNormalMatrix");
        uUv = loc("uUvTransform");
        Camera* camera = Camera::Main();
        const Vector3 eye = camera->GetTransform().Position();
        const Vector3 forward = camera->GetTransform().Forward();
        glUseProgram(program);
        if (lit) {
            const Light sun;
            const Vector3 dir = view.renderer->settings.defaultSunDirection.Normalized();
            glUniform3f(loc("uLightDir"), dir.x, dir.y, dir.z);
            glUniform3f(loc("uLightColor"), sun.color.r * sun.intensity,
                        sun.color.g * sun.intensity, sun.color.b * sun.intensity);
            glUniform3f(loc("uAmbient"), sun.ambientColor.r, sun.ambientColor.g,
                        sun.ambientColor.b);
            glUniform3f(loc("uEye"), eye.x, eye.y, eye.z);
            glUniform3f(loc("uViewForward"), forward.x, forward.y, forward.z);
            const RenderSettings& rs = view.renderer->settings;
            glUniform3f(loc("uFogColor"), rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
            glUniform2f(loc("uFog"), rs.fogStart, 1.0f / (rs.fogEnd - rs.fogStart));
            glUniform1i(loc("uShadows"), 0);
            glUniform1i(loc("uMainTex"), 0);
            glUniform1i(loc("uShadowMap"), 1);
            const uint8_t white[4] = {255, 255, 255, 255};
            glGenTextures(1, &white_);
            glBindTexture(GL_TEXTURE_2D, white_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
            glBindTexture(GL_TEXTURE_2D, 0);
            glGenSamplers(1, &sampler_);
            glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        glUseProgram(0);
        const PixelSize size = view.window->Size();
        viewProj = camera->ProjectionMatrix(static_cast<float>(size.width) /
                                            static_cast<float>(size.height)) *
                   camera->WorldToCameraMatrix();
        for (MeshRenderer* r : view.engine.FindAll<MeshRenderer>()) {
            if (!r->Enabled()) continue;
            MeshFilter* f = r->GetEntity().GetComponent<MeshFilter>();
            if (!f || !f->sharedMesh || f->sharedMesh->vertices.empty()) continue;
            if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
            const Gpu& g = Upload(*f->sharedMesh);
            const Matrix4x4 model = r->GetTransform().LocalToWorldMatrix();
            if (!Visible(model, g)) continue;
            for (size_t s = 0; s < g.ranges.size(); ++s) {
                if (g.ranges[s].second == 0) continue;
                const Material* m =
                    s < r->sharedMaterials.size() ? r->sharedMaterials[s].get() : nullptr;
                unsigned texture = white_;
                Vector4 uv{1, 1, 0, 0};
                if (m) {
                    if (m->mainTexture && lit)
                        texture = view.renderer->GpuTextureOf(*m->mainTexture);
                    uv = {m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x,
                          m->mainTextureOffset.y};
                }
                items.push_back({&g, g.ranges[s].first, g.ranges[s].second, model,
                                 m ? m->color : Color::White(), texture, uv});
            }
        }
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.texture != b.texture) return a.texture < b.texture;
            return a.mesh < b.mesh;
        });
    }
    ~RawScene() {
        for (auto& [id, g] : meshes_) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
        glDeleteProgram(program);
        if (white_) glDeleteTextures(1, &white_);
        if (sampler_) glDeleteSamplers(1, &sampler_);
    }

    void Draw(PixelSize size) const {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.width, size.height);
        glEnable(GL_DEPTH_TEST);
        // Faces culled as the game culls them: the same triangles reach the rasteriser.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glClearColor(0.8f, 0.9f, 0.97f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, &viewProj.m[0][0]);
        if (lit_) glBindSampler(0, sampler_);
        const Gpu* bound = nullptr;
        unsigned boundTexture = ~0u;
        for (const Item& d : items) {
            if (d.mesh != bound) {
                glBindVertexArray(d.mesh->vao);
                bound = d.mesh;
            }
            if (lit_ && d.texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, d.texture);
                boundTexture = d.texture;
            }
            glUniformMatrix4fv(uModel, 1, GL_FALSE, &d.model.m[0][0]);
            if (lit_) {
                // Rotation and scale of a model without shear: its upper 3 x 3 does.
                const float n[9] = {d.model.m[0][0], d.model.m[0][1], d.model.m[0][2],
                                    d.model.m[1][0], d.model.m[1][1], d.model.m[1][2],
                                    d.model.m[2][0], d.model.m[2][1], d.model.m[2][2]};
                glUniformMatrix3fv(uNormalMatrix, 1, GL_FALSE, n);
                glUniform4f(uUv, d.uv.x, d.uv.y, d.uv.z, d.uv.w);
            }
            glUniform4f(uColor, d.color.r, d.color.g, d.color.b, d.color.a);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * 4));
        }
        glBindVertexArray(0);
        glBindSampler(0, 0);
        glUseProgram(0);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }

    std::vector<Item> items;

private:
    const Gpu& Upload(const Mesh& mesh) {
        auto [it, added] = meshes_.try_emplace(mesh.Id());
        Gpu& g = it->second;
        if (!added) return g;
        Mesh copy = mesh;
        if (copy.normals.size() != copy.vertices.size()) copy.RecalculateNormals();
        std::vector<float> v;
        Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < copy.vertices.size(); ++i) {
            const Vector3 p = copy.vertices[i], n = copy.normals[i];
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        g.center = (lo + hi) * 0.5f;
        g.radius = (hi - lo).Magnitude() * 0.5f;
        std::vector<uint32_t> indices;
        for (int s = 0; s < copy.SubMeshCount(); ++s) {
            const auto& t = copy.GetTriangles(s);
            g.ranges.emplace_back(static_cast<unsigned>(indices.size()),
                                  static_cast<unsigned>(t.size()));
            indices.insert(indices.end(), t.begin(), t.end());
        }
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 4), v.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                     indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
        glBindVertexArray(0);
        return g;
    }

    // The same test as the renderer's: the world bounding sphere against the view frustum.
    bool Visible(const Matrix4x4& model, const Gpu& g) const {
        const Vector3 c = model.MultiplyPoint(g.center);
        float scale = 0;
        for (int k = 0; k < 3; ++k)
            scale = std::max(
                scale, std::sqrt(model.m[k][0] * model.m[k][0] + model.m[k][1] * model.m[k][1] +
                                 model.m[k][2] * model.m[k][2]));
        const float r = g.radius * scale;
        const Matrix4x4& m = viewProj;
        for (int k = 0; k < 6; ++k) {
            const int row = k / 2;
            const float s = k % 2 ? -1.0f : 1.0f;
            float a = m.m[0][3] + s * m.m[0][row], b = m.m[1][3] + s * m.m[1][row];
            float cc = m.m[2][3] + s * m.m[2][row], d = m.m[3][3] + s * m.m[3][row];
            const float len = std::sqrt(a * a + b * b + cc * cc);
            if ((a * c.x + b * c.y + cc * c.z + d) / len < -r) return false;
        }
        return true;
    }

    std::map<uint64_t, Gpu> meshes_;
    bool lit_;
    unsigned program = 0, white_ = 0, sampler_ = 0;
    int uModel = -1, uViewProj = -1, uColor = -1, uNormalMatrix = -1, uUv = -1;
    Matrix4x4 viewProj;
};

void RunRaw(benchmark::State& state, bool lit) {
    LevelView& view = LevelView::Get(static_cast<int>(state.range(0)));
    if (!Ready(state, view)) return;
    Engine::CurrentScope scope(view.engine);
    RawScene raw(view, lit);
    const PixelSize size = view.window->Size();
    for (auto _ : state) {
        raw.Draw(size);
        view.window->Present();
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = static_cast<double>(raw.items.size());
    state.SetLabel("level " + std::to_string(view.level));
}

// The same meshes, already uploaded, drawn by a bare loop of draw calls with one shader (the
// game's scene shader, each material's colour and texture): the frame without the engine,
// its sky and its shadow map.
void BM_RawGlSameMeshes(benchmark::State& state) { RunRaw(state, true); }
BENCHMARK(BM_RawGlSameMeshes)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// As above with a flat-lit shader and no textures: the floor of what these draws can cost.
void BM_RawGlFlatShader(benchmark::State& state) { RunRaw(state, false); }
BENCHMARK(BM_RawGlFlatShader)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// From starting the game's process to the line it logs after its first drawn menu frame.
void BM_StartToFirstMenuFrame(benchmark::State& state) {
    const auto prefs = std::filesystem::temp_directory_path() /
                       ("sd-bench-render-start-" + std::to_string(getpid()) + ".sqlite");
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string prefsArg = prefs.string();
        char* argv[] = {const_cast<char*>(SD_DRIVE_PATH),
                        const_cast<char*>("--frames"),
                        const_cast<char*>("1"),
                        const_cast<char*>("--prefs"),
                        const_cast<char*>(prefsArg.c_str()),
                        nullptr};
        const auto start = Clock::now();
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, SD_DRIVE_PATH, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            state.SkipWithError("cannot start " SD_DRIVE_PATH);
            return;
        }
        std::string seen;
        double ms = -1;
        char buf[4096];
        ssize_t got;
        while (ms < 0 && (got = read(out[0], buf, sizeof buf)) > 0) {
            seen.append(buf, static_cast<size_t>(got));
            if (seen.find("first frame drawn") != std::string::npos) ms = Ms(Clock::now() - start);
        }
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (ms < 0) {
            state.SkipWithError(("no frame drawn: " + seen.substr(0, 200)).c_str());
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_StartToFirstMenuFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The level view goes before exit: see LevelView::Release.
void ReleaseLevelView() { LevelView::Release(); }

}  // namespace sd

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    sd::ReleaseLevelView();
    benchmark::Shutdown();
    return 0;
}

#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/core/EngineLocal.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/GlDriverWarmUp.h"
#include "platform/render/GlResources.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngCodec.h"
#include "platform/render/QualityPresets.h"
#include "platform/window/Window.h"

namespace sd {

struct GlRenderer::Sun {
    Vector3 direction;  // where the light travels
    Color color;
    Color ambient;
    bool shadows;
};

struct GlRenderer::DrawItem {
    const GlMesh* mesh;
    unsigned first, count;  // index range of the sub-mesh
    const Material* material;
    unsigned texture;
    Matrix4x4 model;
    bool receiveShadows;
    float distance;  // from the eye, metres; orders the transparent draws
    float radius;    // of the world bounding sphere, metres; the shadow caster test
    const MeshRenderer* renderer;
    bool mirrored;  // the model turns space inside out (an odd number of negative scales)
};

namespace {

struct RendererSlot {
    GlRenderer* renderer = nullptr;
};

RendererSlot& Slot() { return EngineLocal<RendererSlot>(); }

constexpr float kFlatCasterHeight = 0.1f;  // metres of half height: below it nothing casts
constexpr int kSettleFrames = 30;  // a caster this many frames still joins the kept shadow map
constexpr float kShadowStep = 8;   // metres the shadowed square moves at a time

// Order-sensitive mixing of whole words; runs for every shadow caster each frame.
constexpr uint64_t kDigestSeed = 0xcbf29ce484222325ull;
void Mix(uint64_t& digest, uint64_t word) {
    digest = (std::rotl(digest, 5) ^ word) * 0x9e3779b97f4a7c15ull;
}
void Mix(uint64_t& digest, const Matrix4x4& m) {
    uint64_t words[sizeof m / 8];
    std::memcpy(words, &m, sizeof m);
    for (uint64_t w : words) Mix(digest, w);
}
uint64_t Word(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A world pose to a tenth of a millimetre (and of a milliradian), far below a shadow-map
// texel: a car at rest settles by less than that every physics step.
uint64_t PoseDigest(const Matrix4x4& m) {
    uint64_t digest = kDigestSeed;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 3; ++row)
            Mix(digest, static_cast<uint64_t>(std::llround(m.m[col][row] * 1e4f)));
    }
    return digest;
}

// The inverse transpose of the upper 3 x 3 (the cofactors over the determinant), as GL's
// column-major mat3: it turns normals as the model turns faces, under any scale.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
    const float a = m.m[0][0], b = m.m[1][0], c = m.m[2][0];
    const float d = m.m[0][1], e = m.m[1][1], f = m.m[2][1];
    const float g = m.m[0][2], h = m.m[1][2], i = m.m[2][2];
    // Cofactor C(row, col) goes to out[col * 3 + row]; the determinant's size only scales
    // them (the shader normalises), its sign is kept so that a mirroring model's normals
    // still point out.
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float sign = a * c00 + b * c01 + c * c02 < 0 ? -1.0f : 1.0f;
    out[0] = sign * c00;
    out[1] = sign * -(b * i - c * h);
    out[2] = sign * (b * f - c * e);
    out[3] = sign * c01;
    out[4] = sign * (a * i - c * g);
    out[5] = sign * -(a * f - c * d);
    out[6] = sign * c02;
    out[7] = sign * -(a * h - b * g);
    out[8] = sign * (a * e - b * d);
}

struct Plane {
    float a, b, c, d;
};

// The six planes of a view-projection matrix, pointing inwards.
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
    auto row = [&](int r) { return Plane{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
    const Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Plane p, Plane q, float s) {
        return Plane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
    };
    out[0] = add(r3, r0, 1);
    out[1] = add(r3, r0, -1);
    out[2] = add(r3, r1, 1);
    out[3] = add(r3, r1, -1);
    out[4] = add(r3, r2, 1);
    out[5] = add(r3, r2, -1);
    for (int k = 0; k < 6; ++k) {
        const float len =
            std::sqrt(out[k].a * out[k].a + out[k].b * out[k].b + out[k].c * out[k].c);
        if (len > 0) out[k] = {out[k].a / len, out[k].b / len, out[k].c / len, out[k].d / len};
    }
}

bool SphereOutside(const Plane planes[7], Vector3 c, float r) {
    for (int k = 0; k < 7; ++k) {
        if (planes[k].a * c.x + planes[k].b * c.y + planes[k].c * c.z + planes[k].d < -r)
            return true;
    }
    return false;
}

float Determinant3(const Matrix4x4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
           m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
           m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

float MaxScale(const Matrix4x4& m) {
    auto col = [&](int c) {
        return std::sqrt(m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]);
    };
    return std::max({col(0), col(1), col(2)});
}

Matrix4x4 Ortho(float halfWidth, float nearZ, float farZ) {
    Matrix4x4 p;
    p.m[0][0] = 1 / halfWidth;
    p.m[1][1] = 1 / halfWidth;
    p.m[2][2] = 2 / (farZ - nearZ);
    p.m[3][2] = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

GlRenderer::Sun FindSun(Engine& engine, const RenderSettings& settings) {
    const Light defaults;
    for (Light* l : RunningList<Light>::Of(engine)) {
        const float k = l->intensity;
        return {l->GetTransform().Forward().Normalized(),
                Color{l->color.r * k, l->color.g * k, l->color.b * k, 1}, l->ambientColor,
                l->shadows};
    }
    const float k = defaults.intensity;
    return {settings.defaultSunDirection.Normalized(),
            Color{defaults.color.r * k, defaults.color.g * k, defaults.color.b * k, 1},
            defaults.ambientColor, defaults.shadows};
}

}  // namespace

GlRenderer::GlRenderer(Window& window, RenderSettings renderSettings)
    : settings(renderSettings), window_(&window) {
    SDL_GL_MakeCurrent(window.Native(), window.GlContext());
    FinishGlDriverWarmUp();  // the window's context holds the driver now
    gl_ = std::make_unique<GlResources>();
    eventHandler_ = window.AddEventHandler([this](const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
        if (e.key.keysym.sym == SDLK_F3) {
            showDebugDraw = !showDebugDraw;
            return true;
        }
        return false;
    });
    if (Engine::HasCurrent()) {
        engine_ = &Engine::Current();
        engine_->AddSystem(this);
    }
    Slot().renderer = this;
}

GlRenderer::~GlRenderer() {
    if (engine_) engine_->RemoveSystem(this);
    if (Slot().renderer == this) Slot().renderer = nullptr;
    window_->RemoveEventHandler(eventHandler_);
    SDL_GL_MakeCurrent(window_->Native(), window_->GlContext());
    gl_.reset();
}

GlRenderer* GlRenderer::Current() { return Slot().renderer; }

int GlRenderer::AddOverlayPass(int order, std::function<void()> pass) {
    const int id = nextOverlayId_++;
    // After every pass of the same or a lower order: equal orders run in the order added.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const Overlay& x) { return o < x.order; });
    overlays_.insert(at, Overlay{id, order, std::move(pass)});
    return id;
}

void GlRenderer::RemoveOverlayPass(int id) {
    for (Overlay& o : overlays_) {
        if (o.id == id) o.pass = nullptr;  // dropped after the passes being run
    }
}

unsigned GlRenderer::GpuTextureOf(const Texture& texture) {
    return gl_->TextureOf(texture, frame_, drawing_ ? stats_.textureUploads : pendingUploads_);
}

unsigned GlRenderer::GpuTextureOf(const RenderTexture& texture) {
    return gl_->TargetOf(texture, frame_).color;
}

unsigned GpuTextureOf(const Texture& texture) {
    GlRenderer* r = GlRenderer::Current();
    return r ? r->GpuTextureOf(texture) : 0;
}

unsigned GpuTextureOf(const RenderTexture& texture) {
    GlRenderer* r = GlRenderer::Current();
    return r ? r->GpuTextureOf(texture) : 0;
}

void GlRenderer::OnDraw() {
    if (window_->IsMinimized() || !drawFrames) return;
    DrawFrame();
    if (!screenshotPath_.empty()) WriteScreenshot();
    window_->Present();
}

void GlRenderer::RequestScreenshot(std::string path, ScreenshotDone done) {
    screenshotPath_ = std::move(path);
    screenshotDone_ = std::move(done);
}

void GlRenderer::WriteScreenshot() {
    const std::string path = std::move(screenshotPath_);
    ScreenshotDone done = std::move(screenshotDone_);
    screenshotPath_.clear();
    screenshotDone_ = nullptr;
    bool written = false;
    std::string message;
    try {
        const std::vector<uint8_t> png = EncodePng(ReadWindowPixels());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write '" + path + "'");
        written = true;
        message = "screenshot saved to " + path;
        Log::Info(message);
    } catch (const std::exception& e) {
        message = std::string("screenshot: ") + e.what();
        Log::Error(message);
    }
    if (done) Engine::Guard("screenshot callback", [&] { done(written, message); });
}

void GlRenderer::DrawFrame() {
    SDL_GL_MakeCurrent(window_->Native(), window_->GlContext());
    ++frame_;
    stats_ = {};
    stats_.textureUploads = pendingUploads_;  // made by GpuTextureOf since the last frame
    pendingUploads_ = 0;
    drawing_ = true;

    std::vector<Camera*> cameras;
    if (engine_ || Engine::HasCurrent()) {
        cameras = RunningList<Camera>::Of(Engine::Current());
    }
    // Target-texture cameras first, so a screen showing one sees this frame's picture.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    });

    // The game's chosen preset, from this frame on.
    if (const QualityPreset wanted = RenderQuality(); settings.quality != wanted.name)
        ApplyQualityPreset(wanted, settings);

    const PixelSize size = window_->Size();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.width, size.height);
    const bool anyWindowCamera =
        std::any_of(cameras.begin(), cameras.end(), [](Camera* c) { return !c->targetTexture; });
    if (!anyWindowCamera) {
        const Color h = settings.skyHorizon;
        glClearColor(h.r, h.g, h.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Below full size the window's cameras draw into a smaller target, scaled up into the
    // window before the interface: fewer pixels to shade, the interface as sharp as ever.
    const float scale = std::clamp(settings.renderScale, 0.25f, 1.0f);
    sceneSize_ = size;
    const RenderTexture* into = nullptr;
    if (scale < 0.999f && anyWindowCamera) {
        sceneSize_ = {std::max(1, static_cast<int>(std::lround(size.width * scale))),
                      std::max(1, static_cast<int>(std::lround(size.height * scale)))};
        if (!sceneTarget_) {
            sceneTarget_ = RenderTexture::Create(sceneSize_.width, sceneSize_.height, "Scene");
        } else if (sceneTarget_->Width() != sceneSize_.width ||
                   sceneTarget_->Height() != sceneSize_.height) {
            sceneTarget_->Resize(sceneSize_.width, sceneSize_.height);
        }
        into = sceneTarget_.get();
    }
    for (Camera* c : cameras) {
        Engine::Guard("camera draw",
                      [&] { DrawCameraInto(*c, c->targetTexture ? nullptr : into); });
    }
    if (into) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->TargetOf(*into, frame_).fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, sceneSize_.width, sceneSize_.height, 0, 0, size.width, size.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    RunOverlays();
    drawing_ = false;
    if (frame_ % 120 == 0) gl_->Evict(frame_);
}

void GlRenderer::CollectItems(const Matrix4x4& viewProj, Vector3 eye, Vector3 viewForward,
                              Vector3 shadowFocus, float shadowReach) {
    items_.clear();
    casters_.clear();
    Plane planes[7];
    FrustumPlanes(viewProj, planes);
    // Nothing beyond where the fog is total: it would be drawn in the fog's colour alone.
    planes[6] = {-viewForward.x, -viewForward.y, -viewForward.z,
                 Vector3::Dot(viewForward, eye) + settings.fogEnd};
    for (MeshRenderer* r : RunningList<MeshRenderer>::Of(Engine::Current())) {
        MeshFilter* filter = r->Filter();
        if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) continue;
        const GlMesh& mesh = gl_->MeshOf(*filter->sharedMesh, frame_, stats_.meshUploads);
        const Matrix4x4 model = r->GetTransform().LocalToWorldMatrix();
        const Vector3 center = model.MultiplyPoint(mesh.center);
        const float radius = mesh.radius * MaxScale(model);
        // Flat pieces (ground, road, markings) would only shadow themselves: left out of the
        // shadow map, which is mostly their area.
        const float worldHeight = std::fabs(model.m[0][1]) * mesh.extents.x +
                                  std::fabs(model.m[1][1]) * mesh.extents.y +
                                  std::fabs(model.m[2][1]) * mesh.extents.z;
        const bool casts = r->shadowCastingMode != ShadowCastingMode::Off &&
                           (worldHeight > kFlatCasterHeight ||
                            r->shadowCastingMode == ShadowCastingMode::ShadowsOnly);
        const bool shows = r->shadowCastingMode != ShadowCastingMode::ShadowsOnly;
        const bool visible = !SphereOutside(planes, center, radius);
        if (shows && !visible) ++stats_.culled;
        const bool castsHere = casts && (center - shadowFocus).Magnitude() < shadowReach + radius;
        if (!(shows && visible) && !castsHere) continue;
        for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
            const GlMesh::Range range = mesh.subMeshes[s];
            if (range.count == 0) continue;
            const Material* material =
                s < r->sharedMaterials.size() ? r->sharedMaterials[s].get() : nullptr;
            unsigned texture = gl_->whiteTexture;
            if (material && material->mainTexture) {
                texture =
                    gl_->TextureOf(*material->mainTexture, frame_, stats_.textureUploads, true);
            }
            const DrawItem item{&mesh,
                                range.first,
                                range.count,
                                material,
                                texture,
                                model,
                                r->receiveShadows,
                                (center - eye).Magnitude(),
                                radius,
                                r,
                                Determinant3(model) < 0};
            if (shows && visible) items_.push_back(item);
            if (castsHere) casters_.push_back(item);
        }
    }
}

void ApplyQualityPreset(const QualityPreset& preset, RenderSettings& settings) {
    constexpr float kFogStartShare = 120.0f / 520.0f;  // of the view distance, at every preset
    settings.renderScale = preset.renderScale;
    settings.shadowMapSize = preset.shadowMapSize;
    settings.fogEnd = preset.viewDistance;
    settings.fogStart = preset.viewDistance * kFogStartShare;
    settings.quality = preset.name;
}

void GlRenderer::DrawCamera(Camera& camera) { DrawCameraInto(camera, nullptr); }

void GlRenderer::DrawCameraInto(Camera& camera, const RenderTexture* into) {
    const auto measureStart = std::chrono::steady_clock::now();
    if (camera.measureDraw) {
        glFinish();  // what was asked of the GPU before is not this camera's
        DrawCameraInto(camera, into, true);
        glFinish();
        camera.lastDrawMs = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - measureStart)
                                .count();
        return;
    }
    DrawCameraInto(camera, into, true);
}

void GlRenderer::DrawCameraInto(Camera& camera, const RenderTexture* into, bool) {
    const RenderTexture* targetTexture = into ? into : camera.targetTexture.get();
    const GlTarget* target = targetTexture ? &gl_->TargetOf(*targetTexture, frame_) : nullptr;
    const PixelSize windowSize = window_->Size();
    const int width = target ? target->width : windowSize.width;
    const int height = target ? target->height : windowSize.height;
    if (width <= 0 || height <= 0) return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    const Matrix4x4 viewProj = camera.ProjectionMatrix(aspect) * view;
    const Vector3 eye = camera.GetTransform().Position();

    const auto prepareStart = std::chrono::steady_clock::now();
    const GlRenderer::Sun sun = FindSun(Engine::Current(), settings);
    const bool shadows = sun.shadows && settings.shadowMapSize > 0;
    // The shadowed square's centre as DrawShadowMap places it; casters beyond its corners and
    // a margin for long shadows of tall scenery are left out.
    const float shadowHalf = settings.shadowDistance * 0.5f;
    const Vector3 shadowFocus = eye + camera.GetTransform().Forward() * (shadowHalf * 0.8f);
    CollectItems(viewProj, eye, camera.GetTransform().Forward(), shadowFocus,
                 shadows ? shadowHalf * 1.5f + 40.0f : 0.0f);
    // Opaque draws nearest first: what they hide fails the depth test before it is shaded,
    // which saves a software rasteriser far more than fewer state changes would.
    auto opaqueEnd = std::partition(items_.begin(), items_.end(), [](const DrawItem& d) {
        return !d.material || d.material->color.a >= 0.999f;
    });
    std::sort(items_.begin(), opaqueEnd,
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    // Transparent ones far to near, so what is behind shows through.
    std::sort(opaqueEnd, items_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    stats_.prepareMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prepareStart)
            .count();
    if (shadows) DrawShadowMap(camera, sun);

    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->fbo : 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Sky:
            // The sky is drawn after the opaque draws, only where they left the far plane.
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
    }

    const GlSceneProgram& p = gl_->scene;
    glUseProgram(p.id);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Every mesh is wound clockwise seen from outside (left-handed): the faces turned away
    // from the camera are left out, half the triangles of a closed solid.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    bool frontCw = true;
    glDisable(GL_BLEND);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj.m[0][0]);
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, &lightViewProj_.m[0][0]);
    glUniform3f(p.lightDir, sun.direction.x, sun.direction.y, sun.direction.z);
    glUniform3f(p.lightColor, sun.color.r, sun.color.g, sun.color.b);
    glUniform3f(p.ambient, sun.ambient.r, sun.ambient.g, sun.ambient.b);
    glUniform3f(p.eye, eye.x, eye.y, eye.z);
    const Color fog = settings.skyHorizon;
    glUniform3f(p.fogColor, fog.r, fog.g, fog.b);
    glUniform2f(p.fog, settings.fogStart,
                1.0f / std::max(settings.fogEnd - settings.fogStart, 0.001f));
    const Vector3 forward = camera.GetTransform().Forward();
    glUniform3f(p.viewForward, forward.x, forward.y, forward.z);
    const int shadowMaps = shadows && shadowsRead_ ? 1 : 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMaps ? gl_->shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, gl_->repeatSampler);

    unsigned boundTexture = ~0u;
    std::optional<const Material*> boundMaterial;  // none yet: the first draw binds its own
    const GlMesh* boundMesh = nullptr;
    int boundShadows = -1;
    bool blending = false;
    bool skyPending = camera.clearFlags == CameraClearFlags::Sky;
    auto drawSky = [&] {
        DrawSky(viewProj, eye);
        skyPending = false;
        glUseProgram(p.id);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    };
    const Material fallback;
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        const DrawItem& d = *it;
        if (it == opaqueEnd && !blending) {
            if (skyPending) {
                drawSky();
                boundMesh = nullptr;
            }
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (d.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, d.texture);
            boundTexture = d.texture;
        }
        if (d.material != boundMaterial) {
            const Material& m = d.material ? *d.material : fallback;
            glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform4f(p.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y,
                        m.mainTextureOffset.x, m.mainTextureOffset.y);
            boundMaterial = d.material;
        }
        if (d.mesh != boundMesh) {
            glBindVertexArray(d.mesh->vao);
            boundMesh = d.mesh;
        }
        if (frontCw == d.mirrored) {
            frontCw = !d.mirrored;
            glFrontFace(frontCw ? GL_CW : GL_CCW);  // a mirrored model turns its winding
        }
        const int receive = d.receiveShadows ? shadowMaps : 0;
        if (receive != boundShadows) {
            glUniform1i(p.shadows, receive);
            boundShadows = receive;
        }
        float normal[9];
        NormalMatrix(d.model, normal);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, &d.model.m[0][0]);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * 4));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(d.count / 3);
    }
    if (skyPending) drawSky();
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (showDebugDraw && !camera.targetTexture) DrawDebug(viewProj);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawShadowMap(const Camera& camera, const Sun& sun) {
    const Transform& ct = camera.GetTransform();
    const float wanted = settings.shadowDistance * 0.5f;
    // The shadowed square sits in front of the camera, where the road it looks at is.
    Vector3 focus = ct.Position() + ct.Forward() * (wanted * 0.8f);
    const Quaternion lightRot = Quaternion::LookRotation(
        sun.direction, std::fabs(sun.direction.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
    // The map moves in steps of some metres across the light, each a whole number of texels
    // (the shadows do not crawl), and reaches half a step further than asked, so it holds the
    // square wherever the camera is within its step: on a drive the kept map of still casters
    // is drawn again once a step, not every frame.
    const auto mapTexels = static_cast<float>(settings.shadowMapSize);
    const float stepTexels = std::round(kShadowStep * mapTexels / (2 * wanted + kShadowStep));
    const float step = 2 * wanted * stepTexels / (mapTexels - stepTexels);
    const float half = wanted + step * 0.5f;
    // Whole metres along the light: a camera that sways by a hair keeps the same depths.
    Vector3 local = lightRot.Inverse() * focus;
    local.x = (std::floor(local.x / step) + 0.5f) * step;
    local.y = (std::floor(local.y / step) + 0.5f) * step;
    local.z = std::floor(local.z);
    focus = lightRot * local;
    const float depthRange = 160;  // metres along the light: tall scenery still casts
    const Vector3 origin = focus - sun.direction * (depthRange * 0.5f);
    const Matrix4x4 lightView = Matrix4x4::TRS(origin, lightRot, Vector3::One()).Inverse();
    lightViewProj_ = Ortho(half, 0, depthRange) * lightView;

    // Casters that stood still for a while are drawn into a map kept across frames, redrawn
    // only when the square or one of them changes; the moving ones (the car, a spinning
    // pickup) go into a second map, cleared and drawn each frame only over the rectangle they
    // cover. A software rasteriser pays for every caster texel, and most of the level never
    // moves.
    const auto sortStart = std::chrono::steady_clock::now();
    staticCasters_.clear();
    movingCasters_.clear();
    const int mapSize = settings.shadowMapSize;
    const float size = static_cast<float>(mapSize);
    float lo[2] = {size, size}, hi[2] = {0, 0};  // texels the moving casters cover
    uint64_t digest = kDigestSeed;
    Mix(digest, lightViewProj_);
    Mix(digest, static_cast<uint64_t>(mapSize));
    for (const DrawItem& d : casters_) {
        const Vector3 c = lightView.MultiplyPoint(d.model.MultiplyPoint(d.mesh->center));
        const float r = d.radius;
        if (std::fabs(c.x) > half + r || std::fabs(c.y) > half + r) continue;
        const uint64_t pose = PoseDigest(d.model);
        MeshRenderer::ShadowMotion& motion = d.renderer->shadowMotion;
        if (motion.seen != frame_) {
            // First seen, a caster counts as still: a scene's first frame draws one map.
            motion.stillFrames = motion.seen < 0       ? kSettleFrames
                                 : motion.pose == pose ? motion.stillFrames + 1
                                                       : 0;
            motion.pose = pose;
            motion.seen = frame_;
        }
        if (motion.stillFrames < kSettleFrames) {
            movingCasters_.push_back(&d);
            const float at[2] = {c.x, c.y};
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], ((at[k] - r) / half * 0.5f + 0.5f) * size);
                hi[k] = std::max(hi[k], ((at[k] + r) / half * 0.5f + 0.5f) * size);
            }
            continue;
        }
        staticCasters_.push_back(&d);
        Mix(digest, Word(d.renderer));
        Mix(digest, Word(d.mesh));
        Mix(digest, d.mesh->vao);
        Mix(digest, d.mesh->version);
        Mix(digest, (static_cast<uint64_t>(d.first) << 32) | d.count);
        Mix(digest, pose);
    }
    using Map = GlResources::ShadowMap;
    if (!staticCasters_.empty()) gl_->EnsureShadowMap(Map::Kept, mapSize);
    if (!movingCasters_.empty()) gl_->EnsureShadowMap(Map::Moving, mapSize);
    Mix(digest, gl_->staticShadowTexture);
    // Sorting the casters is finding the draws, as CollectItems is.
    stats_.prepareMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sortStart)
            .count();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The faces turned away from the sun make the map: a lit face is then tested against the
    // far side of its solid, not against itself, and shows no stair pattern (acne) where the
    // light grazes it, as along the side of a car.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(gl_->depthProgram);
    glUniformMatrix4fv(gl_->depthLightViewProj, 1, GL_FALSE, &lightViewProj_.m[0][0]);
    glViewport(0, 0, mapSize, mapSize);
    auto drawCasters = [this](const std::vector<const DrawItem*>& casters) {
        const GlMesh* bound = nullptr;
        bool mirrored = false;
        glFrontFace(GL_CW);
        for (const DrawItem* caster : casters) {
            const DrawItem& d = *caster;
            if (d.mesh != bound) {
                glBindVertexArray(d.mesh->vao);
                bound = d.mesh;
            }
            if (d.mirrored != mirrored) {
                mirrored = d.mirrored;
                glFrontFace(mirrored ? GL_CCW : GL_CW);
            }
            glUniformMatrix4fv(gl_->depthModel, 1, GL_FALSE, &d.model.m[0][0]);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * 4));
            ++stats_.shadowDrawCalls;
        }
    };
    const bool keptChanged = !(staticShadowsReady_ && digest == staticShadowDigest_);
    if (!keptChanged) {
        ++stats_.shadowMapsReused;
    } else {
        // Nothing still (the first frames of a scene): the kept map is left alone, not
        // cleared, and nothing reads it.
        if (!staticCasters_.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl_->staticShadowFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            drawCasters(staticCasters_);
        }
        staticShadowDigest_ = digest;
        staticShadowsReady_ = true;
        staticShadowsDrawn_ = !staticCasters_.empty();
    }
    // The map the scene reads, once per pixel: the kept one with the moving casters drawn over
    // it. Only what changed is copied into it: all of it after the kept map was drawn, else the
    // rectangles the moving casters covered last frame and cover now.
    shadowsRead_ = staticShadowsDrawn_ || !movingCasters_.empty();
    if (shadowsRead_) {
        gl_->EnsureShadowMap(Map::Moving, mapSize);
        TexelRect moved;
        if (!movingCasters_.empty()) {
            // A texel of margin: the receivers' test reads whole texels.
            moved = {std::clamp(static_cast<int>(std::floor(lo[0])) - 1, 0, mapSize),
                     std::clamp(static_cast<int>(std::floor(lo[1])) - 1, 0, mapSize),
                     std::clamp(static_cast<int>(std::ceil(hi[0])) + 1, 0, mapSize),
                     std::clamp(static_cast<int>(std::ceil(hi[1])) + 1, 0, mapSize)};
        }
        TexelRect restore = {0, 0, mapSize, mapSize};
        if (!keptChanged && readMap_ == gl_->shadowTexture) {
            restore = movedRect_;
            if (!moved.Empty()) {
                restore =
                    restore.Empty()
                        ? moved
                        : TexelRect{std::min(restore.x0, moved.x0), std::min(restore.y0, moved.y0),
                                    std::max(restore.x1, moved.x1), std::max(restore.y1, moved.y1)};
            }
        }
        glDisable(GL_SCISSOR_TEST);
        if (!restore.Empty() && staticShadowsDrawn_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->staticShadowFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->shadowFbo);
            glBlitFramebuffer(restore.x0, restore.y0, restore.x1, restore.y1, restore.x0,
                              restore.y0, restore.x1, restore.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        } else if (!restore.Empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo);
            glEnable(GL_SCISSOR_TEST);
            glScissor(restore.x0, restore.y0, restore.x1 - restore.x0, restore.y1 - restore.y0);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        if (!moved.Empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo);
            glEnable(GL_SCISSOR_TEST);
            glScissor(moved.x0, moved.y0, moved.x1 - moved.x0, moved.y1 - moved.y0);
            drawCasters(movingCasters_);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        movedRect_ = moved;
        readMap_ = gl_->shadowTexture;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
}

void GlRenderer::DrawSky(const Matrix4x4& viewProj, Vector3 eye) {
    const Matrix4x4 inverse = viewProj.Inverse();
    // At the far plane behind what is drawn: only the pixels left empty are shaded.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(gl_->skyProgram);
    glUniformMatrix4fv(gl_->skyInverseViewProj, 1, GL_FALSE, &inverse.m[0][0]);
    glUniform3f(gl_->skyEye, eye.x, eye.y, eye.z);
    glUniform3f(gl_->skyTop, settings.skyTop.r, settings.skyTop.g, settings.skyTop.b);
    glUniform3f(gl_->skyHorizon, settings.skyHorizon.r, settings.skyHorizon.g,
                settings.skyHorizon.b);
    glBindVertexArray(gl_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawDebug(const Matrix4x4& viewProj) {
    DebugDraw::Collect(Engine::Current());
    std::vector<float> v;
    auto point = [&](Vector3 p, const Color& c) {
        v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
    };
    constexpr int kSegments = 24;  // per circle of a wire sphere
    for (const DebugShape& s : DebugDraw::Requests()) {
        if (s.kind == DebugShape::Kind::Line) {
            point(s.from, s.color);
            point(s.to, s.color);
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            for (int k = 0; k < kSegments; ++k) {
                auto at = [&](int i) {
                    const float a = 2 * kPi * static_cast<float>(i) / kSegments;
                    const float c = std::cos(a) * s.radius, d = std::sin(a) * s.radius;
                    const Vector3 o = axis == 0   ? Vector3{0, c, d}
                                      : axis == 1 ? Vector3{c, 0, d}
                                                  : Vector3{c, d, 0};
                    return s.from + o;
                };
                point(at(k), s.color);
                point(at(k + 1), s.color);
            }
        }
    }
    if (v.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl_->LineProgram());
    glUniformMatrix4fv(gl_->lineViewProj, 1, GL_FALSE, &viewProj.m[0][0]);
    glBindVertexArray(gl_->lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 7));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderer::SetOverlayState() {
    const PixelSize size = window_->Size();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.width, size.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(0, 0);
}

void GlRenderer::RunOverlays() {
    // By index and on a copy of each pass: a pass may add or remove passes.
    for (size_t i = 0; i < overlays_.size(); ++i) {
        auto pass = overlays_[i].pass;
        if (!pass) continue;
        SetOverlayState();
        Engine::Guard("overlay pass", pass);
    }
    std::erase_if(overlays_, [](const Overlay& o) { return !o.pass; });
    SetOverlayState();
    glDisable(GL_BLEND);
}

Texture GlRenderer::ReadWindowPixels() {
    const PixelSize size = window_->Size();
    Texture out(std::max(size.width, 1), std::max(size.height, 1));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.Width(), out.Height(), GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels().data());
    for (Rgba8& p : out.Pixels()) p.a = 255;  // the window has no meaningful alpha
    return out;
}

Texture GlRenderer::ReadPixels(const RenderTexture& texture) {
    const GlTarget& t = gl_->TargetOf(texture, frame_);
    Texture out(t.width, t.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return out;
}

}  // namespace sd

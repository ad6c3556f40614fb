/*
 * Draws each frame the engine asks for: uploads under a cover, camera views, an optional scaled
 * copy to the window, overlay passes, then a screenshot if one was requested, and last the
 * present. DrawFrame is the centre; OnDraw wraps it with the steps that need a finished back
 * buffer. GPU copies are held by GlResources and looked up with the running frame number, which
 * also drives the periodic eviction. Uploads requested between frames are kept aside and counted
 * in the next frame's stats. The constructor ties the renderer to the window's GL context and to
 * the current engine, if there is one, and the destructor undoes both.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDriverWarmUp.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShadowMaps.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngCodec.h"
#include "platform/render/QualityPresets.h"
#include "platform/render/ViewCover.h"
#include "platform/window/Window.h"

namespace sd {

namespace {

// A non-owning pointer: the constructor sets it and the destructor clears it, so it must not
// outlive the renderer it names.
struct RendererSlot {
    GlRenderer* renderer = nullptr;
};

RendererSlot& Slot() { return EngineLocal<RendererSlot>(); }

constexpr float kSmallestRenderScale = 0.25f;  // of the window's size, whatever a preset asks
// Slightly under 1, so that a scale such as 0.9995 does not cost an extra target and copy for no
// visible gain.
constexpr float kFullScale = 0.999f;  // a render scale from which the view is drawn unscaled
constexpr long kEvictEvery = 120;     // frames between looks for uploads no longer used

}  // namespace

// The context has to be current before GlResources and GlShadowMaps are made, and GlResources
// comes first because the shadow maps are built on it. Without a current engine the renderer is
// not added as a system, so frames are drawn only when the caller asks.
GlRenderer::GlRenderer(Window& window, RenderSettings renderSettings)
    : settings(renderSettings), window_(&window) {
    SDL_GL_MakeCurrent(window.Native(), window.GlContext());
    FinishGlDriverWarmUp();  // the window's context holds the driver now
    gl_ = std::make_unique<GlResources>();
    shadowMaps_ = std::make_unique<GlShadowMaps>(*gl_);
    eventHandler_ = window.AddEventHandler([this](const SDL_Event& e) {
        // Key repeats are ignored, so holding F3 toggles the debug drawing once instead of
        // flickering.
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
        CurrentViewCover().rendererPresent = true;
    }
    Slot().renderer = this;
}

GlRenderer::~GlRenderer() {
    if (engine_) {
        engine_->RemoveSystem(this);
        // Names the stored engine explicitly, since another engine, or none, may be current by
        // now.
        EngineLocal<ViewCover>(*engine_).rendererPresent = false;
    }
    // A renderer made later may have taken the slot; its entry is left alone.
    if (Slot().renderer == this) Slot().renderer = nullptr;
    window_->RemoveEventHandler(eventHandler_);
    // GL deletes objects from whichever context is current, so the window's is selected before the
    // resources go. The shadow maps go first because they were built on gl_.
    SDL_GL_MakeCurrent(window_->Native(), window_->GlContext());
    shadowMaps_.reset();
    gl_.reset();
}

GlRenderer* GlRenderer::Current() { return Slot().renderer; }

// Keeps overlays_ sorted, which the binary search relies on. With orders 0, 10, 20 in the list, a
// new 10 lands just before the 20.
int GlRenderer::AddOverlayPass(int order, std::function<void()> pass) {
    const int id = nextOverlayId_++;
    // After every pass of the same or a lower order: equal orders run in the order added.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const Overlay& x) { return o < x.order; });
    overlays_.insert(at, Overlay{id, order, std::move(pass)});
    return id;
}

// Only empties the entry, so the indices RunOverlays is walking stay valid. An unknown id changes
// nothing.
void GlRenderer::RemoveOverlayPass(int id) {
    for (Overlay& o : overlays_) {
        if (o.id == id) o.pass = nullptr;  // dropped after the passes being run
    }
}

unsigned GlRenderer::GpuTextureOf(const Texture& texture) {
    // DrawFrame resets stats_ at its start, so an upload made between frames is counted in
    // pendingUploads_ and carried over rather than lost.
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
    // Read before Present, because the back buffer's content is undefined after a swap. While the
    // window is minimised or drawing is off, the request simply waits.
    if (!screenshotPath_.empty()) WriteScreenshot();
    window_->Present();
}

// A non-empty path is what marks a request as waiting. A second request before the next drawn
// frame replaces the first, along with its callback.
void GlRenderer::RequestScreenshot(std::string path, ScreenshotDone done) {
    screenshotPath_ = std::move(path);
    screenshotDone_ = std::move(done);
}

void GlRenderer::WriteScreenshot() {
    // The request is taken out before any work, so a failure is not retried every frame and the
    // callback can ask for another screenshot. The explicit clear matters because a moved-from
    // string may hold anything.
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
        // Closing flushes the buffered bytes, so the test below also catches errors that show up
        // only then, such as a full disk.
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
    // Under an opaque cover no camera shows: the frame uploads what the cameras will need.
    ViewCover* cover = engine_ || Engine::HasCurrent() ? &CurrentViewCover() : nullptr;
    // The cover must be marked again for each frame; a mark left from an earlier frame does not
    // hide the cameras.
    const bool covered = cover && cover->coveredFrame == Engine::Current().FrameCount();
    warmUp_ = covered && cover->warmUp;
    if (covered) {
        Engine::Guard("uploads under a cover", [&] { UploadAhead(*cover); });
        // In a warm-up the cameras still draw under the cover; otherwise none do, and the frame
        // takes the path without a window camera.
        if (!warmUp_) cameras.clear();
    }
    // Target-texture cameras first, so a screen showing one sees this frame's picture.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        // A target camera of depth 5 comes before window cameras of depth -1 and 0. Depth decides
        // only within each group, and equal depths keep their list order.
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
    // No camera will fill the window, so it is cleared here. The depth mask is turned on first
    // because glClear leaves depth untouched while it is off.
    if (!anyWindowCamera) {
        const Color h = settings.skyHorizon;
        glClearColor(h.r, h.g, h.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Below full size the window's cameras draw into a smaller target, scaled up into the
    // window before the interface: fewer pixels to shade, the interface as sharp as ever.
    const float scale = std::clamp(settings.renderScale, kSmallestRenderScale, 1.0f);
    sceneSize_ = size;
    const RenderTexture* into = nullptr;
    // The driver compiles its first scaled copy, tens of milliseconds: the game asks for it
    // once at a few pixels at a quiet moment, so that no frame on show pays for it.
    const bool warmScaling = cover && cover->warmUpScaling && !scalingWarmed_ && !anyWindowCamera;
    if (scale < kFullScale && (anyWindowCamera || warmScaling)) {
        // A 1920x1080 window at scale 0.5 gives 960x540; a preset asking for 0.1 is clamped to
        // 0.25 and gives 480x270. The floor of 1 keeps a tiny window from producing an empty
        // target.
        sceneSize_ = {std::max(1, static_cast<int>(std::lround(size.width * scale))),
                      std::max(1, static_cast<int>(std::lround(size.height * scale)))};
        if (!sceneTarget_) {
            sceneTarget_ = RenderTexture::Create(sceneSize_.width, sceneSize_.height, "Scene");
        } else if (sceneTarget_->Width() != sceneSize_.width ||
                   sceneTarget_->Height() != sceneSize_.height) {
            sceneTarget_->Resize(sceneSize_.width, sceneSize_.height);
        }
        into = sceneTarget_.get();
    } else if (warmScaling) {
        // At full size the scaled path waits for a preset below it: a few pixels are enough.
        if (!sceneTarget_) sceneTarget_ = RenderTexture::Create(8, 8, "Scene");
        into = sceneTarget_.get();
    }
    // A camera with its own target gets null here, so only the window's cameras are redirected
    // into the scaled target.
    for (Camera* c : cameras) {
        Engine::Guard("camera draw",
                      [&] { DrawCameraInto(*c, c->targetTexture ? nullptr : into); });
    }
    warmUp_ = false;
    if (into) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->TargetOf(*into, frame_).fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A scissor left on by a camera would also clip the copy.
        glDisable(GL_SCISSOR_TEST);
        if (anyWindowCamera) {
            glBlitFramebuffer(0, 0, sceneSize_.width, sceneSize_.height, 0, 0, size.width,
                              size.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        } else {
            // The warm-up: a corner of what the interface covers anyway.
            glBlitFramebuffer(0, 0, 2, 2, 0, 0, 3, 3, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
        // An ordinary scaled frame counts as well, so the separate warm-up is skipped once one has
        // been drawn.
        scalingWarmed_ = true;
        if (cover) cover->warmUpScaling = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Overlays follow the copy, which would otherwise paint over them. drawing_ stays true until
    // they finish, so textures they upload count in this frame's stats.
    RunOverlays();
    drawing_ = false;
    if (frame_ % kEvictEvery == 0) gl_->Evict(frame_);
}

// Walks all running renderers each time, counting each distinct mesh and main texture once and
// uploading while time remains. The rest are only counted: with 10 assets, 4 already uploaded and
// time for 3 more, it reports 10 in total and 3 pending, and a later covered frame continues from
// there.
void GlRenderer::UploadAhead(ViewCover& cover) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Checked before an upload, not during it, so the last one may run past the budget. A budget
    // of 0 uploads nothing.
    auto inBudget = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count() <
               cover.uploadBudgetMs;
    };
    int total = 0, pending = 0;
    seen_.clear();
    for (MeshRenderer* r : RunningList<MeshRenderer>::Of(Engine::Current())) {
        MeshFilter* filter = r->Filter();
        if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) continue;
        const Mesh& mesh = *filter->sharedMesh;
        // The insert succeeds only for an address not seen in this walk, so a mesh shared by many
        // renderers counts once. Textures use the same set.
        if (seen_.insert(&mesh).second) {
            ++total;
            if (!gl_->IsUploaded(mesh)) {
                if (inBudget()) {
                    gl_->MeshOf(mesh, frame_, stats_.meshUploads);
                } else {
                    ++pending;
                }
            }
        }
        for (const MaterialRef& material : r->sharedMaterials) {
            const Texture* texture = material ? material->mainTexture.get() : nullptr;
            if (!texture || !seen_.insert(texture).second) continue;
            ++total;
            // Mipmapped, as the scene samples it.
            if (gl_->IsUploaded(*texture, true)) continue;
            if (inBudget()) {
                gl_->TextureOf(*texture, frame_, stats_.textureUploads, true);
            } else {
                ++pending;
            }
        }
    }
    cover.assetsTotal = total;
    cover.assetsPending = pending;
    // Set last, so a walk cut short by an exception does not mark its counts as belonging to this
    // frame.
    cover.checkedFrame = Engine::Current().FrameCount();
}

// A view distance of 260 m starts the fog at 60 m. Storing the name lets DrawFrame apply a preset
// only when the wanted name changes, so settings adjusted by hand last until then.
void ApplyQualityPreset(const QualityPreset& preset, RenderSettings& settings) {
    // Of the view distance, at every preset: the default settings' 120 of 520 m.
    constexpr float kFogStartShare = 120.0f / 520.0f;
    settings.renderScale = preset.renderScale;
    settings.shadowMapSize = preset.shadowMapSize;
    settings.fogEnd = preset.viewDistance;
    settings.fogStart = preset.viewDistance * kFogStartShare;
    settings.quality = preset.name;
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
    // A bound sampler object would override the texture's own filtering and wrapping.
    glBindSampler(0, 0);
}

void GlRenderer::RunOverlays() {
    // By index and on a copy of each pass: a pass may add or remove passes.
    for (size_t i = 0; i < overlays_.size(); ++i) {
        // A pass that removes itself would otherwise destroy the function while it runs, and one
        // that adds a pass could make the vector move it.
        auto pass = overlays_[i].pass;
        if (!pass) continue;
        SetOverlayState();
        Engine::Guard("overlay pass", pass);
    }
    std::erase_if(overlays_, [](const Overlay& o) { return !o.pass; });
    // The last pass may leave any state behind, so it is reset once more, with blending off.
    SetOverlayState();
    glDisable(GL_BLEND);
}

Texture GlRenderer::ReadWindowPixels() {
    const PixelSize size = window_->Size();
    Texture out(std::max(size.width, 1), std::max(size.height, 1));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The window's own framebuffer reads from GL_BACK; render targets name a colour attachment
    // instead, as ReadPixels does.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.Width(), out.Height(), GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels().data());
    for (Rgba8& p : out.Pixels()) p.a = 255;  // the window has no meaningful alpha
    return out;
}

Texture GlRenderer::ReadPixels(const RenderTexture& texture) {
    // The sizes come from the GPU target, so the buffer matches what is read. Alpha is kept as
    // drawn, unlike the window's.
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

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/window/Window.h"

namespace sd {

class Camera;
class Window;
class GlResources;
class GlShadowMaps;
struct GlDrawItem;
struct GlSun;
struct ViewCover;

// How the daylight scene looks: sky, fog and shadows. Colours are sRGB, as LOOK.md gives them.
struct RenderSettings {
    Color skyTop{0.357f, 0.655f, 0.902f, 1};            // #5BA7E6
    Color skyHorizon{0.812f, 0.910f, 0.969f, 1};        // #CFE8F7
    float fogStart = 120;                               // metres from the camera
    float fogEnd = 520;                                 // metres; fully the horizon colour
    Vector3 defaultSunDirection{-0.35f, -0.85f, 0.4f};  // where light travels without a Light
    int shadowMapSize = 2048;                           // pixels a side; 0 turns shadows off
    float shadowDistance = 70;  // metres of the shadowed square around what the camera sees
    // Of the window's size the window's 3D view is drawn at, then scaled up to it; the
    // interface is drawn at full size over it.
    float renderScale = 1;
    std::string quality = "high";  // the preset these settings come from, for reports
};

struct QualityPreset;
// Sets what a preset decides (render scale, shadows, view distance) in the renderer's
// settings, the rest left as it is.
void ApplyQualityPreset(const QualityPreset& preset, RenderSettings& settings);

// What one drawn frame cost, for tests and the benchmark.
struct RenderStats {
    int drawCalls = 0;  // scene draws of the cameras, sky and debug lines left out
    int shadowDrawCalls = 0;
    int shadowMapsReused = 0;  // shadow maps kept from the last frame: nothing in them moved
    int culled = 0;  // renderers left out as outside a camera's view or past the total fog
    int triangles = 0;
    int meshUploads = 0;  // meshes sent to the GPU this frame
    int textureUploads = 0;
    double prepareMs = 0;  // CPU time finding, culling and sorting the draws, GL left out
};

// The OpenGL 3.3 backend of the renderer: draws every camera's view of the active scenes
// each frame (the engine's drawing step), then the overlay passes (the interface), then shows
// the frame. Made while an engine is current, it is that engine's renderer until destroyed,
// which must happen before the window and the engine go. Headless there is none, and nothing
// GL is touched.
class GlRenderer : public EngineSystem {
public:
    explicit GlRenderer(Window& window, RenderSettings settings = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The current engine's renderer; null headless.
    static GlRenderer* Current();

    RenderSettings settings;

    // ---- overlay passes ----
    // Run after the 3D pass of each drawn frame in rising order (equal orders in the order
    // added), into the window's framebuffer with a known 2D state: full-window viewport, no
    // depth test, no face culling, no scissor, alpha blending (src alpha, 1 - src alpha),
    // program, vertex array and texture unit 0. Returns an id for RemoveOverlayPass.
    int AddOverlayPass(int order, std::function<void()> pass);
    void RemoveOverlayPass(int id);

    // ---- textures for the interface ----
    // The GL texture name holding these pixels: uploaded on first use, again only when the
    // texture's version changes. Linear filtering, clamped edges, row 0 at v = 0.
    unsigned GpuTextureOf(const Texture& texture);
    // The colour texture a camera with this target draws into (made on first use).
    unsigned GpuTextureOf(const RenderTexture& texture);

    // ---- frames ----
    // The engine's drawing step: draws and shows a frame unless the window is minimised.
    void OnDraw() override;
    // Draws a frame into the window's back buffer without showing it.
    void DrawFrame();
    // Draws what one camera sees into its target texture, or into the window without one.
    void DrawCamera(Camera& camera);
    // What the last frame's window cameras were drawn into: the window's size times the
    // render scale.
    PixelSize SceneSize() const { return sceneSize_; }
    // The window's back buffer as drawn (call after DrawFrame, before it is shown), or a
    // render texture's pixels; row 0 is the bottom row, as Texture keeps them.
    Texture ReadWindowPixels();
    Texture ReadPixels(const RenderTexture& texture);
    // Writes the next drawn frame to a PNG file (F12 asks for one). `done`, when given, hears
    // whether it was written and the message logged (the path, or what went wrong).
    using ScreenshotDone = std::function<void(bool written, const std::string& message)>;
    void RequestScreenshot(std::string path, ScreenshotDone done = {});

    // Spheres and lines of DebugDraw over the scene; F3 toggles it.
    bool showDebugDraw = false;
    // Off: frames step without being drawn (the window catching up on fixed frames).
    bool drawFrames = true;

    const RenderStats& LastFrameStats() const { return stats_; }
    Window& GetWindow() const { return *window_; }

private:
    struct Overlay {
        int id;
        int order;
        std::function<void()> pass;
    };
    // The draws a camera sees, and the shadow casters within `shadowReach` metres of the
    // shadowed square's centre (none when it is 0).
    void CollectItems(const Matrix4x4& viewProj, Vector3 eye, Vector3 viewForward,
                      Vector3 shadowFocus, float shadowReach);
    void DrawSky(const Matrix4x4& viewProj, Vector3 eye);
    void DrawDebug(const Matrix4x4& viewProj);
    void RunOverlays();
    void WriteScreenshot();
    void SetOverlayState();
    // Uploads, within the cover's budget, the meshes and textures of the live renderers not
    // yet on the GPU, and reports how many remain.
    void UploadAhead(ViewCover& cover);
    // `into`: a target standing in for the window (the scaled-down 3D view), else null.
    void DrawCameraInto(Camera& camera, const RenderTexture* into);
    void DrawView(Camera& camera, const RenderTexture* into);  // DrawCameraInto, untimed

    Window* window_;
    Engine* engine_ = nullptr;
    std::unique_ptr<GlResources> gl_;
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    int eventHandler_ = 0;
    std::unique_ptr<GlShadowMaps> shadowMaps_;
    std::vector<GlDrawItem> items_;
    std::vector<GlDrawItem> casters_;
    std::unordered_set<const void*> seen_;  // assets already counted by UploadAhead
    std::string screenshotPath_;
    ScreenshotDone screenshotDone_;
    RenderStats stats_;
    RenderTextureRef sceneTarget_;  // the window's 3D view below full size
    PixelSize sceneSize_;
    int pendingUploads_ = 0;      // texture uploads asked for between frames
    bool warmUp_ = false;         // this frame's cameras draw into a few pixels under a cover
    bool scalingWarmed_ = false;  // the scaled-up copy of the 3D view has been made once
    bool drawing_ = false;
    long frame_ = 0;
};

// GlRenderer::Current()->GpuTextureOf(texture), or 0 headless.
unsigned GpuTextureOf(const Texture& texture);
unsigned GpuTextureOf(const RenderTexture& texture);

}  // namespace sd

#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace sd {

class Mesh;
class Texture;
class RenderTexture;

// A mesh as uploaded: one vertex buffer (position, normal, uv) and one index buffer holding
// every sub-mesh one after the other.
struct GlMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    size_t vertexCount = 0;
    struct Range {
        unsigned first = 0;  // index into the index buffer
        unsigned count = 0;  // indices
    };
    std::vector<Range> subMeshes;
    Vector3 center;    // local bounding sphere
    float radius = 0;  // metres
    Vector3 extents;   // half size of the local bounding box, metres
    int triangles = 0;
    long lastUsed = 0;  // frame
};

struct GlTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    long lastUsed = 0;
};

struct GlSceneProgram {
    unsigned id = 0;
    int model, normalMatrix, viewProj, lightViewProj, uvTransform, color, mainTex, shadowMap,
        shadows, viewForward, lightDir, lightColor, ambient, eye, fogColor, fog;
};

// Everything the renderer keeps on the GPU, made and freed with a current GL context.
// Uploaded copies are looked up by the source's id and refreshed when its version moves on;
// copies unused for a while are freed (their sources may be gone).
class GlResources {
public:
    static constexpr long kIdleFrames = 600;  // frames unused before an uploaded copy is freed

    GlResources();  // throws std::runtime_error when a program does not build
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // Uploads when new or changed; `uploads` counts the uploads made.
    const GlMesh& MeshOf(const Mesh& mesh, long frame, int& uploads);
    // `mipmaps`: the scene samples it minified, so its smaller levels are made (once per
    // version); the interface draws level 0 only and never pays for them.
    unsigned TextureOf(const Texture& texture, long frame, int& uploads, bool mipmaps = false);
    // Whether MeshOf / TextureOf would upload nothing now.
    bool IsUploaded(const Mesh& mesh) const;
    bool IsUploaded(const Texture& texture, bool mipmaps) const;
    const GlTarget& TargetOf(const RenderTexture& texture, long frame);
    // The framebuffer and depth texture of one of the two shadow maps at this size, made on
    // first need (a scene where nothing moves pays for one map) and remade, both, when the
    // size changes.
    enum class ShadowMap { Moving, Kept };
    void EnsureShadowMap(ShadowMap which, int size);
    void Evict(long frame);

    GlSceneProgram scene;
    unsigned depthProgram = 0;
    int depthModel = -1, depthLightViewProj = -1;
    unsigned skyProgram = 0;
    int skyInverseViewProj = -1, skyEye = -1, skyTop = -1, skyHorizon = -1;
    // The debug lines' program, compiled on first use: most runs never show them, and each
    // compile is start-up time. lineViewProj is set once it is.
    unsigned LineProgram();
    int lineViewProj = -1;

    unsigned whiteTexture = 0;   // stands in for a missing main texture
    unsigned repeatSampler = 0;  // material textures tile in the 3D pass
    unsigned emptyVao = 0;       // the sky draws without vertex data
    unsigned lineVao = 0, lineVbo = 0;
    // The shadow map the scene reads, and that of what stood still, kept across frames: each
    // frame the first is the second with what moves drawn over it.
    unsigned shadowFbo = 0, shadowTexture = 0;
    unsigned staticShadowFbo = 0, staticShadowTexture = 0;
    int shadowSize = 0;

private:
    unsigned lineProgram = 0;
    struct GlTexture {
        unsigned name = 0;
        uint64_t version = 0;
        long lastUsed = 0;
        bool mipmapped = false;  // levels below 0 made for this version
    };
    std::unordered_map<uint64_t, GlMesh> meshes_;
    // Move on (unique across every GlResources of the process) whenever an entry of meshes_
    // or textures_ goes: the slots pointing into it are then stale.
    uint64_t meshStamp_, textureStamp_;
    std::unordered_map<uint64_t, GlTexture> textures_;
    std::unordered_map<uint64_t, GlTarget> targets_;
};

}  // namespace sd

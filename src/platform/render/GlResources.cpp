/*
 * Creates the renderer's GL objects and turns meshes, textures and render textures into GPU copies
 * on demand. A request finds the copy by the source's id, marks it with the frame number, and
 * rebuilds its contents only if the version or size no longer matches. Meshes and textures also
 * remember their copy in a slot on the source, valid while the slot's stamp equals the one held
 * here. Evict frees copies left idle and renews that stamp, so references handed out earlier must
 * not be kept across it. Shadow maps and the line program stay unmade until asked for.
 */
#include "platform/render/GlResources.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace sd {
namespace {

// Interleaved layout that the attribute pointers in MeshOf describe: 32 bytes a vertex, the normal
// at byte 12 and the uv at byte 24. Changing a field here means changing those pointers and the
// shader's attribute locations too.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// Clears the names only, so version and vertexCount keep their old values; the zero vao is what
// marks the entry as having no buffers.
void FreeMesh(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m.vao = m.vbo = m.ebo = 0;
}

// Stamps of the GPU slots, unique in the process.
uint64_t NextStamp() {
    // Atomic because the counter is shared by every GlResources of the process. It starts at 1, so
    // 0 is not handed out as a stamp.
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Resets the whole entry, size and lastUsed included, so a caller that goes on using it has to
// fill those in again.
void FreeTarget(GlTarget& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

}  // namespace

GlResources::GlResources() : meshStamp_(NextStamp()), textureStamp_(NextStamp()) {
    scene.id = CompileGlProgram("scene", glsl::kSceneVertex, glsl::kSceneFragment);
    // GL answers -1 for a uniform the linked program does not use, and setting location -1 is
    // silently ignored, so a uniform dropped from a shader raises no error here.
    auto loc = [&](const char* name) { return glGetUniformLocation(scene.id, name); };
    scene.model = loc("uModel");
    scene.normalMatrix = loc("uNormalMatrix");
    scene.viewProj = loc("uViewProj");
    scene.lightViewProj = loc("uLightViewProj");
    scene.uvTransform = loc("uUvTransform");
    scene.color = loc("uColor");
    scene.mainTex = loc("uMainTex");
    scene.shadowMap = loc("uShadowMap");
    scene.shadows = loc("uShadows");
    scene.viewForward = loc("uViewForward");
    scene.lightDir = loc("uLightDir");
    scene.lightColor = loc("uLightColor");
    scene.ambient = loc("uAmbient");
    scene.eye = loc("uEye");
    scene.fogColor = loc("uFogColor");
    scene.fog = loc("uFog");
    // glUniform writes to the program in use, hence the bind first. The sampler units are stored
    // in the program, so setting them once is enough: the main texture on unit 0, the shadow map
    // on unit 1.
    glUseProgram(scene.id);
    glUniform1i(scene.mainTex, 0);
    glUniform1i(scene.shadowMap, 1);

    depthProgram = CompileGlProgram("shadow depth", glsl::kDepthVertex, glsl::kDepthFragment);
    depthModel = glGetUniformLocation(depthProgram, "uModel");
    depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");

    skyProgram = CompileGlProgram("sky", glsl::kSkyVertex, glsl::kSkyFragment);
    skyInverseViewProj = glGetUniformLocation(skyProgram, "uInverseViewProj");
    skyEye = glGetUniformLocation(skyProgram, "uEye");
    skyTop = glGetUniformLocation(skyProgram, "uTop");
    skyHorizon = glGetUniformLocation(skyProgram, "uHorizon");

    glUseProgram(0);

    // The scene shader multiplies uColor by the texel, so opaque white leaves the material's
    // colour and alpha as they are.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps. At 1 x 1, level 0 is already the full chain,
    // so this texture also works under repeatSampler's mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // A sampler bound to a unit overrides the parameters of the texture there, so one texture can
    // clamp in one pass and tile in another. With this minifying filter a texture lacking its
    // smaller levels is incomplete, so it has to come from TextureOf with mipmaps set.
    glGenSamplers(1, &repeatSampler);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Mipmaps in the scene: distant road neither shimmers nor reads texels far apart.
    glSamplerParameteri(repeatSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // A core profile context refuses to draw with no vertex array bound, even when the shader
    // works from gl_VertexID alone.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineVbo);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glEnableVertexAttribArray(0);
    // Seven floats a vertex, 28 bytes: position in the first three, RGBA colour from byte 12. The
    // pointer call records lineVbo in the vertex array, so unbinding the buffer below loses
    // nothing.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Call this before reading lineViewProj, which stays -1 until the first compile. If compiling
// throws, lineProgram is still 0 and the next call tries again.
unsigned GlResources::LineProgram() {
    if (!lineProgram) {
        lineProgram = CompileGlProgram("debug lines", glsl::kLineVertex, glsl::kLineFragment);
        lineViewProj = glGetUniformLocation(lineProgram, "uViewProj");
    }
    return lineProgram;
}

// GL ignores the name 0 in these calls, so shadow maps and a line program that were not made need
// no check. The context has to be current here as well.
GlResources::~GlResources() {
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    for (auto& [id, t] : targets_) FreeTarget(t);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &staticShadowFbo);
    glDeleteTextures(1, &staticShadowTexture);
    glDeleteTextures(1, &whiteTexture);
    glDeleteSamplers(1, &repeatSampler);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &lineVao);
    glDeleteBuffers(1, &lineVbo);
    glDeleteProgram(scene.id);
    glDeleteProgram(depthProgram);
    glDeleteProgram(skyProgram);
    glDeleteProgram(lineProgram);
}

// Finds or creates the entry, then uploads if its version or vertex count differs from the mesh's.
// The returned reference survives later insertions, since unordered_map does not move its
// elements, but not the entry's eviction.
const GlMesh& GlResources::MeshOf(const Mesh& mesh, long frame, int& uploads) {
    // The slot saves a hash lookup per renderer and frame; map entries stay put until erased.
    GpuSlot& slot = mesh.gpuSlot;
    // A stamp from another GlResources, or from before an eviction, fails the test, so the old
    // pointer is not followed. The map's operator[] adds an empty entry for a new id, whose zero
    // vao then forces the upload.
    if (slot.stamp != meshStamp_) slot = {meshStamp_, &meshes_[mesh.Id()]};
    GlMesh& m = *static_cast<GlMesh*>(slot.copy);
    m.lastUsed = frame;
    // The vertex count guards against in-place edits that forgot MarkChanged.
    if (m.vao && m.version == mesh.Version() && m.vertexCount == mesh.vertices.size()) return m;
    ++uploads;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
    } else {
        // The index buffer's binding belongs to the vertex array and returns with it. The
        // GL_ARRAY_BUFFER binding does not, and glBufferData below would otherwise write to
        // whichever buffer was bound last.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    }
    const size_t n = mesh.vertices.size();
    // Meshes without normals get the flat-shaded ones of their triangles.
    std::vector<Vector3> computed;
    const std::vector<Vector3>* normals = &mesh.normals;
    // Also covers a normal count that does not fit the vertices. The work is done on a copy
    // because the source is const, and the result moves to `computed`, which has to outlive the
    // loop that reads through `normals`.
    if (mesh.normals.size() != n) {
        Mesh copy;
        copy.vertices = mesh.vertices;
        for (int s = 0; s < mesh.SubMeshCount(); ++s) copy.SetTriangles(mesh.GetTriangles(s), s);
        copy.RecalculateNormals();
        computed = std::move(copy.normals);
        normals = &computed;
    }
    // With a uv count that differs from the vertex count, the whole list is ignored rather than
    // read past its end.
    const bool hasUv = mesh.uv.size() == n;
    std::vector<Vertex> vertices(n);
    // Starts inside out, so the first vertex replaces both corners.
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = mesh.vertices[i], nn = (*normals)[i];
        const Vector2 t = hasUv ? mesh.uv[i] : Vector2{};
        vertices[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {t.x, t.y}};
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    std::vector<uint32_t> indices;
    // Each range starts where the indices gathered so far end: sub-meshes of 6 and 9 indices
    // become {0, 6} and {6, 9}, five triangles in all. An empty sub-mesh still gets its range, so
    // positions here match the mesh's sub-mesh numbers.
    m.subMeshes.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        m.subMeshes.push_back(
            {static_cast<unsigned>(indices.size()), static_cast<unsigned>(tris.size())});
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding elsewhere cannot replace the one recorded in
    // this vertex array.
    glBindVertexArray(0);
    m.version = mesh.Version();
    m.vertexCount = n;
    m.triangles = static_cast<int>(indices.size() / 3);
    // Without vertices lo and hi still hold their inside-out start values, which would give a huge
    // radius and negative extents.
    if (n == 0) {
        m.center = {};
        m.radius = 0;
        m.extents = {};
    } else {
        m.center = (lo + hi) * 0.5f;
        // Half the box's diagonal, so the sphere holds the whole box though it may not be the
        // tightest: a box of 6 x 8 x 0 gets radius 5 and extents 3, 4, 0.
        m.radius = (hi - lo).Magnitude() * 0.5f;
        m.extents = (hi - lo) * 0.5f;
    }
    return m;
}

namespace {

// The smaller levels of the bound texture, each texel the mean of the 2 x 2 above it, made
// here and uploaded level by level: the driver's own mipmap generation costs a software
// rasteriser a shader compile on its first use, tens of milliseconds in one frame.
void UploadSmallerLevels(const Texture& texture) {
    // Works on the texture bound by the caller, whose level 0 must already be there. Sizes halve
    // rounding down, but not below 1, until both are 1: 5 x 3 gives 2 x 1, then 1 x 1. An odd last
    // column or row is left out of the means.
    int w = texture.Width(), h = texture.Height();
    std::vector<Rgba8> above(texture.Pixels().begin(), texture.Pixels().end()), level;
    // Indices in size_t from the start, so a large texture's products cannot overflow int.
    auto at = [](int x, int y, int width) {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    };
    for (int l = 1; w > 1 || h > 1; ++l) {
        const int lw = std::max(1, w / 2), lh = std::max(1, h / 2);
        level.resize(static_cast<size_t>(lw) * static_cast<size_t>(lh));
        for (int y = 0; y < lh; ++y) {
            // The clamp acts only once a side is down to 1: both samples then fall on the same
            // row, or column below, and the mean is taken along the other side alone.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < lw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const Rgba8 q[4] = {above[at(x0, y0, w)], above[at(x1, y0, w)],
                                    above[at(x0, y1, w)], above[at(x1, y1, w)]};
                auto mean = [&](uint8_t Rgba8::*channel) {
                    const int sum = q[0].*channel + q[1].*channel + q[2].*channel + q[3].*channel;
                    // Adding 2 rounds to nearest: 255, 255, 0, 0 sum to 510 and give 128. Four
                    // times 255 gives 255, so the result fits the byte.
                    return static_cast<uint8_t>((sum + 2) / 4);
                };
                level[at(x, y, lw)] = {mean(&Rgba8::r), mean(&Rgba8::g), mean(&Rgba8::b),
                                       mean(&Rgba8::a)};
            }
        }
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
        // The level just made is the source of the next one, and the old source's storage is
        // reused for it.
        above.swap(level);
        w = lw;
        h = lh;
    }
}

}  // namespace

// Looks in the map and not through the slot, so asking neither creates an entry nor renews
// lastUsed. The conditions have to stay the same as MeshOf's early return.
bool GlResources::IsUploaded(const Mesh& mesh) const {
    const auto it = meshes_.find(mesh.Id());
    return it != meshes_.end() && it->second.vao && it->second.version == mesh.Version() &&
           it->second.vertexCount == mesh.vertices.size();
}

// A current copy without smaller levels counts as not uploaded when mipmaps are wanted, although
// TextureOf adds those levels without raising `uploads`.
bool GlResources::IsUploaded(const Texture& texture, bool mipmaps) const {
    const auto it = textures_.find(texture.Id());
    return it != textures_.end() && it->second.name && it->second.version == texture.Version() &&
           (it->second.mipmapped || !mipmaps);
}

// Returns the current copy, adds only its missing smaller levels, or uploads the pixels anew.
// Either kind of upload leaves no 2D texture bound on the active unit, so callers bind after
// calling, not before.
unsigned GlResources::TextureOf(const Texture& texture, long frame, int& uploads, bool mipmaps) {
    GpuSlot& slot = texture.gpuSlot;
    if (slot.stamp != textureStamp_) slot = {textureStamp_, &textures_[texture.Id()]};
    GlTexture& t = *static_cast<GlTexture*>(slot.copy);
    t.lastUsed = frame;
    if (t.name && t.version == texture.Version()) {
        if (mipmaps && !t.mipmapped) {
            glBindTexture(GL_TEXTURE_2D, t.name);
            UploadSmallerLevels(texture);
            glBindTexture(GL_TEXTURE_2D, 0);
            t.mipmapped = true;
        }
        return t.name;
    }
    ++uploads;
    if (!t.name) {
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        // A filter without mipmaps keeps the texture complete with level 0 alone.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, t.name);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 is the bottom row in both, so the pixels go up as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.Pixels().data());
    if (mipmaps) UploadSmallerLevels(texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    t.version = texture.Version();
    // Set to false too: after a new version goes up without mipmaps, smaller levels from the
    // previous one may remain, and the flag makes the next mipmapped request replace them.
    t.mipmapped = mipmaps;
    return t.name;
}

// Keeps the target while the size matches and otherwise rebuilds all three objects. New storage
// has undefined contents until something is drawn or cleared. Building leaves the default
// framebuffer bound, so the caller binds the target itself afterwards.
const GlTarget& GlResources::TargetOf(const RenderTexture& texture, long frame) {
    GlTarget& t = targets_[texture.Id()];
    t.lastUsed = frame;
    if (t.fbo && t.width == texture.Width() && t.height == texture.Height()) return t;
    if (t.fbo) FreeTarget(t);
    // Set again because FreeTarget has just zeroed it; Evict would otherwise take the new target
    // for one long idle.
    t.lastUsed = frame;
    t.width = texture.Width();
    t.height = texture.Height();
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Freed before throwing, so the entry has fbo 0 and the next request builds it afresh
        // instead of returning a broken target.
        FreeTarget(t);
        throw std::runtime_error("render texture '" + texture.Name() +
                                 "': framebuffer incomplete (status " + std::to_string(status) +
                                 ")");
    }
    return t;
}

// shadowSize covers both maps, so a new size drops both but makes only the one asked for. The
// other's zero framebuffer name makes its own next call build it. Like TargetOf, a build ends with
// the default framebuffer bound.
void GlResources::EnsureShadowMap(ShadowMap which, int size) {
    const bool kept = which == ShadowMap::Kept;
    if (shadowSize == size && (kept ? staticShadowFbo : shadowFbo)) return;
    auto make = [size](unsigned& fbo, unsigned& texture) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Sixteen bits over the 160 m the light sees are 2.4 mm, far below the receivers'
        // bias; half the bytes of 24 are half the clearing and writing for a software
        // rasteriser, and half the memory to make at a scene's first frame.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        // One depth test per pixel: the map is fine enough for crisp low-poly shadows, and a
        // software rasteriser pays for every extra test across the whole road.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Compared in the shader: a plain depth fetch is the fast path of a software rasteriser.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // The map has no colour attachment, and GL 3.3 calls a framebuffer incomplete if its draw
        // or read buffer names a missing one. Both settings are stored in the bound framebuffer.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    if (shadowSize != size) {
        for (unsigned* fbo : {&shadowFbo, &staticShadowFbo}) glDeleteFramebuffers(1, fbo);
        for (unsigned* texture : {&shadowTexture, &staticShadowTexture})
            glDeleteTextures(1, texture);
        // Zeroed because `make` deletes the names it is given: GL may reuse a freed name, and a
        // second delete would then destroy an unrelated object.
        shadowFbo = staticShadowFbo = shadowTexture = staticShadowTexture = 0;
        shadowSize = size;
    }
    if (kept) {
        make(staticShadowFbo, staticShadowTexture);
    } else {
        make(shadowFbo, shadowTexture);
    }
}

// A copy last used in frame 100 stays through frame 700 and goes in a call at frame 701 or later.
void GlResources::Evict(long frame) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame - it->second.lastUsed <= kIdleFrames) {
            ++it;
            continue;
        }
        FreeMesh(it->second);
        it = meshes_.erase(it);
        // Sources still alive hold raw pointers into the map. A new stamp sends all of them
        // through the lookup again, which costs a hash each but no upload for the copies that
        // remain.
        meshStamp_ = NextStamp();
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame - it->second.lastUsed <= kIdleFrames) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.name);
        it = textures_.erase(it);
        textureStamp_ = NextStamp();
    }
    // No stamp to renew here: TargetOf looks in the map on every call, so no source points at an
    // entry.
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (frame - it->second.lastUsed <= kIdleFrames) {
            ++it;
            continue;
        }
        FreeTarget(it->second);
        it = targets_.erase(it);
    }
}

}  // namespace sd

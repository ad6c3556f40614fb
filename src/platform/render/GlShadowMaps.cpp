#include "platform/render/GlShadowMaps.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>

#include "platform/core/Transform.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlResources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ViewMath.h"

namespace sd {

namespace {

constexpr float kFocusAhead = 0.8f;      // of the square's half width, ahead of the camera
constexpr float kReachShare = 1.5f;      // of the square's half width: past its corners
constexpr float kTallSceneryReach = 40;  // metres more for the long shadows of tall scenery
constexpr float kDepthRange = 160;       // metres along the light: tall scenery still casts
constexpr float kOffsetFactor = 1.5f, kOffsetUnits = 2.0f;  // depth bias of the map's faces
constexpr float kSteepSun = 0.99f;  // of a unit vector's height: the sun is overhead
// A world pose is compared to a tenth of a millimetre (and of a milliradian), far below a
// shadow-map texel: a car at rest settles by less than that every physics step.
constexpr float kPoseSteps = 1e4f;  // per metre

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

uint64_t PoseDigest(const Matrix4x4& m) {
    uint64_t digest = kDigestSeed;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 3; ++row)
            Mix(digest, static_cast<uint64_t>(std::llround(m.m[col][row] * kPoseSteps)));
    }
    return digest;
}

}  // namespace

Vector3 GlShadowMaps::FocusOf(const Transform& camera, float shadowDistance) {
    return camera.Position() + camera.Forward() * (shadowDistance * 0.5f * kFocusAhead);
}

float GlShadowMaps::CasterReach(float shadowDistance) {
    return shadowDistance * 0.5f * kReachShare + kTallSceneryReach;
}

void GlShadowMaps::Draw(const Transform& camera, const GlSun& sun,
                        const std::vector<GlDrawItem>& casters, const RenderSettings& settings,
                        long frame, RenderStats& stats) {
    const float wanted = settings.shadowDistance * 0.5f;
    Vector3 focus = FocusOf(camera, settings.shadowDistance);
    const Quaternion lightRot = Quaternion::LookRotation(
        sun.direction, std::fabs(sun.direction.y) > kSteepSun ? Vector3::Forward() : Vector3::Up());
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
    const Vector3 origin = focus - sun.direction * (kDepthRange * 0.5f);
    const Matrix4x4 lightView = Matrix4x4::TRS(origin, lightRot, Vector3::One()).Inverse();
    lightViewProj_ = OrthoProjection(half, 0, kDepthRange) * lightView;

    const auto sortStart = std::chrono::steady_clock::now();
    stillCasters_.clear();
    movingCasters_.clear();
    const int mapSize = settings.shadowMapSize;
    const float size = static_cast<float>(mapSize);
    float lo[2] = {size, size}, hi[2] = {0, 0};  // texels the moving casters cover
    uint64_t digest = kDigestSeed;
    Mix(digest, lightViewProj_);
    Mix(digest, static_cast<uint64_t>(mapSize));
    for (const GlDrawItem& d : casters) {
        const Vector3 c = lightView.MultiplyPoint(d.model.MultiplyPoint(d.mesh->center));
        const float r = d.radius;
        if (std::fabs(c.x) > half + r || std::fabs(c.y) > half + r) continue;
        const uint64_t pose = PoseDigest(d.model);
        MeshRenderer::ShadowMotion& motion = d.renderer->shadowMotion;
        if (motion.seen != frame) {
            // First seen, a caster counts as still: a scene's first frame draws one map.
            motion.stillFrames = motion.seen < 0       ? kSettleFrames
                                 : motion.pose == pose ? motion.stillFrames + 1
                                                       : 0;
            motion.pose = pose;
            motion.seen = frame;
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
        stillCasters_.push_back(&d);
        Mix(digest, Word(d.renderer));
        Mix(digest, Word(d.mesh));
        Mix(digest, d.mesh->vao);
        Mix(digest, d.mesh->version);
        Mix(digest, (static_cast<uint64_t>(d.first) << 32) | d.count);
        Mix(digest, pose);
    }
    using Map = GlResources::ShadowMap;
    if (!stillCasters_.empty()) gl_->EnsureShadowMap(Map::Kept, mapSize);
    if (!movingCasters_.empty()) gl_->EnsureShadowMap(Map::Moving, mapSize);
    Mix(digest, gl_->staticShadowTexture);
    // Sorting the casters is finding the draws, as the camera pass's collecting is.
    stats.prepareMs +=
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
    glPolygonOffset(kOffsetFactor, kOffsetUnits);
    glUseProgram(gl_->depthProgram);
    glUniformMatrix4fv(gl_->depthLightViewProj, 1, GL_FALSE, &lightViewProj_.m[0][0]);
    glViewport(0, 0, mapSize, mapSize);
    const bool keptChanged = !(keptReady_ && digest == keptDigest_);
    if (!keptChanged) {
        ++stats.shadowMapsReused;
    } else {
        // Nothing still (the first frames of a scene): the kept map is left alone, not
        // cleared, and nothing reads it.
        if (!stillCasters_.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl_->staticShadowFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawCasters(stillCasters_, stats);
        }
        keptDigest_ = digest;
        keptReady_ = true;
        keptDrawn_ = !stillCasters_.empty();
    }
    // The map the scene reads, once per pixel: the kept one with the moving casters drawn over
    // it. Only what changed is copied into it: all of it after the kept map was drawn, else the
    // rectangles the moving casters covered last frame and cover now.
    read_ = keptDrawn_ || !movingCasters_.empty();
    if (read_) {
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
        if (!restore.Empty() && keptDrawn_) {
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
            DrawCasters(movingCasters_, stats);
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

void GlShadowMaps::DrawCasters(const std::vector<const GlDrawItem*>& casters, RenderStats& stats) {
    const GlMesh* bound = nullptr;
    bool mirrored = false;
    glFrontFace(GL_CW);
    for (const GlDrawItem* caster : casters) {
        const GlDrawItem& d = *caster;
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
        ++stats.shadowDrawCalls;
    }
}

}  // namespace sd

// The camera pass of the renderer: what a camera sees, culled and sorted, drawn over the sky
// with the sun's shadows, and the debug shapes over it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include <epoxy/gl.h>

#include "platform/core/Entity.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/GlDrawItem.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShadowMaps.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ViewMath.h"

namespace sd {

namespace {

constexpr float kFlatCasterHeight = 0.1f;  // metres of half height: below it nothing casts
constexpr int kWarmUpPixels = 8;           // a side of the corner a warm-up draws into
constexpr float kOpaqueAlpha = 0.999f;     // a material's alpha from which nothing shows through

GlSun FindSun(Engine& engine, const RenderSettings& settings) {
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

void GlRenderer::CollectItems(const Matrix4x4& viewProj, Vector3 eye, Vector3 viewForward,
                              Vector3 shadowFocus, float shadowReach) {
    items_.clear();
    casters_.clear();
    Frustum frustum = Frustum::Of(viewProj);
    // Nothing beyond where the fog is total: it would be drawn in the fog's colour alone.
    frustum.LimitDistance(eye, viewForward, settings.fogEnd);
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
        const bool visible = !frustum.Excludes(center, radius);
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
            const GlDrawItem item{&mesh,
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

void GlRenderer::DrawCamera(Camera& camera) { DrawCameraInto(camera, nullptr); }

void GlRenderer::DrawCameraInto(Camera& camera, const RenderTexture* into) {
    const auto measureStart = std::chrono::steady_clock::now();
    if (camera.measureDraw && !warmUp_) {
        glFinish();  // what was asked of the GPU before is not this camera's
        DrawView(camera, into);
        glFinish();
        camera.lastDrawMs = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - measureStart)
                                .count();
        return;
    }
    DrawView(camera, into);
}

void GlRenderer::DrawView(Camera& camera, const RenderTexture* into) {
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
    const GlSun sun = FindSun(Engine::Current(), settings);
    const bool shadows = sun.shadows && settings.shadowMapSize > 0;
    // Casters too far from the shadowed square to shadow it are left out.
    CollectItems(viewProj, eye, camera.GetTransform().Forward(),
                 GlShadowMaps::FocusOf(camera.GetTransform(), settings.shadowDistance),
                 shadows ? GlShadowMaps::CasterReach(settings.shadowDistance) : 0.0f);
    // Opaque draws nearest first: what they hide fails the depth test before it is shaded,
    // which saves a software rasteriser far more than fewer state changes would. Nearest by
    // the far side of their bounds: the wide pieces everything stands on (the ground, the
    // road) hide little and go after what is on them; by their middles they went among the
    // first, and what stood on them was shaded twice (a fifth of a level frame's work).
    auto opaqueEnd = std::partition(items_.begin(), items_.end(), [](const GlDrawItem& d) {
        return !d.material || d.material->color.a >= kOpaqueAlpha;
    });
    std::sort(items_.begin(), opaqueEnd, [](const GlDrawItem& a, const GlDrawItem& b) {
        return a.distance + a.radius < b.distance + b.radius;
    });
    // Transparent ones far to near, so what is behind shows through.
    std::sort(opaqueEnd, items_.end(),
              [](const GlDrawItem& a, const GlDrawItem& b) { return a.distance > b.distance; });
    stats_.prepareMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prepareStart)
            .count();
    if (shadows) {
        shadowMaps_->Draw(camera.GetTransform(), sun, casters_, settings, frame_, stats_);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->fbo : 0);
    if (warmUp_) {
        // Everything squeezed into a corner: the same draws, next to no pixels.
        const int w = std::min(width, kWarmUpPixels), h = std::min(height, kWarmUpPixels);
        glViewport(0, 0, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, w, h);
    } else {
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
    }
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
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, &shadowMaps_->LightViewProjection().m[0][0]);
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
    const int shadowMaps = shadows && shadowMaps_->Read() ? 1 : 0;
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
        const GlDrawItem& d = *it;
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
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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

}  // namespace sd

/*
 * Builds the two matrices that the renderer multiplies into its view-projection, and picks the
 * window's camera from the running ones.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace sd {

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    // Near and far are kept apart, so f - n below does not become zero.
    const float n = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    const float f = farClipPlane > n * 1.001f ? farClipPlane : n * 1.001f;
    const float a = aspect > 1e-6f ? aspect : 1.0f;
    const float t = 1.0f / std::tan(Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    Matrix4x4 p;
    p.m[0][0] = t / a;
    p.m[1][1] = t;
    // Left-handed: +z is in front, so w takes +z and depth grows from near (-1) to far (+1).
    p.m[2][2] = (f + n) / (f - n);
    p.m[2][3] = 1;
    // At z = n the depth is -n over w = n, so -1; at z = f it is f over f, so 1.
    p.m[3][2] = -2 * f * n / (f - n);
    p.m[3][3] = 0;
    return p;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : RunningList<Camera>::Of(Engine::Current())) {
        if (c->targetTexture) continue;
        // The strict comparison keeps the first listed camera among equal depths.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

}  // namespace sd

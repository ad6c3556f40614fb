#include "platform/render/ViewMath.h"

#include <algorithm>
#include <cmath>

namespace sd {

Frustum Frustum::Of(const Matrix4x4& m) {
    // Each clip-space limit (-w <= x, y, z <= w) is a row of the matrix added to or taken
    // from its last row.
    auto row = [&](int r) { return Plane{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
    const Plane w = row(3);
    auto add = [&](Plane q, float s) {
        return Plane{w.a + s * q.a, w.b + s * q.b, w.c + s * q.c, w.d + s * q.d};
    };
    Frustum f;
    for (int axis = 0; axis < 3; ++axis) {
        f.planes_[f.count_++] = add(row(axis), 1);
        f.planes_[f.count_++] = add(row(axis), -1);
    }
    for (int k = 0; k < f.count_; ++k) {
        Plane& p = f.planes_[k];
        const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (len > 0) p = {p.a / len, p.b / len, p.c / len, p.d / len};
    }
    return f;
}

void Frustum::LimitDistance(Vector3 eye, Vector3 forward, float distance) {
    planes_[6] = {-forward.x, -forward.y, -forward.z, Vector3::Dot(forward, eye) + distance};
    count_ = 7;
}

bool Frustum::Excludes(Vector3 center, float radius) const {
    for (int k = 0; k < count_; ++k) {
        if (planes_[k].DistanceTo(center) < -radius) return true;
    }
    return false;
}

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

Matrix4x4 OrthoProjection(float halfWidth, float nearZ, float farZ) {
    Matrix4x4 p;
    p.m[0][0] = 1 / halfWidth;
    p.m[1][1] = 1 / halfWidth;
    p.m[2][2] = 2 / (farZ - nearZ);
    p.m[3][2] = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

}  // namespace sd

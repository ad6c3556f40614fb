#pragma once
#include "platform/core/Math.h"

namespace sd {

// a x + b y + c z + d = 0 with (a, b, c) of unit length, pointing to the side kept.
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
    // Metres from the plane, positive on the kept side.
    float DistanceTo(Vector3 p) const { return a * p.x + b * p.y + c * p.z + d; }
};

// What a camera can see: the six planes of its view-projection, and a seventh where the fog
// is total when one is set.
class Frustum {
public:
    static Frustum Of(const Matrix4x4& viewProjection);
    // Nothing further than `distance` metres from `eye` along `forward` (a unit vector).
    void LimitDistance(Vector3 eye, Vector3 forward, float distance);
    // True when the sphere lies wholly behind one of the planes; a sphere straddling a plane
    // is kept (it may show a part).
    bool Excludes(Vector3 center, float radius) const;

    int PlaneCount() const { return count_; }
    const Plane& PlaneAt(int k) const { return planes_[k]; }

private:
    Plane planes_[7];
    int count_ = 0;
};

// The inverse transpose of the model's upper 3 x 3, as GL's column-major mat3: it turns
// normals as the model turns faces, under any scale.
void NormalMatrix(const Matrix4x4& model, float out[9]);
// Of the upper 3 x 3: below 0 the model mirrors space (an odd number of negative scales).
float Determinant3(const Matrix4x4& m);
// The largest length the model stretches an axis to: a bounding sphere's radius grows by it.
float MaxScale(const Matrix4x4& m);
// A square orthographic view `halfWidth` metres each way, looking down +z from nearZ to farZ.
Matrix4x4 OrthoProjection(float halfWidth, float nearZ, float farZ);

}  // namespace sd

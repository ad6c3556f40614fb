#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace sd {

// Builds flat-shaded low-poly meshes: every triangle has its own vertices and face normal, so
// the edges stay crisp under soft light. Faces are given with the way they look (an outward
// direction) and wound to match it.
class MeshBuilder {
public:
    explicit MeshBuilder(int subMeshCount) : subMeshes_(static_cast<size_t>(subMeshCount)) {}

    // A convex face (three or more points in one plane, in order around it) seen from `outward`.
    void Face(int sub, const std::vector<Vector3>& points, Vector3 outward);
    // A simple polygon in the plane x = `x` (points as (z, y), either turn, convex or not), seen
    // from the side `outwardX` (+1 or -1) points to.
    void SideCap(int sub, const std::vector<Vector2>& profile, float x, float outwardX);

    // A closed solid of eight corners: the bottom ring then the top ring, each ring in the order
    // rear-left, rear-right, front-right, front-left. `subs` gives the sub-mesh of each face:
    // bottom, top, front (+z), rear (-z), left (-x), right (+x); a negative entry leaves it out.
    using Corners = std::array<Vector3, 8>;
    void Hexa(const Corners& c, const std::array<int, 6>& subs);
    void Box(int sub, Vector3 centre, Vector3 size);
    // A side profile (points as (z, y), a simple polygon) extruded across x from x0 to x1.
    void Prism(int sub, const std::vector<Vector2>& profile, float x0, float x1);
    // A cylinder along x, centred at `centre`: its round side in `sideSub`, its two ends in
    // `endSub`.
    void CylinderX(int sideSub, int endSub, Vector3 centre, float radius, float width, int sides);

    MeshRef Build(const std::string& name) const;

    // The corners of an axis-aligned box, in the order Hexa takes.
    static Corners BoxCorners(Vector3 centre, Vector3 size);

private:
    void Triangle(int sub, Vector3 a, Vector3 b, Vector3 c, Vector3 outward);

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<std::vector<uint32_t>> subMeshes_;
};

// The twice-signed area of a profile (positive when it turns counter-clockwise in (z, y)).
float SignedArea2(const std::vector<Vector2>& profile);

}  // namespace sd

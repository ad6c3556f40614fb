#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GpuSlot.h"

namespace sd {

class Mesh;
using MeshRef = std::shared_ptr<Mesh>;

// One source mesh placed in the world by a matrix; what combining takes.
struct CombineInstance {
    MeshRef mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform;
};

// Triangle mesh data: vertex positions, normals, first texture coordinates and sub-meshes of
// 32-bit triangle indices. Shared by filters and colliders as an asset (one object, many users).
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty, or one per vertex
    std::vector<Vector2> uv;       // first texture coordinates: empty, or one per vertex

    Mesh() = default;
    // A copy is a mesh of its own with a new identity, so uploaded copies never mix the two.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    static MeshRef Create(std::string name = "Mesh") {
        auto m = std::make_shared<Mesh>();
        m->name = std::move(name);
        return m;
    }

    // Identity and change counter for caches of uploaded copies (the GPU's). The operations
    // below count their own changes; code that edits vertices, normals or uv in place calls
    // MarkChanged() afterwards.
    uint64_t Id() const { return id_; }
    uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

    mutable GpuSlot gpuSlot;  // the GPU backend's, not copied

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Grows or shrinks the list; new sub-meshes are empty.
    void SetSubMeshCount(int count);
    // Throws std::out_of_range for a sub-mesh outside [0, SubMeshCount) or an index past the
    // vertices, and std::invalid_argument when the count is not a multiple of 3.
    void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    // Every sub-mesh's triangles, in sub-mesh order.
    std::vector<uint32_t> Triangles() const;
    int TriangleCount() const;

    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    // Axis-aligned bounds of the vertices; both zero for an empty mesh.
    void GetBounds(Vector3& min, Vector3& max) const;

    // Each instance's vertices moved by its matrix (normals by its rotation and scale); one
    // sub-mesh in all when `mergeSubMeshes`, else one per instance. Normals and texture
    // coordinates are kept only when every source has them.
    void CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true);

    // Generated primitives, centred on the origin, y up.
    static MeshRef CreateCube();                    // 1 x 1 x 1
    static MeshRef CreatePlane(int segments = 10);  // 10 x 10 in x and z, facing up
    static MeshRef CreateCylinder(int sides = 24);  // radius 0.5, height 2
    static MeshRef CreateCone(int sides = 24);      // base radius 0.5, height 1
    static MeshRef CreateWedge();                   // 1 x 1 x 1 ramp rising towards +z

private:
    static uint64_t NextId();

    std::vector<std::vector<uint32_t>> subMeshes_;
    uint64_t id_ = NextId();
    uint64_t version_ = 1;
};

}  // namespace sd

/*
 * Holds the editing side of a mesh: sub-mesh lists, normals, bounds and combining. The operations
 * that change a mesh raise its version, which tells holders of uploaded copies to refresh them,
 * while the id stays with the object for life. SetTriangles checks indices against the vertices
 * present at that moment, so vertices must be filled in first.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace sd {

// Ids are not reused, so a leftover upload of a destroyed mesh cannot be mistaken for that of a
// new one.
uint64_t Mesh::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// The id, version and GPU slot are left to their initialisers: a fresh id, 1 and empty. Declaring
// this also means that moving a mesh copies it.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices(other.vertices),
      normals(other.normals),
      uv(other.uv),
      subMeshes_(other.subMeshes_) {}

// The target keeps its own id and slot, so its uploaded copy is refreshed in place through the
// higher version.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        name = other.name;
        vertices = other.vertices;
        normals = other.normals;
        uv = other.uv;
        subMeshes_ = other.subMeshes_;
        ++version_;
    }
    return *this;
}

void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(std::max(count, 0)));
    ++version_;
}

// All checks run before anything is changed, so a throw leaves the mesh as it was. Setting
// sub-mesh 2 on a mesh that has one grows the list to three, with sub-mesh 1 empty.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0)
        throw std::out_of_range("mesh '" + name + "': sub-mesh " + std::to_string(subMesh));
    if (indices.size() % 3 != 0) {
        throw std::invalid_argument("mesh '" + name + "': " + std::to_string(indices.size()) +
                                    " triangle indices is not a multiple of 3");
    }
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            throw std::out_of_range("mesh '" + name + "': triangle index " + std::to_string(i) +
                                    " past its " + std::to_string(vertices.size()) + " vertices");
        }
    }
    if (subMesh >= SubMeshCount()) SetSubMeshCount(subMesh + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    ++version_;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        throw std::out_of_range("mesh '" + name + "' has no sub-mesh " + std::to_string(subMesh) +
                                " (it has " + std::to_string(SubMeshCount()) + ")");
    }
    return subMeshes_[static_cast<size_t>(subMesh)];
}

std::vector<uint32_t> Mesh::Triangles() const {
    std::vector<uint32_t> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size() / 3;
    return static_cast<int>(n);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::Zero());
    for (const auto& s : subMeshes_) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            Vector3 a = vertices[s[i]], b = vertices[s[i + 1]], c = vertices[s[i + 2]];
            // Clockwise front faces (left-handed): this cross product points out of the front.
            Vector3 n = Vector3::Cross(b - a, c - a);
            normals[s[i]] += n;
            normals[s[i + 1]] += n;
            normals[s[i + 2]] += n;
        }
    }
    for (Vector3& n : normals) n = n.Normalized();
    ++version_;
}

void Mesh::GetBounds(Vector3& min, Vector3& max) const {
    if (vertices.empty()) {
        min = max = Vector3::Zero();
        return;
    }
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    min = max = vertices[0];
    for (const Vector3& v : vertices) {
        min = {std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z)};
        max = {std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z)};
    }
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes) {
    bool allNormals = !parts.empty(), allUv = !parts.empty();
    for (const CombineInstance& p : parts) {
        if (!p.mesh)
            throw std::invalid_argument("mesh '" + name + "': combining a part without a mesh");
        allNormals = allNormals && p.mesh->normals.size() == p.mesh->vertices.size();
        allUv = allUv && p.mesh->uv.size() == p.mesh->vertices.size();
    }
    // Results are gathered in locals, so this mesh may itself be one of the parts, and a throw
    // from GetTriangles leaves it untouched.
    std::vector<Vector3> outVerts, outNormals;
    std::vector<Vector2> outUv;
    std::vector<std::vector<uint32_t>> outSubs(mergeSubMeshes ? 1 : parts.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        const CombineInstance& p = parts[k];
        const Mesh& m = *p.mesh;
        // Indices shift by the vertices already placed: after a part of 4 vertices, index 2 of the
        // next becomes 6. Each part brings all its vertices, even those its chosen sub-mesh does
        // not use.
        const auto base = static_cast<uint32_t>(outVerts.size());
        for (const Vector3& v : m.vertices) outVerts.push_back(p.transform.MultiplyPoint(v));
        if (allNormals)
            for (const Vector3& n : m.normals)
                outNormals.push_back(p.transform.MultiplyVector(n).Normalized());
        if (allUv) outUv.insert(outUv.end(), m.uv.begin(), m.uv.end());
        std::vector<uint32_t>& dest = outSubs[mergeSubMeshes ? 0 : k];
        for (uint32_t i : m.GetTriangles(p.subMeshIndex)) dest.push_back(base + i);
    }
    vertices = std::move(outVerts);
    normals = std::move(outNormals);
    uv = std::move(outUv);
    subMeshes_ = std::move(outSubs);
    ++version_;
}

}  // namespace sd

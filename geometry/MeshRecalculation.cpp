/*
 * Recomputes a mesh's vertex normals and its bounding box from the vertex and index lists, which
 * it leaves unchanged.
 */
#include "geometry/MeshRecalculation.hpp"

namespace Net3dBool {

using engine::Vector3;

void RecalculateNormals(engine::Mesh& mesh) {
    const auto& v = mesh.vertices;
    const auto& t = mesh.triangles;
    mesh.normals.assign(v.size(), Vector3());
    // Indices after the last full triple are ignored: 7 indices give two triangles.
    for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
        const Vector3& a = v[t[k]];
        // Left unnormalised on purpose of the weighting: its length is twice the triangle's area,
        // so larger triangles pull the sum further.
        const Vector3 faceNormal = Vector3::Cross(v[t[k + 1]] - a, v[t[k + 2]] - a);
        for (std::size_t c = k; c < k + 3; ++c) mesh.normals[t[c]] += faceNormal;
    }
    for (auto& normal : mesh.normals) normal.Normalize();
}

engine::Bounds RecalculateBounds(const engine::Mesh& mesh) {
    if (mesh.vertices.empty()) return {};
    Vector3 min = mesh.vertices.front();
    Vector3 max = min;
    for (const auto& vertex : mesh.vertices) {
        min = Vector3::Min(min, vertex);
        max = Vector3::Max(max, vertex);
    }
    return engine::Bounds::FromMinMax(min, max);
}

}  // namespace Net3dBool

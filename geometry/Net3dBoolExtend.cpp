/*
 * Converts between Solid and engine meshes, and derives texture coordinates from vertex positions.
 * The conversions to a solid share ToSolid and differ only in the function applied to each vertex.
 * For texture coordinates, SetUVinWCS stores what UVinWCS computes: each triangle's normal is
 * matched to the nearest entry of axis, and that entry's index selects the projection in
 * Project2UV. ToMesh and UVinWCS check the index list before using it to read vertices.
 */
#include "geometry/Net3dBoolExtend.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshFilter.hpp"

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace Net3dBool {

namespace {

using engine::Vector2;
using engine::Vector3;

// Throws on the first index outside 0..vertexCount - 1, so the loops that follow can index without
// checks: with 3 vertices, both -1 and 3 are refused. An empty list passes.
void CheckIndices(std::span<const int> triangles, std::size_t vertexCount) {
    for (int index : triangles) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertexCount) {
            throw std::out_of_range("triangle index " + std::to_string(index) + " is out of range");
        }
    }
}


}  // namespace

std::vector<Vector3> Net3dBoolExtend::ToVector3Arr(std::span<const Vector3Double> vector3DoubleArr) {
    std::vector<Vector3> out;
    out.reserve(vector3DoubleArr.size());
    for (const auto& vector : vector3DoubleArr) out.push_back(ToVector3(vector));
    return out;
}

// The double vector is narrowed to float first, so a difference too small for a float to hold does
// not count.
bool Net3dBoolExtend::Equals(const Vector3Double& vd, const Vector3& vf) {
    const Vector3 converted = ToVector3(vd);
    return converted.x == vf.x && converted.y == vf.y && converted.z == vf.z;
}

// The sign of tol is ignored and the comparison is strict, so a tol of 0 makes even identical
// vectors unequal.
bool Net3dBoolExtend::EqualsTol(const Vector3& vector, const Vector3& another, float tol) {
    const float limit = std::abs(tol);
    return std::abs(vector.x - another.x) < limit && std::abs(vector.y - another.y) < limit &&
           std::abs(vector.z - another.z) < limit;
}

std::unique_ptr<engine::Mesh> Net3dBoolExtend::ToMesh(const Solid& solid, bool expand) {
    const auto vertices = solid.VertexView();
    const auto triangles = solid.TriangleView();
    CheckIndices(triangles, vertices.size());
    auto mesh = std::make_unique<engine::Mesh>("Solid");
    std::vector<Vector3> points;
    std::vector<int> indices;
    // Expanding gives each triangle corner its own vertex, so normals are not blended across
    // triangles. Indices 0, 1, 2, 2, 1, 3 over 4 vertices become 6 points numbered 0 to 5;
    // vertices that no triangle uses are dropped.
    if (expand) {
        points.resize(triangles.size());
        for (std::size_t k = 0; k < triangles.size(); ++k) points[k] = ToVector3(vertices[triangles[k]]);
        indices.resize(triangles.size());
        std::iota(indices.begin(), indices.end(), 0);
    } else {
        points.resize(vertices.size());
        for (std::size_t k = 0; k < vertices.size(); ++k) points[k] = ToVector3(vertices[k]);
        indices.assign(triangles.begin(), triangles.end());
    }
    mesh->SetVertices(points);
    mesh->SetTriangles(indices);
    // Bounds and normals are derived from the stored geometry, so they come after both lists are
    // set.
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    return mesh;
}

Solid Net3dBoolExtend::ToSolidLocal(const engine::Mesh& mesh) {
    return ToSolid(mesh, [](const Vector3& vertex) { return ToVector3Double(vertex); });
}

Solid Net3dBoolExtend::ToSolidInWCS(const engine::Mesh& mesh, const engine::Transform& root) {
    return ToSolid(mesh, [&root](const Vector3& vertex) { return ToVector3Double(root.TransformPoint(vertex)); });
}

Solid Net3dBoolExtend::ToSolidInWCS(const engine::MeshFilter& meshF) {
    const engine::Mesh* mesh = meshF.SharedMesh();
    // A filter without a mesh gives an empty solid and a warning, not an exception.
    if (mesh == nullptr) {
        engine::Log::Warning("ToSolidInWCS: the mesh filter of " + meshF.GetSceneObject().Name() + " has no mesh");
        return Solid();
    }
    return ToSolidInWCS(*mesh, meshF.GetTransform());
}

std::vector<Vector2> Net3dBoolExtend::UVinWCS(const engine::Mesh& mesh, const engine::Transform* root) {
    const std::vector<int> triangles = mesh.GetTriangles(0);
    CheckIndices(triangles, mesh.Vertices().size());
    std::vector<Vector3> points(mesh.Vertices().begin(), mesh.Vertices().end());
    if (root != nullptr) {
        for (auto& point : points) point = root->TransformPoint(point);
    }
    // Vertices that none of the triangles read here uses keep their initial value.
    std::vector<Vector2> uv(points.size());
    std::vector<bool> set(points.size(), false);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3& p0 = points[triangles[t]];
        // Taken from the transformed points, so with a root the projection follows the triangle's
        // direction in world space.
        const Vector3 normal = Vector3::Cross(points[triangles[t + 1]] - p0, points[triangles[t + 2]] - p0).Normalized();
        for (std::size_t k = t; k < t + 3; ++k) {
            const auto index = static_cast<std::size_t>(triangles[k]);
            // The first triangle that uses a vertex decides its coordinates. If a vertex is shared
            // by triangles facing different axes, the later ones do not change it.
            if (set[index]) continue;
            uv[index] = Project2UV(normal, points[index]);
            set[index] = true;
        }
    }
    return uv;
}

// whichUV counts from 1 while the mesh counts from 0, so 1 is stored in set 0. A number outside
// the range stores nothing and returns false.
bool Net3dBoolExtend::SetUVinWCS(engine::Mesh& mesh, const engine::Transform* root, int whichUV) {
    if (whichUV < 1 || whichUV > engine::Mesh::kTexCoordSets) {
        engine::Log::Warning("SetUVinWCS: no texture-coordinate set is numbered " + std::to_string(whichUV) +
                             ", nothing stored");
        return false;
    }
    return mesh.SetUVs(whichUV - 1, UVinWCS(mesh, root));
}

bool Net3dBoolExtend::SetUVinWCS(engine::MeshFilter& meshF, int whichUV) {
    if (meshF.SharedMesh() == nullptr) {
        engine::Log::Warning("SetUVinWCS: the mesh filter of " + meshF.GetSceneObject().Name() + " has no mesh");
        return false;
    }
    return SetUVinWCS(*meshF.GetMesh(), &meshF.GetTransform(), whichUV);
}

// Index of the entry of axis with the largest dot product with v; an equal entry ends the search
// at once. Ties keep the earlier index, so a zero vector, whose dot products are all 0, gives
// index 0.
int Net3dBoolExtend::NearAxis(const Vector3& v) {
    int best = -1;
    // Below the -1 that two unit vectors can reach, so the first axis is accepted for any unit v.
    float bestDot = -2.0f;
    for (int i = 0; i < static_cast<int>(axis.size()); ++i) {
        if (axis[i] == v) return i;
        const float dot = Vector3::Dot(axis[i], v);
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

Vector3 Net3dBoolExtend::NearNormal(const Vector3& v) {
    const int index = NearAxis(v);
    return index < 0 ? Vector3() : axis[index];
}

// The case numbers are positions in axis, so a change to its order must be made here too. Cases 0
// and 3, 1 and 4, and 2 and 5 use the same two coordinates with the first negated: p = (1, 2, 3)
// gives (3, 2) in case 0 and (-3, 2) in case 3.
Vector2 Net3dBoolExtend::Project2UV(const Vector3& normal, const Vector3& p) {
    switch (NearAxis(normal)) {
        case 0: return {p.z, p.y};
        case 1: return {p.x, p.z};
        case 2: return {-p.x, p.y};
        case 3: return {-p.z, p.y};
        case 4: return {-p.x, p.z};
        case 5: return {p.x, p.y};
        // Reached when NearAxis returns -1 because no dot product exceeded -2, as with a NaN
        // normal.
        default:
            engine::Log::Warning("预料之外的 uv 方向，使用缺省值");
            return {p.x, p.y};
    }
}

}  // namespace Net3dBool

#pragma once

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Mesh.hpp"
#include "geometry/Solid.hpp"
#include "geometry/Vector3Double.hpp"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class MeshFilter;
class Transform;
}

namespace Net3dBool {

// Conversions between engine meshes and the toolkit's solids and vectors, and box-mapped
// texture coordinates from world-space geometry. Functions that make or change engine meshes
// are for the main thread, like every engine object.
class Net3dBoolExtend {
public:
    static constexpr engine::Vector3 X{1.0f, 0.0f, 0.0f};
    static constexpr engine::Vector3 Y{0.0f, 1.0f, 0.0f};
    static constexpr engine::Vector3 Z{0.0f, 0.0f, 1.0f};
    static constexpr std::array<engine::Vector3, 6> axis{X, Y, Z, -X, -Y, -Z};

    static Vector3Double ToVector3Double(const engine::Vector3& vector) { return {vector.x, vector.y, vector.z}; }
    static engine::Vector3 ToVector3(const Vector3Double& vector) {
        return {static_cast<float>(vector.x), static_cast<float>(vector.y), static_cast<float>(vector.z)};
    }
    static std::vector<engine::Vector3> ToVector3Arr(std::span<const Vector3Double> vector3DoubleArr);
    // Exact, after the double vector is converted to floats.
    static bool Equals(const Vector3Double& vd, const engine::Vector3& vf);
    static bool Equals(const engine::Vector3& vf, const Vector3Double& vd) { return Equals(vd, vf); }
    static bool EqualsTol(const engine::Vector3& vector, const engine::Vector3& another, float tol);

    // With expand every triangle gets its own three vertices (flat normals); without, the
    // solid's vertices and triangles are kept. Raises std::out_of_range for a bad index.
    static std::unique_ptr<engine::Mesh> ToMesh(const Solid& solid, bool expand = true);
    // All of the mesh's vertices, each mapped by transFunc (engine::Vector3 -> Vector3Double),
    // and its triangles.
    template <class TransFunc>
    static Solid ToSolid(const engine::Mesh& mesh, TransFunc&& transFunc) {
        std::vector<Vector3Double> vertices;
        vertices.reserve(mesh.Vertices().size());
        for (const auto& vertex : mesh.Vertices()) vertices.push_back(transFunc(vertex));
        return Solid(std::move(vertices), mesh.GetTriangles(0));
    }
    static Solid ToSolidLocal(const engine::Mesh& mesh);
    static Solid ToSolidInWCS(const engine::Mesh& mesh, const engine::Transform& root);
    // The filter's shared mesh in world space by the filter's transform; an empty solid, with a
    // warning, when the filter has no mesh.
    static Solid ToSolidInWCS(const engine::MeshFilter& meshF);

    // One coordinate per vertex, from the first triangle that reaches it, projected along the
    // dominant axis of that triangle's normal; world space when root is given. Raises
    // std::out_of_range for a bad index.
    static std::vector<engine::Vector2> UVinWCS(const engine::Mesh& mesh, const engine::Transform* root = nullptr);
    // Stores UVinWCS in texture-coordinate set whichUV (1 is the first, up to 8). False, with a
    // warning, for another number.
    static bool SetUVinWCS(engine::Mesh& mesh, const engine::Transform* root = nullptr, int whichUV = 1);
    // The same for the filter's own mesh instance (made on first access, so the shared mesh is
    // left alone), in world space by the filter's transform. False, with a warning, without a mesh.
    static bool SetUVinWCS(engine::MeshFilter& meshF, int whichUV = 1);

    static engine::Vector3 NearNormal(const engine::Vector3& v);
    static engine::Vector2 Project2UV(const engine::Vector3& normal, const engine::Vector3& point);

    // Releases and removes the element at index; nothing for an index outside the list.
    template <class List>
    static void DisposeAt(List& list, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= std::size(list)) return;
        list[static_cast<std::size_t>(index)]->Dispose();
        list.erase(list.begin() + index);
    }

private:
    // Index into axis, or -1 when no axis is nearer than the starting value (a NaN vector).
    static int NearAxis(const engine::Vector3& v);
};

}  // namespace Net3dBool
